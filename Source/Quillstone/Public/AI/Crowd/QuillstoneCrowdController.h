#pragma once
// The game's crowd controller: no new crowd NPC in combat or while loading, day and night from the game clock,
// cinematic dialogue tags near the player, roads from the road network, the crowd's tags on humanoid NPCs, a pawn
// that faces along its path, and the rain from the world state's weather. The crowd subsystem's configured
// CrowdControllerClass.
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdSubsystem.h"

class UCombatSubsystem;
class UOstraRoadsSubsystemInterface;

class UQuillstoneCrowdController : public UOstraCrowdController, public IOstraCrowdRainSource
{
    QS_CLASS(UQuillstoneCrowdController, UOstraCrowdController)
public:
    void OnWorldBeginPlay() override;
    bool IsCrowdActive() override;
    bool IsDayPhase(const APopulationArea* Area) override;
    bool IsCloseProximityDialogueEnabled() override;
    std::optional<FVector> GetMoveDirection(UActorStub& Stub, const FOstraCrowdStubRecord& Record) override;
    bool IsPawnInitReady(UActorStub& Stub) override;
    bool QueryPawnAi(UActorStub& Stub) override;
    bool IsPawnInitPending(UActorStub& Stub) override;
    void SetCrowdTag(UActorStub& Stub, uint8 Level, FName Tag) override;
    void RemoveCrowdTag(UActorStub& Stub, FName Tag) override;
    bool QueryRoadSegments(const FOstraCrowdRoadQuery& Query, std::vector<int64>& OutSegments) override;
    void GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutWidth) override;
    // The crowd's rain source, which it becomes when the world begins play: valid while the world state has a weather
    // preset, whose rain amount is the intensity.
    bool IsRainSourceValid() const override;
    float GetRainIntensity() const override;

    // The agent's pawn walked its road path to the end (its controller's road follower finished it); false without a
    // pawn, a controller or a road follower.
    static bool HasFinishedRoadPath(const UActorStub* Agent);
    // The segment's ends and length (cm) in the road graph, as the roads give them; the outputs are left as they are
    // for a segment the roads do not know.
    void GetRoadSegment(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutLength);

    // Found when the world begins play; null without them.
    UCombatSubsystem* CombatSubsystem = nullptr;
    UOstraRoadsSubsystemInterface* RoadsSubsystem = nullptr;
};
