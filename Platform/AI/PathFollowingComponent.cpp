/*
 * Carries one move at a time along a navigation path: a request stores the path and its goal, and
 * the tick then checks progress, picks the segment and steers the movement component. A move goes
 * from Idle to Moving, by way of Waiting when its path is not ready, and back to Idle through
 * OnPathFinished, which clears the state before it tells listeners. A request that is over at once
 * is kept as a pending finish and told on the next tick or before the next request. Goal tests
 * compare upright cylinders at the agent's feet, with the radius and height checked apart.
 */
#include "AI/PathFollowingComponent.h"
#include "AI/AIController.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/World.h"
#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogPathFollowing);
QS_DEFINE_LOG_CATEGORY(LogPathFollowing, Log);

QS_IMPLEMENT_CLASS(UPathFollowingComponent, "AIModule", [](auto& C) {
    QS_PROPERTY(C, MyDefaultAcceptanceRadius);
    QS_PROPERTY(C, MinAgentRadiusPct);
    QS_PROPERTY(C, MinAgentHalfHeightPct);
    QS_PROPERTY(C, GoalActorTetherDistance);
    QS_PROPERTY(C, bUseBlockDetection);
    QS_PROPERTY(C, BlockDetectionInterval);
    QS_PROPERTY(C, BlockDetectionDistance);
    QS_PROPERTY(C, BlockDetectionSampleCount);
})

uint32 UPathFollowingComponent::NextRequestId = 1;

namespace
{
// How far ahead of the current target the move looks, cm: the focus stays ahead as the target is reached.
constexpr double MoveFocusLookAhead = 100.0;

// A goal actor's reach cylinder: a capsule's radius and half height, else none.
void GoalCylinderOf(const AActor& Goal, float& OutRadius, float& OutHalfHeight)
{
    const auto* Capsule = Cast<UCapsuleComponent>(Goal.GetRootComponent());
    OutRadius = Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
    OutHalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
}

// True when two upright cylinders touch: an acceptance radius of 50, a goal radius of 40 and an
// agent radius of 30 give a reach of 120 in the plane. Height has its own limit, so a goal one
// floor above the agent is not reached by standing beneath it.
bool WithinReach(const FVector& Goal, float GoalRadius, float GoalHalfHeight, const FVector& AgentLocation, float RadiusThreshold, float AgentRadius,
                 float AgentHalfHeight)
{
    const FVector ToGoal = Goal - AgentLocation;
    const double Reach = double(RadiusThreshold) + GoalRadius + AgentRadius;
    return ToGoal.SizeSquared2D() <= Reach * Reach && std::abs(ToGoal.Z) <= double(GoalHalfHeight) + AgentHalfHeight;
}
} // namespace

// The tick drives everything after the request: with it off, a waiting path would not start, a
// moving agent would get no steering and a pending finish would stay untold until the next
// request.
UPathFollowingComponent::UPathFollowingComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PrePhysics;
}

// Null when the component's owner is not an AI controller; the callers here check for that.
AAIController* UPathFollowingComponent::GetAIOwner() const { return Cast<AAIController>(GetOwner()); }

void UPathFollowingComponent::SetMovementComponent(UPawnMovementComponent* MoveComp)
{
    // The previous component is released just when it still points here, so an agent that has
    // since taken it over keeps it. Passing null detaches, which is how Cleanup lets go.
    if (auto* Previous = Cast<UCharacterMovementComponent>(MovementComp.Get()); Previous && Previous->GetPathFollowingAgent() == this)
    {
        Previous->SetPathFollowingAgent(nullptr);
    }
    MovementComp = MoveComp;
    if (auto* Character = Cast<UCharacterMovementComponent>(MoveComp))
    {
        Character->SetPathFollowingAgent(this);
    }
}

// Without a controller or pawn this sets null, which also detaches from the old pawn's movement.
void UPathFollowingComponent::UpdateCachedComponents()
{
    const AAIController* Owner = GetAIOwner();
    const APawn* Pawn = Owner ? Owner->GetPawn() : nullptr;
    SetMovementComponent(Pawn ? Pawn->GetMovementComponent() : nullptr);
}

// Negative agent sizes count as 0, and so does a missing movement component; the reach tests then
// rest on the other radii alone.
void UPathFollowingComponent::GetAgentCylinder(float& OutRadius, float& OutHalfHeight) const
{
    const UPawnMovementComponent* Movement = MovementComp.Get();
    const FNavAgentProperties* Props = Movement ? &Movement->GetNavAgentPropertiesRef() : nullptr;
    OutRadius = Props ? std::max(Props->AgentRadius, 0.0f) : 0.0f;
    OutHalfHeight = Props ? std::max(Props->AgentHeight * 0.5f, 0.0f) : 0.0f;
}

// --- requests ---------------------------------------------------------------------------------------------------

FAIRequestID UPathFollowingComponent::RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath)
{
    // Both refusals come before EndMovesBeforeNewRequest, so a rejected request leaves the running
    // move untouched and returns an invalid id.
    if (!InPath || InPath->PathPoints.empty())
    {
        QS_LOG(LogPathFollowing, Warning, "UPathFollowingComponent::RequestMove: %s got no path to follow", GetPathName().c_str());
        return FAIRequestID();
    }
    if (bResourceLocked)
    {
        QS_LOG(LogPathFollowing, Warning, "UPathFollowingComponent::RequestMove: %s is locked", GetPathName().c_str());
        return FAIRequestID();
    }
    EndMovesBeforeNewRequest();
    if (!MovementComp.IsValid())
    {
        UpdateCachedComponents();
    }
    // The counter is static, so components share it and two of them do not hand out the same id
    // for different moves.
    CurrentRequestId = FAIRequestID(NextRequestId++);
    CurrentRequest = RequestData;
    Path = std::move(InPath);
    DestinationActor = RequestData.GetGoalActor();
    // A negative radius in the request stands for the component's default.
    AcceptanceRadius = RequestData.GetAcceptanceRadius() < 0.0f ? MyDefaultAcceptanceRadius : RequestData.GetAcceptanceRadius();
    bReachTestIncludesAgentRadius = RequestData.IsReachTestIncludingAgentRadius();
    bReachTestIncludesGoalRadius = RequestData.IsReachTestIncludingGoalRadius();
    OriginalMoveRequestGoalLocation = RequestData.GetDestination();
    GoalActorLocationAtSearch = OriginalMoveRequestGoalLocation;
    if (Path->IsReady())
    {
        Status = EPathFollowingStatus::Moving;
        // This reads AcceptanceRadius, the agent radius flag and the movement component's agent
        // size, so it must follow their setup above. SetMoveSegment comes last, because it sets
        // the focus, which needs the Moving status.
        PreciseAcceptanceRadiusCheckStartNodeIndex = FindPreciseAcceptanceRadiusTestsStartNodeIndex(*Path, OriginalMoveRequestGoalLocation);
        UpdateDecelerationData();
        SetMoveSegment(0);
    }
    else
    {
        Status = EPathFollowingStatus::Waiting;
    }
    return CurrentRequestId;
}

void UPathFollowingComponent::TellPendingFinish()
{
    if (PendingFinishId.IsValid())
    {
        // The id is copied and cleared before the broadcast, so a listener that makes a new
        // request from inside it does not cause the same finish to be told twice.
        const FAIRequestID Finished = PendingFinishId;
        PendingFinishId = FAIRequestID();
        OnRequestFinished.Broadcast(Finished, PendingFinishResult);
    }
}

// Listeners hear of the old move's end before the new id exists, so finishes arrive in the order
// of the requests. The closing Reset also covers the idle case, where OnPathFinished has not run.
void UPathFollowingComponent::EndMovesBeforeNewRequest()
{
    if (Status != EPathFollowingStatus::Idle)
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Aborted, FPathFollowingResultFlags::NewRequest));
    }
    // An earlier move that finished at once is told now, before the new one begins.
    TellPendingFinish();
    Reset();
}

// Nothing is broadcast for the new id inside this call: the caller gets the id first and can match
// it when the finish is told. Status stays Idle meanwhile, so AbortMove does not cancel a pending
// finish.
FAIRequestID UPathFollowingComponent::RequestMoveWithImmediateFinish(EPathFollowingResult Result)
{
    EndMovesBeforeNewRequest();
    PendingFinishId = FAIRequestID(NextRequestId++);
    PendingFinishResult = FPathFollowingResult(
        Result, Result == EPathFollowingResult::Success ? uint16(FPathFollowingResultFlags::AlreadyAtGoal) : uint16(FPathFollowingResultFlags::None));
    return PendingFinishId;
}

// An invalid id means whatever move is running. A valid id that is not the current one is ignored,
// so a late abort of an old move cannot stop its successor.
void UPathFollowingComponent::AbortMove(const UObject& Instigator, uint16 AbortFlags, FAIRequestID RequestID)
{
    if (Status == EPathFollowingStatus::Idle || (RequestID.IsValid() && RequestID != CurrentRequestId))
    {
        return;
    }
    QS_LOG(LogPathFollowing, Verbose, "UPathFollowingComponent::AbortMove: %s stops move %u of %s", Instigator.GetName().c_str(), CurrentRequestId.GetID(),
           GetPathName().c_str());
    OnPathFinished(FPathFollowingResult(EPathFollowingResult::Aborted, uint16(AbortFlags | FPathFollowingResultFlags::UserAbort)));
}

// Returns the move's state to that of an idle component without telling anyone. The movement
// component, the cached braking distance and a pending finish are left as they are; Cleanup clears
// the pending finish and the movement component itself.
void UPathFollowingComponent::Reset()
{
    Status = EPathFollowingStatus::Idle;
    CurrentRequestId = FAIRequestID();
    CurrentRequest = FAIMoveRequest();
    Path.reset();
    DestinationActor.Reset();
    CurrentDestination = AIInvalidLocation;
    MoveSegmentDirection = FVector();
    OriginalMoveRequestGoalLocation = AIInvalidLocation;
    GoalActorLocationAtSearch = AIInvalidLocation;
    MoveSegmentStartIndex = 0;
    MoveSegmentEndIndex = 0;
    DecelerationSegmentIndex = 0;
    PreciseAcceptanceRadiusCheckStartNodeIndex = 0;
    AcceptanceRadius = MyDefaultAcceptanceRadius;
    bReachTestIncludesAgentRadius = true;
    bReachTestIncludesGoalRadius = true;
    bStopMovementOnFinish = true;
    bIsDecelerating = false;
    bWalkingNavLinkStart = false;
    CurrentCustomLinkOb.Reset();
    BlockDetectionSamples.clear();
    NextBlockSampleIndex = 0;
    // A negative time marks that no sample has been taken, so the next move takes its first one
    // without waiting for the interval.
    LastBlockSampleTime = -1.0;
}

void UPathFollowingComponent::Cleanup()
{
    if (Status != EPathFollowingStatus::Idle)
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Aborted, FPathFollowingResultFlags::OwnerFinished));
    }
    // A pending finish is dropped here untold, unlike a running move, whose abort is broadcast
    // above.
    PendingFinishId = FAIRequestID();
    Reset();
    SetMovementComponent(nullptr);
}

void UPathFollowingComponent::EndPlay(EEndPlayReason Reason)
{
    Cleanup();
    UActorComponent::EndPlay(Reason);
}

// Every end of a running move comes through here. The id is saved because Reset clears it, and the
// broadcast comes last so that a listener finds the component idle and can start its next move
// from inside the call.
void UPathFollowingComponent::OnPathFinished(const FPathFollowingResult& Result)
{
    const FAIRequestID Finished = CurrentRequestId;
    Reset();
    // With Status now Idle this clears the move focus instead of setting one.
    UpdateMoveFocus();
    // A move replaced by a new request does not stop the pawn, so it keeps its motion into the
    // next path.
    if (UPawnMovementComponent* Movement = MovementComp.Get(); Movement && !Result.HasFlag(FPathFollowingResultFlags::NewRequest))
    {
        Movement->StopActiveMovement();
    }
    OnRequestFinished.Broadcast(Finished, Result);
}

// --- goal tests -------------------------------------------------------------------------------------------------

bool UPathFollowingComponent::HasReached(const FAIMoveRequest& RequestData) const
{
    // Needs no path and no running move, and falls back to the controller's pawn when no movement
    // component is cached, so a request can be tested before it is started.
    const UPawnMovementComponent* Movement = MovementComp.Get();
    const AAIController* Owner = GetAIOwner();
    const APawn* Pawn = Owner ? Owner->GetPawn() : nullptr;
    if (!Movement && Pawn)
    {
        Movement = Pawn->GetMovementComponent();
    }
    if (!Movement || !RequestData.IsValid())
    {
        return false;
    }
    const FNavAgentProperties& Props = Movement->GetNavAgentPropertiesRef();
    const float AgentRadius = std::max(Props.AgentRadius, 0.0f) * (RequestData.IsReachTestIncludingAgentRadius() ? MinAgentRadiusPct : 0.0f);
    const float AgentHalfHeight = std::max(Props.AgentHeight * 0.5f, 0.0f) * MinAgentHalfHeightPct;
    float GoalRadius = 0.0f;
    float GoalHalfHeight = 0.0f;
    if (const AActor* Goal = RequestData.GetGoalActor(); Goal && RequestData.IsReachTestIncludingGoalRadius())
    {
        GoalCylinderOf(*Goal, GoalRadius, GoalHalfHeight);
    }
    const float Radius = RequestData.GetAcceptanceRadius() < 0.0f ? MyDefaultAcceptanceRadius : RequestData.GetAcceptanceRadius();
    return WithinReach(RequestData.GetDestination(), GoalRadius, GoalHalfHeight, Movement->GetActorFeetLocation(), Radius, AgentRadius, AgentHalfHeight);
}

// Works out the goal point, the planar reach and the height limit of the current move; false
// without a path, leaving the outputs alone. On a full path to an actor the goal is the request's
// destination, since the path's end may trail it by up to GoalActorTetherDistance. On a partial
// path it is the path's end, without the actor's radius.
bool UPathFollowingComponent::GetDestinationReach(FVector& OutGoal, double& OutReach, double& OutHeightLimit) const
{
    if (!Path || Path->PathPoints.empty())
    {
        return false;
    }
    FVector GoalLocation = Path->GetEndLocation();
    float GoalRadius = 0.0f;
    float GoalHalfHeight = 0.0f;
    const AActor* Goal = DestinationActor.Get();
    if (Goal && !Path->IsPartial())
    {
        GoalLocation = CurrentRequest.GetDestination();
        if (bReachTestIncludesGoalRadius)
        {
            GoalCylinderOf(*Goal, GoalRadius, GoalHalfHeight);
        }
    }
    float Radius = AcceptanceRadius;
    if (Path->IsPartial() && IsValidAILocation(OriginalMoveRequestGoalLocation))
    {
        // The goal cannot be reached: the path's end is, within what is left of the radius (at least the default).
        Radius = std::max(MyDefaultAcceptanceRadius, AcceptanceRadius - float(FVector::Dist(OriginalMoveRequestGoalLocation, GoalLocation)));
    }
    float AgentRadius = 0.0f;
    float AgentHalfHeight = 0.0f;
    GetAgentCylinder(AgentRadius, AgentHalfHeight);
    OutGoal = GoalLocation;
    OutReach = double(Radius) + GoalRadius + (bReachTestIncludesAgentRadius ? AgentRadius * MinAgentRadiusPct : 0.0f);
    OutHeightLimit = double(GoalHalfHeight) + AgentHalfHeight * MinAgentHalfHeightPct;
    return true;
}

bool UPathFollowingComponent::HasReachedDestination(const FVector& CurrentLocation) const
{
    FVector Goal;
    double Reach = 0.0;
    double HeightLimit = 0.0;
    if (!GetDestinationReach(Goal, Reach, HeightLimit))
    {
        return false;
    }
    const FVector ToGoal = Goal - CurrentLocation;
    return ToGoal.SizeSquared2D() <= Reach * Reach && std::abs(ToGoal.Z) <= HeightLimit;
}

bool UPathFollowingComponent::HasReachedCurrentTarget(const FVector& CurrentLocation) const
{
    if (!MovementComp.IsValid() || !IsValidAILocation(CurrentDestination))
    {
        return false;
    }
    const FVector ToTarget = CurrentDestination - CurrentLocation;
    // A negative product means the target lies behind the agent in the plane. Heading along X to a
    // target at 100, an agent at 103 gives -3 and counts as there, so a long frame that oversteps
    // a corner does not turn it back. Height plays no part in this check.
    if (FVector(ToTarget.X, ToTarget.Y, 0.0).Dot(FVector(MoveSegmentDirection.X, MoveSegmentDirection.Y, 0.0)) < 0.0)
    {
        return true;
    }
    float AgentRadius = 0.0f;
    float AgentHalfHeight = 0.0f;
    GetAgentCylinder(AgentRadius, AgentHalfHeight);
    return WithinReach(CurrentDestination, 0.0f, 0.0f, CurrentLocation, 0.0f, AgentRadius * MinAgentRadiusPct, AgentHalfHeight * MinAgentHalfHeightPct);
}

// Finds the last path point outside the goal's reach; the destination test waits until the move is
// on the segment that starts there. With points at 0, 500, 950 and 1000, the goal at 1000 and a
// reach of 100, the answer is 1. This keeps a path that passes close to the goal early, say on the
// other side of a wall, from finishing there. With all points within reach the answer is 0, so the
// test runs from the start.
int32 UPathFollowingComponent::FindPreciseAcceptanceRadiusTestsStartNodeIndex(const FNavigationPath& PathInstance, const FVector& GoalLocation) const
{
    const std::vector<FNavPathPoint>& Points = PathInstance.PathPoints;
    if (Points.empty() || !IsValidAILocation(GoalLocation))
    {
        return 0;
    }
    float AgentRadius = 0.0f;
    float AgentHalfHeight = 0.0f;
    GetAgentCylinder(AgentRadius, AgentHalfHeight);
    const double Reach = double(AcceptanceRadius) + (bReachTestIncludesAgentRadius ? AgentRadius * MinAgentRadiusPct : 0.0f);
    for (int32 Index = int32(Points.size()) - 1; Index >= 0; --Index)
    {
        if ((Points[size_t(Index)].Location - GoalLocation).SizeSquared2D() > Reach * Reach)
        {
            return Index;
        }
    }
    return 0;
}

// Picks the segment from which SteerTowards may begin to brake. For points at 0, 300, 500 and 600
// and a braking distance of 250, the sums from the end are 100 and then 300, which stops the walk
// at segment 1. A path shorter than the braking distance gives 0. Must run again whenever the path
// changes.
void UPathFollowingComponent::UpdateDecelerationData()
{
    const UPawnMovementComponent* Movement = MovementComp.Get();
    CachedBrakingDistance = Movement ? Movement->GetPathFollowingBrakingDistance(Movement->GetMaxSpeed()) : 0.0f;
    DecelerationSegmentIndex = 0;
    if (!Path || Path->PathPoints.size() < 2)
    {
        return;
    }
    // Back from the end, the first segment start farther than the braking distance along the path.
    double Along = 0.0;
    const std::vector<FNavPathPoint>& Points = Path->PathPoints;
    for (int32 Index = int32(Points.size()) - 2; Index >= 0; --Index)
    {
        Along += FVector::Dist(Points[size_t(Index)].Location, Points[size_t(Index) + 1].Location);
        DecelerationSegmentIndex = Index;
        if (Along > double(CachedBrakingDistance))
        {
            break;
        }
    }
}

// --- state ------------------------------------------------------------------------------------------------------

FVector UPathFollowingComponent::GetCurrentDirection() const { return MoveSegmentDirection; }

FVector UPathFollowingComponent::GetPathDestination() const { return Path && !Path->PathPoints.empty() ? Path->GetEndLocation() : AIInvalidLocation; }

// With strafing the agent looks at its goal actor, and a move to a plain location has no focus.
// Otherwise the point lies past the segment's end: a target at X 500 approached along X gives 600.
FVector UPathFollowingComponent::GetMoveFocus(bool bAllowStrafe) const
{
    if (bAllowStrafe)
    {
        const AActor* Goal = DestinationActor.Get();
        return Goal ? Goal->GetActorLocation() : AIInvalidLocation;
    }
    if (!IsValidAILocation(CurrentDestination))
    {
        return AIInvalidLocation;
    }
    return CurrentDestination + MoveSegmentDirection * MoveFocusLookAhead;
}

void UPathFollowingComponent::UpdateMoveFocus()
{
    AAIController* Owner = GetAIOwner();
    if (!Owner)
    {
        return;
    }
    const FVector Focus = Status == EPathFollowingStatus::Moving ? GetMoveFocus(Owner->bAllowStrafe) : AIInvalidLocation;
    if (IsValidAILocation(Focus))
    {
        Owner->SetFocalPoint(Focus, EAIFocusPriority::Move);
    }
    else
    {
        // Clearing matters as much as setting: otherwise the controller would go on looking at the
        // last point of a finished move.
        Owner->ClearFocus(EAIFocusPriority::Move);
    }
}

// --- the tick ---------------------------------------------------------------------------------------------------

void UPathFollowingComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    // Told first, so a move that a listener starts in answer is already served in this tick.
    TellPendingFinish();
    if (Status == EPathFollowingStatus::Waiting && Path && Path->IsReady())
    {
        Status = EPathFollowingStatus::Moving;
        PreciseAcceptanceRadiusCheckStartNodeIndex = FindPreciseAcceptanceRadiusTestsStartNodeIndex(*Path, OriginalMoveRequestGoalLocation);
        UpdateDecelerationData();
        SetMoveSegment(0);
    }
    if (Status == EPathFollowingStatus::Moving)
    {
        UpdatePathSegment();
    }
    // Status is read again because UpdatePathSegment may have ended the move, and there would be
    // no path left to steer along.
    if (Status == EPathFollowingStatus::Moving)
    {
        FollowPathSegment(DeltaTime);
    }
}

// Makes the given point the start of the current segment and the one after it the target. Both are
// clamped: in a path of 4 points, index 3 gives a segment from 3 to 3. The target must be set
// before UpdateNavLinkState, which passes it to the link.
void UPathFollowingComponent::SetMoveSegment(int32 SegmentStartIndex)
{
    if (!Path || Path->PathPoints.empty())
    {
        return;
    }
    const int32 LastIndex = int32(Path->PathPoints.size()) - 1;
    MoveSegmentStartIndex = std::clamp(SegmentStartIndex, 0, LastIndex);
    MoveSegmentEndIndex = std::min(MoveSegmentStartIndex + 1, LastIndex);
    const FNavPathPoint& StartPoint = Path->PathPoints[size_t(MoveSegmentStartIndex)];
    const FVector SegmentStart = StartPoint.Location;
    CurrentDestination = Path->PathPoints[size_t(MoveSegmentEndIndex)].Location;
    UpdateNavLinkState(StartPoint);
    MoveSegmentDirection = (CurrentDestination - SegmentStart).GetSafeNormal();
    // A segment whose two ends coincide, as in a path of one point, has no direction of its own,
    // so the way from the agent to the target stands in. HasReachedCurrentTarget and the focus
    // both use the direction.
    if (MoveSegmentDirection.IsZero() && MovementComp.IsValid())
    {
        MoveSegmentDirection = (CurrentDestination - MovementComp->GetActorFeetLocation()).GetSafeNormal();
    }
    UpdateMoveFocus();
}

// Runs for each new segment, so the state of the previous link is dropped even when the new start
// is no link. The custom link is told of the move just when the navigation system still knows its
// id.
void UPathFollowingComponent::UpdateNavLinkState(const FNavPathPoint& SegmentStart)
{
    bWalkingNavLinkStart = SegmentStart.IsOffMeshLinkStart() || SegmentStart.CustomLinkId != 0;
    CurrentCustomLinkOb.Reset();
    const UNavigationSystemV1* Navigation = SegmentStart.CustomLinkId != 0 ? UNavigationSystemV1::GetCurrent(GetWorld()) : nullptr;
    if (UNavLinkCustomComponent* Link = Navigation ? Navigation->GetCustomLink(SegmentStart.CustomLinkId) : nullptr)
    {
        CurrentCustomLinkOb = Link;
        Link->OnLinkMoveStarted(this, CurrentDestination);
    }
}

// Searches the running request again and follows the result from its first segment, keeping the
// request id, so listeners see one move throughout. On false the old path is still in place, and
// UpdatePathSegment ends the move.
bool UPathFollowingComponent::RepathToGoal()
{
    AAIController* Owner = GetAIOwner();
    FPathFindingQuery Query;
    if (!Owner || !CurrentRequest.IsValid() || !Owner->BuildPathfindingQuery(CurrentRequest, Query))
    {
        return false;
    }
    std::shared_ptr<FNavigationPath> NewPath = Owner->FindPathForMoveRequest(CurrentRequest, Query);
    if (!NewPath)
    {
        return false;
    }
    Path = std::move(NewPath);
    // The tether is measured from here next time; without this the goal would still count as moved
    // and each tick would search again.
    GoalActorLocationAtSearch = CurrentRequest.GetDestination();
    PreciseAcceptanceRadiusCheckStartNodeIndex = FindPreciseAcceptanceRadiusTestsStartNodeIndex(*Path, CurrentRequest.GetDestination());
    UpdateDecelerationData();
    SetMoveSegment(0);
    OnPathUpdated();
    return true;
}

void UPathFollowingComponent::UpdatePathSegment()
{
    UPawnMovementComponent* Movement = MovementComp.Get();
    if (!Path || !Movement)
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    const AActor* Goal = DestinationActor.Get();
    // The goal is held weakly, so a request for an actor that has gone ends as Invalid rather than
    // heading for its last place.
    if (CurrentRequest.IsMoveToActorRequest() && !Goal)
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    // Squares are compared to spare the root: with a tether of 100, a goal 120 from where it was
    // searched gives 14400 against 10000 and triggers a new search.
    const bool bGoalMoved = Goal && IsValidAILocation(GoalActorLocationAtSearch) &&
                            FVector::DistSquared(CurrentRequest.GetDestination(), GoalActorLocationAtSearch) >
                                double(GoalActorTetherDistance) * double(GoalActorTetherDistance);
    if ((bGoalMoved || !Path->IsUpToDate()) && !RepathToGoal())
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    const FVector CurrentLocation = Movement->GetActorFeetLocation();
    const int32 LastIndex = int32(Path->PathPoints.size()) - 1;
    const bool bOnLastSegment = MoveSegmentEndIndex >= LastIndex;
    // The destination comes first, so the move can finish before its current segment is walked to
    // the end. On the last segment there is no next target, so overstepping it does not count; the
    // move goes on until the reach test passes or block detection ends it.
    if (MoveSegmentStartIndex >= PreciseAcceptanceRadiusCheckStartNodeIndex && HasReachedDestination(CurrentLocation))
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Success, FPathFollowingResultFlags::None));
    }
    else if (!bOnLastSegment && HasReachedCurrentTarget(CurrentLocation))
    {
        SetMoveSegment(MoveSegmentEndIndex);
    }
    else if (bUseBlockDetection && UpdateBlockDetection() && IsBlocked())
    {
        OnPathFinished(FPathFollowingResult(EPathFollowingResult::Blocked, FPathFollowingResultFlags::None));
    }
}

void UPathFollowingComponent::FollowPathSegment(float DeltaTime)
{
    UPawnMovementComponent* Movement = MovementComp.Get();
    if (!Path || !Movement || DeltaTime <= 0.0f)
    {
        return;
    }
    SteerTowards(GetCurrentTargetLocation(), DeltaTime);
}

void UPathFollowingComponent::SteerTowards(const FVector& Target, float DeltaTime)
{
    UPawnMovementComponent* Movement = MovementComp.Get();
    if (!Path || !Movement)
    {
        return;
    }
    const FVector CurrentLocation = Movement->GetActorFeetLocation();
    const FVector ToTarget = Target - CurrentLocation;
    bIsDecelerating = false;
    // The two branches hand over different things: an input of length 1 or less before
    // PostProcessMove sees it, or a velocity in cm per second. A bound PostProcessMove may change
    // either one before it is passed on.
    if (Movement->UseAccelerationForPathFollowing())
    {
        FVector MoveInput = ToTarget.SizeSquared() < 1e-8 ? FVector() : ToTarget.GetSafeNormal();
        // The distance below is a straight line, so the segment check is needed too: on a path
        // that doubles back, the agent can be near the end while much of the way remains.
        if (bStopMovementOnFinish && MoveSegmentStartIndex >= DecelerationSegmentIndex && CachedBrakingDistance > 0.0f)
        {
            const double DistanceToEnd = FVector::Dist(Path->GetEndLocation(), CurrentLocation);
            if (DistanceToEnd < double(CachedBrakingDistance))
            {
                bIsDecelerating = true;
                // Input shrinks in step with the distance: 50 from the end with a braking distance
                // of 200 gives a quarter of the full input.
                MoveInput = MoveInput * std::clamp(DistanceToEnd / double(CachedBrakingDistance), 0.0, 1.0);
            }
        }
        PostProcessMove.ExecuteIfBound(this, MoveInput);
        Movement->RequestPathMove(MoveInput);
    }
    else
    {
        // A stopped frame has no velocity to ask for.
        if (DeltaTime <= 0.0f)
        {
            return;
        }
        // The velocity that would cover the whole distance in this frame: 10 cm in 0.02 s asks for
        // 500 cm per second. A far target asks for much more than an agent's speed, so limiting it
        // is left to the movement component.
        FVector MoveVelocity = ToTarget * (1.0 / double(DeltaTime));
        // Full speed until the last segment, where the move slows to arrive.
        const bool bForceMaxSpeed = MoveSegmentStartIndex < int32(Path->PathPoints.size()) - 2;
        PostProcessMove.ExecuteIfBound(this, MoveVelocity);
        Movement->RequestDirectMove(MoveVelocity, bForceMaxSpeed);
    }
    UpdateMoveFocus();
}

// Stores the agent's position at most once per BlockDetectionInterval and answers whether it did
// so now. The samples fill up to BlockDetectionSampleCount, then the oldest is overwritten in a
// ring.
bool UPathFollowingComponent::UpdateBlockDetection()
{
    const UWorld* World = GetWorld();
    const UPawnMovementComponent* Movement = MovementComp.Get();
    if (!World || !Movement || BlockDetectionSampleCount <= 0)
    {
        return false;
    }
    const double Now = World->GetTimeSeconds();
    if (LastBlockSampleTime >= 0.0 && Now - LastBlockSampleTime < double(BlockDetectionInterval))
    {
        return false;
    }
    LastBlockSampleTime = Now;
    if (int32(BlockDetectionSamples.size()) < BlockDetectionSampleCount)
    {
        BlockDetectionSamples.reserve(size_t(BlockDetectionSampleCount));
        BlockDetectionSamples.push_back(Movement->GetActorFeetLocation());
    }
    else
    {
        BlockDetectionSamples[size_t(NextBlockSampleIndex)] = Movement->GetActorFeetLocation();
        // The index moves on just when the buffer is full; it starts at 0, where the oldest sample
        // lies, and wraps after the last.
        NextBlockSampleIndex = (NextBlockSampleIndex + 1) % BlockDetectionSampleCount;
    }
    return true;
}

// Blocked means that all samples lie within BlockDetectionDistance of their mean. With a distance
// of 10, samples at 0, 4 and 8 have their mean at 4 and count as blocked; 0, 50 and 100 do not.
bool UPathFollowingComponent::IsBlocked() const
{
    // A part-filled buffer says nothing yet, or a move would count as blocked at its first sample,
    // which is its own mean. With 10 samples 0.5 s apart, the earliest answer comes 4.5 s after
    // the first.
    if (BlockDetectionSampleCount <= 0 || int32(BlockDetectionSamples.size()) < BlockDetectionSampleCount)
    {
        return false;
    }
    FVector Centre;
    for (const FVector& Sample : BlockDetectionSamples)
        Centre += Sample;
    Centre = Centre * (1.0 / double(BlockDetectionSamples.size()));
    const double Limit = double(BlockDetectionDistance) * double(BlockDetectionDistance);
    return std::all_of(BlockDetectionSamples.begin(), BlockDetectionSamples.end(), [&](const FVector& Sample) { return FVector::DistSquared(Sample, Centre) <= Limit; });
}
