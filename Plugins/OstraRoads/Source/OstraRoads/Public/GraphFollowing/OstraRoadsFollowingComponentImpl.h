#pragma once
// The path following of AI controllers whose pawns walk the roads. A navigation-mesh path is followed the engine's
// way; a road path, when the controller can follow roads and the roads configuration enables it, is followed in
// road-following mode: each tick the pawn is steered along the lane between the current pair of path points,
// towards an ahead point (or the move target that runs ahead of it), clear of other agents and standing
// obstacles, by a direct move at the integrated steering velocity.
//
//   Unset --BeginPlay--> Idle --RequestMove--> MoveRequested --(road mode) SetMoveSegment--> SetMoveSegment
//                                                   |                                         |
//                                                   |                                FollowPathSegment (each tick)
//                                                   +--------------- OnPathFinished --------> PathFinished
//   (a new request may follow from any status; road-following mode is decided anew at each request)
//
// Threads: everything here runs on the game thread. The steering of one tick is computed on a worker from a
// snapshot (FOstraRoadsFollowState) and taken on a later tick; a result of an older request or segment is dropped
// and never waited for. End of play releases the task handles without waiting.
#include "AI/PathFollowingComponent.h"
#include "Core/Delegate.h"
#include "GraphFollowing/OstraRoadsSteeringState.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class APawn;
class UOstraRoadsConfig;
class UOstraRoadsMoveTargetSubsystemInterface;
class UOstraRoadsPathFindingQueryOwnerWithContext;
class UOstraRoadsSubsystemInterface;
struct FOstraRoadsMoveTarget;
struct FOstraRoadsNavigationPath;

QS_ENUM(EOstraRoadsFollowerStatus, uint8, Unset = 0, Idle = 1, MoveRequested = 2, PathFinished = 3, SetMoveSegment = 4, FollowPathSegment = 5)

// What one request of a follower keeps between its ticks. Nothing resets it as a whole: a value the previous path
// left (AheadPoint, for one) stays until it is overwritten. The last accepted steering result lives in the
// steering state. Locations are world units, speeds world units per second, times game seconds.
struct FOstraRoadsFollowerData
{
    // The movement component's feet location, refreshed each road tick.
    FVector AgentLocation;
    FVector StuckSampleLocation;
    FVector Forward;
    // The engine's current destination, refreshed each road tick.
    FVector DestinationLocation;
    // The smoothed steering and look-at points; AheadPoint holds the invalid location until it is first set.
    FVector AheadPoint = AIInvalidLocation;
    FVector LookAtPoint;
    FVector ToAheadPoint;
    // The direction of travel and the aim point handed to the steering.
    FVector MoveDirection;
    FVector MoveTargetLocation;
    FVector MovementVelocity;
    FVector LastRequestedVelocity;
    // The integrated steering velocity handed to the movement.
    FVector Velocity;
    FVector PlayerLocation;
    float PlayerRadius = 0.0f;
    // The pawn's share (0 to 1) of the agent query's interval, so that followers query in different frames.
    float QueryStagger = 0.0f;
    float AgentRadius = 0.0f;
    float PersonalSpaceRadius = 0.0f;
    float DesiredSpeed = -1.0f;
    float DistanceToPathEnd = -1.0f;
    float LastPlayerBlockCheckTime = -1.0f;
    float LastStuckSampleTime = -1.0f;
    int32 MoveTargetId = -1;
    EOstraRoadsFollowerStatus FollowerStatus = EOstraRoadsFollowerStatus::Unset;
    // The move target fetched this tick; owned by the move-target service.
    const FOstraRoadsMoveTarget* MoveTarget = nullptr;
    // Path points minus 2.
    int32 LastSegmentIndex = -1;
    // 0 or 1 once drawn at a request.
    uint8 PreferredSideBit = 255;
    bool bStartStretchReplaced : 1 = false;
    bool bEndStretchReplaced : 1 = false;
    // Either end of the current segment is a navigation-mesh point, a virtual node, a road point.
    bool bSegmentOffRoad : 1 = false;
    bool bSegmentHasVirtualNode : 1 = false;
    bool bSegmentHasRoadPoint : 1 = false;
    // Steer at the lane's ahead point rather than the current path point.
    bool bSteerAlongLane : 1 = true;
    bool bRoadPathRequested : 1 = false;
    bool bRoadsFollowingActive : 1 = false;
    bool bAvoiding : 1 = false;
    bool bOnLastSegment : 1 = false;
};

class UOstraRoadsFollowingComponentImpl : public UPathFollowingComponent
{
    QS_CLASS(UOstraRoadsFollowingComponentImpl, UPathFollowingComponent)
public:
    UOstraRoadsFollowingComponentImpl();
    ~UOstraRoadsFollowingComponentImpl() override;
    UOstraRoadsFollowingComponentImpl(const UOstraRoadsFollowingComponentImpl&) = delete;
    UOstraRoadsFollowingComponentImpl& operator=(const UOstraRoadsFollowingComponentImpl&) = delete;

    void BeginDestroy() override;
    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void Cleanup() override;
    FAIRequestID RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath) override;
    void AbortMove(const UObject& Instigator, uint16 AbortFlags, FAIRequestID RequestID = FAIRequestID()) override;
    FVector GetMoveFocus(bool bAllowStrafe) const override;
    void Reset() override;
    bool HasReachedDestination(const FVector& CurrentLocation) const override;
    bool HasReachedCurrentTarget(const FVector& CurrentLocation) const override;
    // The move target's location and direction; false, the outputs untouched, without a move target.
    virtual bool GetMoveTargetLocationAndDirection(FVector& OutLocation, FVector& OutDirection) const;

    // A move request begins (told before the request is worked on): the previous move is over.
    TMulticastDelegate<void()> OnMoveRequested;

    const FOstraRoadsFollowerData& GetFollowerData() const { return Data; }
    EOstraRoadsFollowerStatus GetFollowerStatus() const { return Data.FollowerStatus; }
    bool IsRoadsFollowingActive() const { return Data.bRoadsFollowingActive; }
    bool IsPathMixingNavMeshAndRoad() const { return bPathMixesNavMeshAndRoad; }
    int32 GetMoveTargetId() const { return Data.MoveTargetId; }
    // The road segments taken and the way points passed at the last three segment changes, oldest first.
    const std::vector<int32>& GetRecentSegments() const { return RecentSegments; }
    const std::vector<int32>& GetRecentWayPoints() const { return RecentWayPoints; }
    // Horizontal unit directions of the current segment and of the path's last one (zero when too short).
    const FVector& GetSegmentDirection() const { return SegmentDirection; }
    const FVector& GetLastSegmentDirection() const { return LastSegmentDirection; }
    const FOstraRoadsSteeringState& GetSteeringState() const { return SteeringState; }

    // Handed to the navigation-mesh queries of this follower, so that the road path finding knows who asks and why.
    UOstraRoadsPathFindingQueryOwnerWithContext* PathFindingQueryOwnerWithContext = nullptr;
    TWeakObjectPtr<UOstraRoadsMoveTargetSubsystemInterface> MoveTargetSubsystem;
    TWeakObjectPtr<UOstraRoadsSubsystemInterface> RoadsSubsystem;
    TWeakObjectPtr<UOstraRoadsConfig> Config;

protected:
    void EndPlay(EEndPlayReason Reason) override;
    void SetMoveSegment(int32 SegmentStartIndex) override;
    void FollowPathSegment(float DeltaTime) override;
    void UpdatePathSegment() override;
    void OnPathFinished(const FPathFollowingResult& Result) override;
    void OnPathUpdated() override;
    bool UpdateBlockDetection() override;

    // Replace the first and the last stretch of a road path by the navigation mesh's path where they leave the
    // road (once per request each).
    void HandleNavMeshTransitionToRoad();
    void HandleRoadTransitionToNavMesh();

    FOstraRoadsFollowerData Data;

private:
    // The steering of the road tick: the snapshot and its task, the result of the previous one, the inputs
    // gathered on the game thread.
    void LaunchSteeringTask();
    void ConsumeSteeringResult();
    void CancelSteering();
    void UpdateAgentQuery();
    void BuildNeighbourList();
    void IntegrateVelocity(float DeltaTime);

    FOstraRoadsNavigationPath* GetRoadPath() const;
    // The path is ready, up to date and has two points at least.
    bool IsPathUsable() const;
    bool HasRoadGraphData() const;
    const FOstraRoadsMoveTargetConfig* GetMoveTargetConfig() const;
    bool UsesMoveTargets() const;
    // Sets the three segment flags and bSteerAlongLane from the road flags of points Index and Index + 1.
    void ClassifySegment(int32 Index);
    // A navigation-mesh path for the stretch between the path points, or none.
    bool FindStretchPath(int32 From, int32 To, const char* ContextName, std::vector<FVector>& OutPoints);
    void AfterStretchReplaced();
    // Whether the point at Index begins a navigation link.
    bool IsLinkPoint(int32 Index) const;
    bool IsAtNavLink(const FVector& CurrentLocation) const;
    bool PawnWantsNavLinkHandling() const;
    APawn* GetControlledPawn() const;
    void FinishBlocked();

    FOstraRoadsSteeringState SteeringState;
    bool bPathMixesNavMeshAndRoad = false;
    bool bNavPathSegmentsEnabled = false;
    bool bRoadReachedFromNavMesh = false;
    FVector SegmentDirection;
    FVector LastSegmentDirection;
    std::vector<int32> RecentSegments;
    std::vector<int32> RecentWayPoints;
    TWeakObjectPtr<APawn> PlayerPawn;
};
