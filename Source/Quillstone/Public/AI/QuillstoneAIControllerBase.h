#pragma once
// The AI controller of the game's NPCs. Declared with what the behaviour-tree nodes built so far read of it: the
// names of the blackboard entries they use (data may rename them).
#include "AI/AIController.h"
#include "OstraRoadsAgentInterface.h"

class ADoor;

// As a road agent the controller passes the road-use votes and most queries and notifications on to its pawn's own
// road agent; without a pawn that is one the answers are neutral (Disable, false, 0). It wants a navigation-mesh
// path when no road path is found and hybrid paths with smoothed joins whatever its pawn is.
class AQuillstoneAIControllerBase : public AAIController, public IOstraRoadsAgentInterface
{
    QS_CLASS(AQuillstoneAIControllerBase, AAIController)
public:
    void OnStartedFollowing(bool bResumed) override;
    void OnFinishedFollowing(uint8 Reason) override;
    void SetFaceControlRotation() override;
    void ClearFaceControlRotation() override;
    uint16 GetOverlappingPawnCount() const override;
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override;
    EOstraRoadsUseMode GetUseRoadsMode() const override;
    bool CanFollowRoads() const override;
    bool IsHybridAllowed() const override;
    bool WantsNavMeshIfNoRoadPath() const override { return true; }
    bool WantsHybridPath() const override { return true; }
    bool WantsHybridSmoothing() const override { return true; }
    bool CanUseRoads() const override;
    bool CanUseRoadFollower() const override;
    bool WantsNavMeshResultAsRoadPath() const override;
    bool IsBypassing() const override;
    void SetIsBypassing(bool bBypassing) override;

    // The threat an NPC flees from (object entry, an actor).
    FName EscapeTargetActorBBKey = FName("EscapeTargetActor");
    // The gameplay tag, by name, that groups the quest spots to flee to.
    FName EscapeWaypointTagBBKey = FName("EscapeWaypointTag");
    // World units: a threat farther away than this is not fled from.
    FName EscapeReactionDistanceBBKey = FName("EscapeReactionDistance");
    // The chosen escape spot, for the move tasks.
    FName EscapeWaypointLocationBBKey = FName("EscapeWaypointLocation");
    // The spot chosen last time; it is not chosen again the next time.
    FName LastEscapeWaypointLocationBBKey = FName("LastEscapeWaypointLocation");

    // A fleeing animal asks its controller to start moving (to the escape spot on its blackboard). The move comes
    // with the AI controllers; this base starts none.
    virtual void RequestEscapeMove() {}

    // The pawn reached the trigger of a door (null when the door is gone): whether the controller handles doors for it,
    // and its handling. This base takes every pawn and does nothing until the game AI exists.
    virtual bool ShouldHandleDoorFor(const APawn& Pawn) const { return true; }
    virtual void OnDoorTriggerReached(ADoor* Door) {}
    // The pawn was left standing in a door's obstacle area: unless it is leaving one already, the controller marks
    // itself as leaving, stops its current movement and moves the pawn to the door's ObstacleEscapePoint (acceptance
    // radius 10); the mark is cleared when that move finishes.
    virtual void RequestLeaveDoorArea(const ADoor& Door);
    bool IsLeavingDoorArea() const { return bLeavingDoorArea; }
    void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) override;
    // Centimetres from the escape point at which the pawn is out of the door's way.
    static constexpr float DoorEscapeAcceptanceRadius = 10.0f;

    // The state of the pawn's AI agent (3: about to be ready, 5: ready); 0 until the game AI exists.
    virtual int32 GetAgentState() const { return 0; }
    // The controller's own query of its pawn; false until the game AI exists.
    virtual bool QueryOwnPawn() const { return false; }

private:
    bool bLeavingDoorArea = false;
    FAIRequestID DoorEscapeMove;
};
