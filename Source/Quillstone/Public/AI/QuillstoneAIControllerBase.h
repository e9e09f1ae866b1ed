#pragma once
// The AI controller of every non-player character. It moves its pawn with the crowd follower in combat and with the
// road follower outside it (a simple or quadruped creature: the crowd follower above navigation level 1), tells
// OnFollowerMoveRequested whenever the active follower starts a move, turns the pawn towards its focus, starts and
// stops the scripted moves that blueprints and quests ask for through the blackboard, and holds its moves back while
// a passage (a door) makes the pawn wait.
//
//   moving ── a passage's WaitForPassage ──► waiting (MoveTo keeps the request, answers Failed)
//     ▲                                         │ released with resume: the kept request, else the last valid one
//     └─────────────────────────────────────────┘ released without resume, or the passage no longer has the pawn
//
// As a road agent it passes the road-use votes and the queries and notifications on to its pawn's own road agent;
// without a pawn that is one the answers are neutral (Disable, false, 0; navigation level 2, index -1). It wants a
// navigation-mesh path when no road path is found and hybrid paths with smoothed joins whatever its pawn is.
//
// Its pawn joins the animation budget's ranking while possessed: the rank's tick significance S (0..1, nearest
// first) paces this controller's tick and its brain's to every (1 - S) x "ov.Movement.MaxTickInterval" seconds, and
// is the pawn's movement's tick significance. Game thread only.
#include "AI/AITypes.h"
#include "OstraRoadsAgentInterface.h"
#include "Passage/VantrelPassageUser.h"
#include "VantrelAIController.h"

#include <vector>

class ADoor;
class AQuestSplinePath;
class UAnimInstance;
class UAnimMontage;
class USkeletalMeshComponent;
class UEventBusComponent;
class UOstraCharacterMovementProfile;
class UOstraRoadsFollowingComponent;
class UQuillstoneNPCBehaviorComponent;

class AQuillstoneAIControllerBase : public AVantrelAIController, public IOstraRoadsAgentInterface, public IVantrelPassageUser
{
    QS_CLASS(AQuillstoneAIControllerBase, AVantrelAIController)
public:
    AQuillstoneAIControllerBase();

    static const FName RoadsFollowingComponentName;
    static const FName EventBusComponentName;
    static const FName NPCBehaviorComponentName;

    // The active follower starts a move (the previous one is over).
    TMulticastDelegate<void()> OnFollowerMoveRequested;
    TMulticastDelegate<void(EPathFollowingResult)> OnMoveWithCallbackEnded;
    TMulticastDelegate<void()> OnPlayerWanderedOff;
    // The controller's event bus ("EventBus").
    UEventBusComponent* EventBusComp = nullptr;
    // Runs the NPC behaviours that population areas and others ask for ("Population Extension Behavior Execution
    // Component").
    UQuillstoneNPCBehaviorComponent* NPCBehaviorComponent = nullptr;

    // --- blackboard entries of the scripted moves (data may rename them) ---
    // The actor to walk to (object), whether to keep following it and to keep tracking its position (bools).
    FName MovementTargetActorBBKey = FName("MovementTargetActor");
    FName ShouldFollowTargetBBKey = FName("ShouldFollowTarget");
    FName ShouldTrackTargetBBKey = FName("ShouldTrackTarget");
    // The spline component to walk along (object), towards its start (bool), and the distance (cm) at which a
    // player left behind counts as lost (float).
    FName SplinePathBBKey = FName("SplinePath");
    FName MoveBackwardsBBKey = FName("MoveBackwards");
    FName PlayerLostDistanceBBKey = FName("PlayerLostDistance");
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
    FName InDoorRecoveryBBKey = FName("InDoorRecovery");

    // The movement profile the pawn walks roads with (set in data; none: the pawn's own).
    UOstraCharacterMovementProfile* RoadsMovementProfile = nullptr;
    // The road-network follower ("Roads Following Component").
    UOstraRoadsFollowingComponent* OstraRoadsFollowingComponent = nullptr;

    // --- scripted moves: each writes bUseFastOut as the action-point abort mode first, its keys, then asks the tree
    // for an update ---
    void AIMoveToActor(AActor* TargetActor, bool bShouldFollowTarget, bool bShouldTrackPosition, bool bUseFastOut);
    // Walking the same spline the other way clears the spline entry first, so that the tree sees a new path.
    void AIMoveAlongSpline(AQuestSplinePath* TargetSpline, float PlayerLostDistance, bool bMoveBackwards, bool bUseFastOut);
    void AIStartEscapeFromActor(AActor* TargetActor, FName& WaypointTag, float ReactionDistance, bool bUseFastOut);
    void AIStopEscapeFromActor();
    void AIStopFollowing();
    void AIStopMovingAlongSpline();
    // Whether the pawn may use roads at all: the blueprint channel's vote, Enable or Disable.
    void BP_SetCanEverUseRoads(bool bEnable);
    UEventBusComponent* GetEventBus() const { return EventBusComp; }
    virtual void CallPlayerWanderedOff();

    // Makes the component the controller's path following: nothing for null, a dying or the current one; else the old
    // one is let go and deactivated, the new one registered when it is not, set, and activated.
    void SetPathFollowingComponent(UPathFollowingComponent* NewComponent);

    // --- engine ---
    // The yaw towards the focus actor for a pawn that turns to the controller's desired rotation; else the control
    // rotation.
    FRotator GetDesiredRotation() const override;
    // A game character's focused point of the actor.
    FVector GetFocalPointOnActor(const AActor* Actor) const override;
    // Refreshes the passages in use; while waiting at one the request is kept for later and refused (invalid id).
    FPathFollowingRequestResult MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath = nullptr) override;
    void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) override;

    // --- road agent ---
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override;
    EOstraRoadsUseMode GetUseRoadsMode() const override;
    bool CanFollowRoads() const override;
    bool IsHybridAllowed() const override;
    bool WantsNavMeshIfNoRoadPath() const override { return true; }
    // Always (2, 512), without asking the pawn.
    FOstraRoadsAgentRecord GetRoadsAgentRecord() const override { return FOstraRoadsAgentRecord(); }
    bool WantsNavMeshResultAsRoadPath() const override;
    bool GetRoadsKeptFlag() const override;
    // The controller's own road follower.
    UOstraRoadsFollowingComponent* GetRoadsFollowingComponent() const override { return OstraRoadsFollowingComponent; }
    // Also pushes RoadsMovementProfile on a game character once per road start.
    void OnRoadsFollowingChanged(bool bActive) override;
    // Also pops the profile pushed for the road.
    void OnRoadsPathFinished(uint8 ResultCode) override;
    void RefreshRoadsFollowing() override { UpdatePathFollowingComponent(); }
    void OnStartProjected() override;
    int32 GetRoadsAgentIndex() const override;
    bool IsBypassing() const override;
    void SetIsBypassing(bool bBypassing) override;
    bool ShouldIgnoreAgents() const override;
    void OnAvoidanceStarted() override;
    void OnAvoidanceStopped() override;
    bool WantsDirectionPenalties() const override;
    bool GetRoadZone(FTransform& OutZoneTransform, FVector& OutZoneExtent) const override;
    bool WantsHybridPath() const override { return true; }
    bool WantsHybridSmoothing() const override { return true; }
    bool WantsNavLinkHandling() const override;
    bool CanUseRoads() const override;
    bool CanUseRoadFollower() const override;
    void OnStartedFollowing(bool bResumed) override;
    void OnFinishedFollowing(uint8 Reason) override;
    void SetFaceControlRotation() override;
    void ClearFaceControlRotation() override;
    uint16 GetOverlappingPawnCount() const override;
    const FOstraRoadFollowingSettings* GetRoadFollowingSettings() const override;
    bool IsLeaderOrFollowerOfPlayer() const override;
    int32 GetNavigationLevel() const override;
    // The handle of the roads movement profile pushed on the pawn; -1 for none.
    int32 GetRoadsMovementProfileHandle() const { return RoadsMovementProfileHandle; }

    // --- passages ---
    bool WantsToUsePassages() const override;
    bool CanEnterPassage(const std::vector<APawn*>& Users) const override;
    bool WillCrossPassage(UObject* Passage, const UBoxComponent* Area, const FBox& ClosedMeshBounds) const override;
    bool WaitForPassage(UObject* Passage) override;
    void OnPassageReleasedWithoutResume(UObject* Passage) override;
    void OnPassageReleasedWithResume(UObject* Passage) override;
    void AddUsedPassage(UObject* Passage) override;
    bool IsWaitingForPassage() const { return bWaitingForPassage; }
    UObject* GetWaitedPassage() const { return WaitedPassage.Get(); }
    const FAIMoveRequest& GetDeferredMoveRequest() const { return DeferredMoveRequest; }
    // The last valid move asked of the controller, whether or not it started.
    const FAIMoveRequest& GetLastMoveRequest() const { return LastMoveRequest; }
    // The id of the move re-issued when a passage let the pawn go; invalid before.
    FAIRequestID GetResumedMoveId() const { return ResumedMoveId; }

    // A fleeing animal asks its controller to start moving: to the blackboard's "EscapeWaypointLocation" once it is
    // set; nothing without a blackboard or that value.
    void RequestEscapeMove();
    static constexpr float EscapeMoveAcceptanceRadius = 50.0f;

    // The pawn reached the trigger of a door (null when the door is gone): whether the controller handles doors for it,
    // and its handling. This base takes every pawn and does nothing: the passages decide.
    virtual bool ShouldHandleDoorFor(const APawn& Pawn) const { return true; }
    virtual void OnDoorTriggerReached(ADoor* Door) {}
    // The pawn was left standing in a door's obstacle area: unless it is leaving one already, the controller marks
    // itself as leaving, stops its current movement and moves the pawn to the door's ObstacleEscapePoint (acceptance
    // radius 10); the mark is cleared when that move finishes.
    virtual void RequestLeaveDoorArea(const ADoor& Door);
    bool IsLeavingDoorArea() const { return bLeavingDoorArea; }
    // Centimetres from the escape point at which the pawn is out of the door's way.
    static constexpr float DoorEscapeAcceptanceRadius = 10.0f;

    // The state of the pawn's road follower (3: its path finished, 5: following a path); 0 without one.
    virtual int32 GetAgentState() const;
    // The pawn's road agent's kept flag; false without one. Every game controller answers so.
    bool QueryOwnPawn() const { return GetRoadsKeptFlag(); }

    // Remembers the pawn and hears its montage ends; unpossessing stops hearing them and releases every passage for it
    // first.
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;
    void Tick(float DeltaSeconds) override;
    // The AI's tick significance of the pawn (the budget calls it as the pawn's rank changes; 1 while unpossessed):
    // clamped to 0..1, 1 when not finite.
    void ApplyTickSignificance(float Significance);
    float GetTickSignificance() const { return TickSignificance; }
    // A montage instance of the pawn's mesh ended: every active action of the pawn's agent that runs it stops.
    void OnNpcMontageEnded(UAnimMontage* Montage, int32 MontageInstanceId, bool bInterrupted);

protected:
    void EndPlay(EEndPlayReason Reason) override;
    virtual void MoveWithCallbackEnded(EPathFollowingResult Result);
    // In combat the crowd follower; a simple or quadruped creature the crowd follower above navigation level 1; else
    // the road follower; none without a pawn.
    UPathFollowingComponent* GetWantedPathFollowingComponent() const override;
    void OnActivePathFollowingLeaving(UPathFollowingComponent* Leaving) override;
    void ApplyPathFollowingComponent(UPathFollowingComponent& Component) override;
    void OnActivePathFollowingChosen(UPathFollowingComponent& Chosen) override;

private:
    // Writes the abort mode, then after the keys asks the tree to update.
    void BeginScriptedMove(bool bUseFastOut);
    void EndScriptedMove();
    // Clears the move's target entry and asks the tree to update.
    void StopScriptedMove(FName TargetKey);
    // Drops passages that are gone or no longer have the pawn (releasing those), and the wait when its passage let
    // the pawn go.
    void RefreshUsedPassages(APawn* Pawn);
    // Releases every passage of the pawn (LastPossessedPawn for null) and ends any wait.
    void ReleaseAllPassages(APawn* Pawn);
    // Re-issues the request through MoveTo; true when the engine accepted it.
    bool ReissueMove(const FAIMoveRequest& Request);
    // Hears the montage ends of the pawn's mesh's animation instance, and of each one the mesh makes later.
    void BindMontageEnds(APawn* InPawn);
    void BindMontageEndsOfAnimInstance();
    void UnbindMontageEnds();
    // Leaves the budget's ranking and puts the AI and the pawn's movement back at full rate.
    void LeaveTickBudget();
    // The brain made after the last change ticks at the AI's interval too.
    void PaceBrain();

    FDelegateHandle MoveRequestedHandle;
    // The follower whose move-request event MoveRequestedHandle is bound to.
    TWeakObjectPtr<UPathFollowingComponent> MoveRequestedSource;
    int32 RoadsMovementProfileHandle = -1;
    bool bWaitingForPassage = false;
    TWeakObjectPtr<UObject> WaitedPassage;
    // Each passage once.
    std::vector<TWeakObjectPtr<UObject>> UsedPassages;
    TWeakObjectPtr<APawn> LastPossessedPawn;
    FAIMoveRequest DeferredMoveRequest;
    FAIMoveRequest LastMoveRequest;
    FAIRequestID ResumedMoveId;
    bool bLeavingDoorArea = false;
    FAIRequestID DoorEscapeMove;
    TWeakObjectPtr<USkeletalMeshComponent> MontageEndsMesh;
    FDelegateHandle AnimInitializedHandle;
    TWeakObjectPtr<UAnimInstance> MontageEndsAnim;
    FDelegateHandle MontageEndsHandle;
    float TickSignificance = 1.0f;
    // The pawn registered with the budget.
    TWeakObjectPtr<APawn> TickBudgetPawn;
};
