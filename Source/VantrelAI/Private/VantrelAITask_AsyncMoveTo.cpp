/*
 * Moves an AI pawn along a path that is searched asynchronously, so path following starts only
 * when the answer arrives. PerformMove checks the request, settles immediate success or failure
 * and otherwise starts a query; OnAsyncPathFound checks that the answer is still wanted and hands
 * the path to the path following component. AsyncQueryId and QuerySequence tie the two together,
 * and CancelPendingQuery changes both so that late answers are dropped. Requests without
 * pathfinding, or starting from a previous path, go to the base class.
 */
#include "VantrelAITask_AsyncMoveTo.h"

#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Framework/Pawn.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraPathfindingProvider.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UVantrelAITask_AsyncMoveTo, "VantrelAI")

namespace
{
// The limit itself is already refused, on either side of zero, as are NaN and infinity.
bool IsUsableGoalCoordinate(double Value) { return std::isfinite(Value) && std::abs(Value) < UVantrelAITask_AsyncMoveTo::MaxGoalCoordinate; }

bool IsUsableGoal(const FVector& Goal) { return IsUsableGoalCoordinate(Goal.X) && IsUsableGoalCoordinate(Goal.Y) && IsUsableGoalCoordinate(Goal.Z); }
} // namespace

void UVantrelAITask_AsyncMoveTo::PerformMove()
{
    AAIController* Controller = GetAIController();
    UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    if (!Following || !MoveRequest.IsValid())
    {
        FailMove();
        return;
    }
    if (!MoveRequest.IsUsingPathfinding() || MoveRequest.ShouldStartFromPreviousPath())
    {
        // Without this, the late answer of an earlier query could replace the move the base class
        // starts.
        CancelPendingQuery();
        Super::PerformMove();
        return;
    }
    CancelPendingQuery();
    ResetObservers();
    ResetTimers();

    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld());
    const FNavAgentProperties Agent = UNavigationSystemV1::GetAgentPropertiesOf(Controller);
    // Only fixed goals are checked and projected here; a goal actor may move, and is checked again
    // when the path arrives.
    if (!MoveRequest.IsMoveToActorRequest())
    {
        if (!IsUsableGoal(MoveRequest.GetGoalLocation()))
        {
            FailMove();
            return;
        }
        if (MoveRequest.IsProjectingGoal())
        {
            FNavLocation Projected;
            const ANavigationData* AgentData = Navigation ? Navigation->GetNavDataForProps(Agent, MoveRequest.GetGoalLocation()) : nullptr;
            if (!AgentData || !Navigation->ProjectPointToNavigation(MoveRequest.GetGoalLocation(), Projected, INVALID_NAVEXTENT, AgentData))
            {
                FailMove();
                return;
            }
            // Written back into the request, so the reach test and the path query below both use
            // the projected point.
            MoveRequest.SetGoalLocation(Projected.Location);
        }
    }
    if (Following->HasReached(MoveRequest))
    {
        MoveRequestID = Following->RequestMoveWithImmediateFinish(EPathFollowingResult::Success);
        OnRequestFinished(MoveRequestID, FPathFollowingResult(EPathFollowingResult::Success, FPathFollowingResultFlags::AlreadyAtGoal));
        return;
    }

    FPathFindingQuery Query;
    APawn* Pawn = Controller->GetPawn();
    if (!Controller->BuildPathfindingQuery(MoveRequest, Query) || !Navigation || !Query.NavData.IsValid() || !Pawn)
    {
        FailMove();
        return;
    }
    ++QuerySequence;
    // Remembered so that the callback can tell whether another move took over during the search.
    const FAIRequestID RequestAtQuery = Following->GetCurrentRequestId();
    const int32 Sequence = QuerySequence;
    const TWeakObjectPtr<APawn> WeakPawn(Pawn);
    const FNavPathQueryDelegate Delegate = FNavPathQueryDelegate::CreateWeakLambda(
        this, [this, RequestAtQuery, Sequence, WeakPawn](uint32 Id, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
            OnAsyncPathFound(Id, Result, std::move(Path), RequestAtQuery, Sequence, WeakPawn);
        });
    NavigationSystem = Navigation;
    NavigationData = const_cast<ANavigationData*>(Query.NavData.Get());
    // The id is stored only when this call returns, so an answer delivered inside the call would
    // fail the id check in OnAsyncPathFound. Zero means no query was started.
    AsyncQueryId = UOstraPathfindingProvider::FindPathWithProvider(Navigation, Agent, Query, Delegate, &RequesterName);
    if (AsyncQueryId == 0)
    {
        NavigationSystem.Reset();
        NavigationData.Reset();
        FailMove();
    }
}

void UVantrelAITask_AsyncMoveTo::OnAsyncPathFound(uint32 QueryId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path,
                                                  FAIRequestID RequestAtQuery, int32 SequenceAtQuery, TWeakObjectPtr<APawn> PawnAtQuery)
{
    // The sequence guards against a reused id: a query started at sequence 2 is cancelled at 3,
    // the next starts at 4, and a late answer carrying 2 is dropped.
    if (QueryId != AsyncQueryId || SequenceAtQuery != QuerySequence)
    {
        return;
    }
    // Cleared first, so that a FailMove further down does not try to cancel a query that has
    // already answered.
    AsyncQueryId = 0;
    NavigationSystem.Reset();
    NavigationData.Reset();
    if (!IsActive())
    {
        return;
    }
    AAIController* Controller = GetAIController();
    UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    if (!Following)
    {
        FinishWithoutMove(EPathFollowingResult::Invalid);
        return;
    }
    if (Controller->GetPawn() != PawnAtQuery.Get() || Following->GetCurrentRequestId() != RequestAtQuery)
    {
        // Another pawn or another move is in charge now, so the task ends without touching the
        // path following component.
        FinishWithoutMove(EPathFollowingResult::Aborted);
        return;
    }
    // A path needs at least two points to have a segment to follow, and a partial one counts only
    // if the request accepts it.
    const bool bUsable = Result == ENavigationQueryResult::Success && Path && Path->IsReady() && Path->IsUpToDate() && Path->PathPoints.size() > 1 &&
                         (!Path->IsPartial() || MoveRequest.IsUsingPartialPaths());
    const AActor* GoalActor = MoveRequest.IsMoveToActorRequest() ? MoveRequest.GetGoalActor() : nullptr;
    if (!bUsable || (MoveRequest.IsMoveToActorRequest() && (!IsValid(GoalActor) || GoalActor->IsActorBeingDestroyed())))
    {
        FailMove();
        return;
    }
    // The path following itself searches again for a goal actor gone beyond its tether (100 cm) and for a path the
    // navigation under it invalidated.
    MoveRequestID = Following->RequestMove(MoveRequest, std::move(Path));
    if (!MoveRequestID.IsValid())
    {
        FailMove();
        return;
    }
    Controller->bAllowStrafe = MoveRequest.CanStrafe();
    ObserveMove(*Following);
}

void UVantrelAITask_AsyncMoveTo::CancelPendingQuery()
{
    // Raised even when nothing is pending, so any answer still under way is out of date.
    ++QuerySequence;
    if (AsyncQueryId != 0)
    {
        if (UNavigationSystemV1* Navigation = NavigationSystem.Get())
        {
            UOstraPathfindingProvider::CancelRequest(Navigation, NavigationData.Get(), AsyncQueryId);
        }
    }
    AsyncQueryId = 0;
    NavigationSystem.Reset();
    NavigationData.Reset();
}

void UVantrelAITask_AsyncMoveTo::FailMove()
{
    CancelPendingQuery();
    AAIController* Controller = GetAIController();
    if (UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr)
    {
        // Gives the component a request that ends at once as invalid, and the task keeps its id.
        MoveRequestID = Following->RequestMoveWithImmediateFinish(EPathFollowingResult::Invalid);
    }
    FinishMoveTask(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
}

void UVantrelAITask_AsyncMoveTo::FinishWithoutMove(EPathFollowingResult Result)
{
    // Unlike FailMove this issues no request, so a move started by someone else goes on.
    MoveRequestID = FAIRequestID();
    FinishMoveTask(FPathFollowingResult(Result, FPathFollowingResultFlags::None));
}

void UVantrelAITask_AsyncMoveTo::OnDestroy(bool bInOwnerFinished)
{
    // A finished task must not leave its search running.
    CancelPendingQuery();
    Super::OnDestroy(bInOwnerFinished);
}
