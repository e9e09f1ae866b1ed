#pragma once
// The game's population area: day and night from the game clock, the spawn level of its NPCs by day and by night,
// quests turning an entry's NPCs hostile or not, a retry of spawning on the game clock until every entry of its
// community is active, the world state's enabled flag, and its boxes as zones for the stubs it spawns.
//
//   spawn scheduled --(not every entry active)--> subscribed to the game time
//   subscribed --(each time change while started: schedule again; every entry active / stop / end of play)--> none
//
// Game thread only.
#include "Actors/PopulationArea.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"
#include "PopulationSpawnTypes.h"
#include "VantrelCombatTypes.h"
#include "ZoneProviderInterface.h"

#include <functional>
#include <vector>

class UActorStub;
class UCommunityNPCDefinitionBase;
class UPawnDefinitionBase;

// A quest's say on whether the NPCs of one pawn definition in the area spawn hostile; it wins over the entry's flag.
struct FPopulationAreaHostilityOverride
{
    TSoftClassPtr<UPawnDefinitionBase> PawnDefinition;
    bool bHostile = false;
};

class AVantrelPopulationArea : public APopulationArea, public IZoneProviderInterface
{
    QS_CLASS(AVantrelPopulationArea, APopulationArea)
public:
    // The zone type that answers the outer box; every other type answers the inner box.
    static constexpr uint8 OuterBoxZoneType = 2;

    // How strong the area's NPCs spawn by day and by night.
    FSpawnLevelSettings DaySpawnLevelSettings;
    FSpawnLevelSettings NightSpawnLevelSettings;
    // Set by quests through SetEntryAttitude; not saved (the quest sets it again).
    std::vector<FPopulationAreaHostilityOverride> HostilityOverrides;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Day from dawn (included) to dusk (excluded) by the game clock; false without a clock.
    bool IsDayPhase() const override;
    bool IsNightPhase() const override { return !IsDayPhase(); }

    void OnSpawnActivatorScheduled() override;
    void OnStopped() override;
    // A hostile entry (by override, else by its flag) turns the pawn's combat attitude to Hostile.
    void OnEntryPawnSpawned(APawn& Pawn, const FPopulationAreaEntry& Entry) override;

    // Records whether the NPCs of the row's pawn definition spawn hostile: only Hostile makes them so. Nothing for a
    // row the generated table does not have.
    void SetEntryAttitude(ECharacterAttitude Attitude, FName RowName);
    // The first override of the entry's pawn definition, else the entry's own flag.
    bool IsEntryHostile(const FPopulationAreaEntry& Entry) const;

    // Gives a stub spawned now (by the definition it spawns with) its level, from the settings of the phase at the
    // moment this is asked and the area's root location (the origin without a root), and answers it. No spawn step of
    // the population asks an area for it (which one would is not given); a spawned agent's level comes from its
    // row's settings at its own place (UOstraAIStub::GetDefinitionLevel).
    using FSpawnLevelFunction = std::function<uint8(UActorStub& Stub, const UCommunityNPCDefinitionBase& Definition)>;
    FSpawnLevelFunction MakeSpawnLevelFunction() const;

    // IZoneProviderInterface: the outer box for OuterBoxZoneType, the inner box otherwise.
    bool GetZoneBox(uint8 ZoneType, FTransform& OutTransform, FVector& OutExtent) const override;
    bool IsLocationInZone(uint8 ZoneType, const FVector& Location) const override;

    bool IsWaitingForAllEntries() const { return TimeHandle.IsValid(); }

private:
    void OnGameTimeChanged(int64 Previous, int64 Current);
    void CancelTimeSubscription();

    FDelegateHandle TimeHandle;
};
