#pragma once
// The path following of an AI controller: it walks the possessed pawn along a path, segment by segment, steering
// the pawn's movement component each tick, and tells how the move finished. A derived controller replaces its
// class (AAIController::PathFollowingComponentName) and overrides the virtual steps.
//
//            RequestMove (a ready path)            a point reached: SetMoveSegment(next)
//   Idle ───────────────────────────────────► Moving ◄─────────────────────────────────┐
//    ▲   RequestMove (a path not ready yet)     ▲  │ └─────────────────────────────────┘
//    │  └──────────► Waiting ── path ready ─────┘  │ goal reached (Success), blocked (Blocked), path lost (Invalid),
//    └──────────────────── OnPathFinished ◄────────┘ AbortMove, a new request, the owner gone (Aborted)
//   (Paused is left to derived components: nothing here pauses a move.)
//
// Each tick while Moving: UpdatePathSegment (re-path a goal actor gone beyond its tether or a path no longer up to
// date; finish at the goal; advance at an intermediate point; block detection), then FollowPathSegment (steer: a
// direct move at a velocity, or input that slows within the braking distance on the last segments). A move that
// finishes at once (already at its goal, or refused) reports its finish on the next tick, never inside the request.
//
// Game thread only.
#include "AI/AITypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Framework/CharacterMovementComponent.h"

#include <memory>
#include <vector>

class AAIController;
class APawn;
class UPawnMovementComponent;
struct FNavigationPath;
struct FNavPathPoint;

class UPathFollowingComponent : public UActorComponent, public IPathFollowingAgentInterface
{
    QS_CLASS(UPathFollowingComponent, UActorComponent)
public:
    UPathFollowingComponent();

    // --- requests ---
    // Starts following the path for the request (a running move finishes Aborted, NewRequest, under its own id
    // first); answers the new move's id, or an invalid id for a path that cannot be followed or while the component
    // is locked (with a log line).
    virtual FAIRequestID RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath);
    // A move that finishes on the next tick with Result (AlreadyAtGoal added to a success): answers its id.
    FAIRequestID RequestMoveWithImmediateFinish(EPathFollowingResult Result);
    // Finishes the running move (of RequestID, any when invalid) Aborted with the flags.
    virtual void AbortMove(const UObject& Instigator, uint16 AbortFlags, FAIRequestID RequestID = FAIRequestID());
    // Back to Idle with no path and default settings; tells no one.
    virtual void Reset();
    // The owner goes away: a running move finishes Aborted (OwnerFinished), then Reset, and the movement is let go.
    virtual void Cleanup();

    // While locked (something else drives the pawn: a scripted move, an animation), new requests are refused; the
    // running move goes on. Locks do not nest.
    void LockResource() { bResourceLocked = true; }
    void ClearResourceLock() { bResourceLocked = false; }
    bool IsResourceLocked() const { return bResourceLocked; }

    // --- goal tests ---
    // Whether the pawn already stands at the request's goal (its acceptance radius, with the radii it asks for).
    bool HasReached(const FAIMoveRequest& RequestData) const;
    // Whether CurrentLocation (feet) counts as the move's goal: the acceptance radius (on a partial path the larger
    // of the default one and the requested one less the path end's distance from the requested goal), the agent's
    // radius times MinAgentRadiusPct and the goal actor's radius as the move asks, and a height difference of at
    // most the agent's half height times MinAgentHalfHeightPct plus the goal's half height.
    virtual bool HasReachedDestination(const FVector& CurrentLocation) const;
    // Whether the pawn is past the current segment's end or within its radius (times MinAgentRadiusPct) of it.
    virtual bool HasReachedCurrentTarget(const FVector& CurrentLocation) const;

    // --- state ---
    EPathFollowingStatus GetStatus() const { return Status; }
    FAIRequestID GetCurrentRequestId() const { return CurrentRequestId; }
    const std::shared_ptr<FNavigationPath>& GetPath() const { return Path; }
    AActor* GetMoveGoal() const { return DestinationActor.Get(); }
    float GetAcceptanceRadius() const { return AcceptanceRadius; }
    // The point the pawn steers at (the current segment's end); AIInvalidLocation while Idle.
    FVector GetCurrentTargetLocation() const { return CurrentDestination; }
    // The unit direction of the current segment, from its start point to its end; zero without one.
    FVector GetCurrentDirection() const;
    // The path's last point; AIInvalidLocation without a path.
    FVector GetPathDestination() const;
    // Where the move looks: towards a goal actor when it may strafe, else ahead along the current segment.
    virtual FVector GetMoveFocus(bool bAllowStrafe) const;
    // The current segment starts where a link begins (a point with the off-mesh link bit or a custom link id);
    // cleared when the segment ends.
    bool IsWalkingNavLinkStart() const { return bWalkingNavLinkStart; }
    // The custom (smart) link the current segment starts to cross, told so as the segment begins; null otherwise.
    UObject* GetCurrentCustomLinkOb() const { return CurrentCustomLinkOb.Get(); }
    int32 GetCurrentPathIndex() const { return MoveSegmentStartIndex; }
    int32 GetNextPathIndex() const { return MoveSegmentEndIndex; }
    UPawnMovementComponent* GetMovementComponent() const { return MovementComp.Get(); }
    // Takes the pawn's movement component (and is told of its landings); null lets it go.
    void SetMovementComponent(UPawnMovementComponent* MoveComp);
    // The movement of the owner controller's pawn.
    void UpdateCachedComponents();
    // From the path's end back, the index of the last point outside the goal's reach: the goal test runs only once
    // the current segment starts there (so a path that passes near its goal early does not stop there). Recompute it
    // (PreciseAcceptanceRadiusCheckStartNodeIndex) after a path's points change.
    int32 FindPreciseAcceptanceRadiusTestsStartNodeIndex(const FNavigationPath& PathInstance, const FVector& GoalLocation) const;

    // --- settings (cm, seconds) ---
    // The acceptance radius of requests that give none.
    float MyDefaultAcceptanceRadius = 3.0f;
    // Multipliers of the agent's radius and half height in the reach tests.
    float MinAgentRadiusPct = 1.1f;
    float MinAgentHalfHeightPct = 1.05f;
    // A goal actor that moves farther than this from where the path was found for it is searched for again.
    float GoalActorTetherDistance = 100.0f;
    // Blocked: every one of BlockDetectionSampleCount samples, one each BlockDetectionInterval, lies within
    // BlockDetectionDistance of their centre.
    bool bUseBlockDetection = true;
    float BlockDetectionInterval = 0.5f;
    float BlockDetectionDistance = 10.0f;
    int32 BlockDetectionSampleCount = 10;

    // (the component, the velocity or input about to be handed to the movement) each tick, to adjust it.
    TDelegate<void(UPathFollowingComponent*, FVector&)> PostProcessMove;
    // (the move's id, how it finished), after the component is Idle again.
    TMulticastDelegate<void(FAIRequestID, const FPathFollowingResult&)> OnRequestFinished;

    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void OnLanded() override {}

protected:
    void EndPlay(EEndPlayReason Reason) override;

    // Makes the segment from the point at SegmentStartIndex to the next one current; a segment that starts a custom
    // link tells the link the pawn starts crossing it.
    virtual void SetMoveSegment(int32 SegmentStartIndex);
    // Steers the pawn along the current segment for this tick.
    virtual void FollowPathSegment(float DeltaTime);
    // This tick's steering at Target by the rules above (a direct move needs DeltaTime above 0).
    void SteerTowards(const FVector& Target, float DeltaTime);
    // Re-paths when needed, then finishes, advances or detects a block.
    virtual void UpdatePathSegment();
    // Ends the move with the result: Idle, the movement stopped (unless a new request follows), then the events.
    virtual void OnPathFinished(const FPathFollowingResult& Result);
    // The move's path was replaced (found again); nothing here.
    virtual void OnPathUpdated() {}
    // Takes a location sample when one is due; answers whether it did.
    virtual bool UpdateBlockDetection();
    bool IsBlocked() const;
    // Searches the path to the goal again through the owner controller; false when none is found.
    bool RepathToGoal();
    // The goal HasReachedDestination tests against: where (the path's end, or the goal actor), the horizontal reach
    // (acceptance radius with the radii the move asks for) and the largest height difference; false without a path.
    bool GetDestinationReach(FVector& OutGoal, double& OutReach, double& OutHeightLimit) const;
    // Sets the Move focus of the owner controller from GetMoveFocus (cleared while Idle).
    void UpdateMoveFocus();
    // The link flag and custom link of a segment starting at the point.
    void UpdateNavLinkState(const FNavPathPoint& SegmentStart);
    AAIController* GetAIOwner() const;
    // The pawn's reach cylinder (0 without a movement component).
    void GetAgentCylinder(float& OutRadius, float& OutHalfHeight) const;
    // Cached at the request: where the input-steered pawn starts slowing down, and from which segment.
    void UpdateDecelerationData();
    // A move that finished at once is told, on the tick after its request (or at the next request).
    void TellPendingFinish();
    // A running move finishes Aborted (NewRequest) and a pending finish is told, then Reset.
    void EndMovesBeforeNewRequest();

    EPathFollowingStatus Status = EPathFollowingStatus::Idle;
    FAIRequestID CurrentRequestId;
    std::shared_ptr<FNavigationPath> Path;
    TWeakObjectPtr<UPawnMovementComponent> MovementComp;
    TWeakObjectPtr<AActor> DestinationActor;
    // The current segment's end point.
    FVector CurrentDestination = AIInvalidLocation;
    FVector MoveSegmentDirection;
    // The goal the move was asked for (the path may end short of it).
    FVector OriginalMoveRequestGoalLocation = AIInvalidLocation;
    // Where the goal actor was when the path was found for it.
    FVector GoalActorLocationAtSearch = AIInvalidLocation;
    int32 MoveSegmentStartIndex = 0;
    int32 MoveSegmentEndIndex = 0;
    // The segment from which the input-steered pawn may slow down for the path's end.
    int32 DecelerationSegmentIndex = 0;
    int32 PreciseAcceptanceRadiusCheckStartNodeIndex = 0;
    float AcceptanceRadius = 3.0f;
    float CachedBrakingDistance = 0.0f;
    bool bReachTestIncludesAgentRadius = true;
    bool bReachTestIncludesGoalRadius = true;
    bool bStopMovementOnFinish = true;
    bool bIsDecelerating = false;
    bool bResourceLocked = false;
    bool bWalkingNavLinkStart = false;
    TWeakObjectPtr<UObject> CurrentCustomLinkOb;
    // The request of the move, kept to search again.
    FAIMoveRequest CurrentRequest;
    // A move that finishes on the next tick.
    FAIRequestID PendingFinishId;
    FPathFollowingResult PendingFinishResult;
    std::vector<FVector> BlockDetectionSamples;
    int32 NextBlockSampleIndex = 0;
    double LastBlockSampleTime = -1.0;
    static uint32 NextRequestId;
};
