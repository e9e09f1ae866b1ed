/*
 * Runs one controller move as a task, from request to a single finish. Activation may pause the
 * brain, then asks the controller for the move, or leaves a flag for the tick to retry while the
 * path following is locked. After acceptance the task listens to the path following and reacts
 * only to the end of its own request id. Reported ends and failures go through FinishMoveTask,
 * while OnDestroy also handles a task ended early and undoes the subscription, the move and the
 * brain pause.
 */
#include "AI/Tasks/AITask_MoveTo.h"
#include "AI/AIController.h"
#include "AI/BrainComponent.h"
#include "AI/PathFollowingComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogAITask);
QS_DEFINE_LOG_CATEGORY(LogAITask, Log);

QS_IMPLEMENT_CLASS(UAITask_MoveTo, "AIModule")

namespace
{
// The reason the brain's log lines carry while a logic-locking move runs.
constexpr const char* LockReason = "MoveTo";
} // namespace

// The retry after a locked path following happens in TickTask, so the task has to tick.
UAITask_MoveTo::UAITask_MoveTo() { bTickingTask = true; }

UAITask_MoveTo* UAITask_MoveTo::AIMoveTo(AAIController* Controller, const FVector& GoalLocation, AActor* GoalActor, float AcceptanceRadius, bool bStopOnOverlap,
                                         bool bAcceptPartialPath, bool bUsePathfinding, bool bProjectGoalOnNavigation, bool bLockAILogic)
{
    if (!Controller)
    {
        QS_LOG(LogAITask, Warning, "UAITask_MoveTo::AIMoveTo: no controller");
        return nullptr;
    }
    FAIMoveRequest Request;
    // A goal actor takes precedence; GoalLocation is then ignored.
    if (GoalActor)
    {
        Request.SetGoalActor(GoalActor);
    }
    else
    {
        Request.SetGoalLocation(GoalLocation);
    }
    Request.SetAcceptanceRadius(AcceptanceRadius)
        .SetStopOnOverlap(bStopOnOverlap)
        .SetAllowPartialPath(bAcceptPartialPath)
        .SetUsePathfinding(bUsePathfinding)
        .SetProjectGoalLocation(bProjectGoalOnNavigation)
        .SetNavigationFilter(Controller->GetDefaultNavigationFilterClass());
    auto* Task = NewAITask<UAITask_MoveTo>(*Controller);
    Task->SetUp(*Controller, Request);
    Task->bLockAILogic = bLockAILogic;
    // Last, because activation reads the move request and bLockAILogic set above.
    Task->ReadyForActivation();
    return Task;
}

void UAITask_MoveTo::SetUp(AAIController& Controller, const FAIMoveRequest& InMoveRequest)
{
    // A task made by NewAITask for this controller is already tied to it, so only the request is
    // stored; another controller ties it anew under the same instance name.
    if (GetAIController() != &Controller)
    {
        InitAITask(Controller, GetInstanceName());
    }
    MoveRequest = InMoveRequest;
}

UPathFollowingComponent* UAITask_MoveTo::GetPathFollowing() const
{
    const AAIController* Controller = GetAIController();
    return Controller ? Controller->GetPathFollowingComponent() : nullptr;
}

bool UAITask_MoveTo::IsMoveRunning() const
{
    const UPathFollowingComponent* Following = ObservedPathFollowing.Get();
    // The id is compared because the path following may by now be running someone else's request.
    return MoveRequestID.IsValid() && Following && Following->GetCurrentRequestId() == MoveRequestID && Following->GetStatus() != EPathFollowingStatus::Idle;
}

void UAITask_MoveTo::Activate()
{
    AAIController* Controller = GetAIController();
    if (!Controller)
    {
        QS_LOG(LogAITask, Warning, "UAITask_MoveTo::Activate: %s has no controller", GetName().c_str());
        FinishMoveTask(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    UBrainComponent* Brain = Controller->GetBrainComponent();
    // A brain that is stopped or already paused is left alone, and bPausedBrain stays false so
    // that OnDestroy does not resume a pause this task did not make.
    if (bLockAILogic && Brain && Brain->IsRunning() && !Brain->IsPaused())
    {
        Brain->PauseLogic(LockReason);
        bPausedBrain = true;
    }
    ConditionalPerformMove();
}

void UAITask_MoveTo::ConditionalPerformMove()
{
    // bFinishing covers the time while OnMoveFinished is broadcast: a listener asking for another
    // move then must not start one on a task about to end.
    if (IsFinished() || bFinishing)
    {
        return;
    }
    const UPathFollowingComponent* Following = GetPathFollowing();
    if (Following && Following->IsResourceLocked())
    {
        bRetryOnNextTick = true;
        return;
    }
    PerformMove();
}

void UAITask_MoveTo::TickTask(float)
{
    if (bRetryOnNextTick)
    {
        // Cleared before the call, since ConditionalPerformMove sets it again if the path
        // following is still locked.
        bRetryOnNextTick = false;
        ConditionalPerformMove();
    }
}

void UAITask_MoveTo::PerformMove()
{
    // Observers first: the end of the move this one replaces is not the task's end.
    ResetObservers();
    ResetTimers();
    AAIController* Controller = GetAIController();
    UPathFollowingComponent* Following = GetPathFollowing();
    if (!Controller || !Following)
    {
        QS_LOG(LogAITask, Warning, "UAITask_MoveTo::PerformMove: %s has no %s", GetName().c_str(), Controller ? "path following" : "controller");
        OnRequestFailed.Broadcast();
        FinishMoveTask(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    // Drops the previous move's id, so the task claims no move while the controller handles the
    // new request.
    MoveRequestID = FAIRequestID();
    const FPathFollowingRequestResult Result = Controller->MoveTo(MoveRequest);
    MoveRequestID = Result.MoveId;
    if (Result.Code == EPathFollowingRequestResult::Failed)
    {
        // Listeners hear of the refusal before OnMoveFinished reports Invalid.
        OnRequestFailed.Broadcast();
        FinishMoveTask(FPathFollowingResult(EPathFollowingResult::Invalid, FPathFollowingResultFlags::None));
        return;
    }
    // Accepted, or already at the goal: either end comes from the path following, the latter on its next tick.
    ObserveMove(*Following);
}

void UAITask_MoveTo::ObserveMove(UPathFollowingComponent& Following)
{
    ObservedPathFollowing = &Following;
    PathFinishHandle = Following.OnRequestFinished.AddUObject(this, &UAITask_MoveTo::OnRequestFinished);
}

void UAITask_MoveTo::OnRequestFinished(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    // Ends of other requests are passed over: with MoveRequestID 8, a report for request 7 does
    // nothing.
    if (RequestID != MoveRequestID || IsFinished())
    {
        return;
    }
    if (Result.HasFlag(FPathFollowingResultFlags::NewRequest))
    {
        // Someone else's move took the path following.
        FinishMoveTask(FPathFollowingResult(EPathFollowingResult::Aborted, FPathFollowingResultFlags::NewRequest));
        return;
    }
    FinishMoveTask(Result);
}

void UAITask_MoveTo::FinishMoveTask(const FPathFollowingResult& Result)
{
    if (IsFinished() || bFinishing)
    {
        return;
    }
    // Set before the broadcast, so a nested call returns at the guard above and OnDestroy keeps
    // the result stored here instead of replacing it with Aborted.
    bFinishing = true;
    MoveResult = Result;
    // Told while the task still lives: the ones told hold weak references to it.
    OnMoveFinished.Broadcast(Result.Code, GetAIController());
    EndTask();
}

void UAITask_MoveTo::ResetObservers()
{
    // The component is held weakly and may be gone; the handle is then simply dropped. Calling
    // this again with nothing observed does no harm.
    if (UPathFollowingComponent* Following = ObservedPathFollowing.Get(); Following && PathFinishHandle.IsValid())
    {
        Following->OnRequestFinished.Remove(PathFinishHandle);
    }
    PathFinishHandle = FDelegateHandle();
    ObservedPathFollowing.Reset();
}

void UAITask_MoveTo::ResetTimers() { bRetryOnNextTick = false; }

void UAITask_MoveTo::OnDestroy(bool bInOwnerFinished)
{
    // Both are read before ResetObservers, which clears the pointer that IsMoveRunning depends on.
    UPathFollowingComponent* Following = ObservedPathFollowing.Get();
    const bool bRunning = IsMoveRunning();
    ResetObservers();
    ResetTimers();
    // Only a task that never reached FinishMoveTask becomes Aborted here.
    if (!bFinishing)
    {
        MoveResult = FPathFollowingResult(EPathFollowingResult::Aborted, FPathFollowingResultFlags::None);
    }
    if (bRunning && Following)
    {
        // The subscription is already removed, so the end of this aborted move does not come back
        // to OnRequestFinished. Passing the id limits the abort to the task's own move.
        Following->AbortMove(*this, FPathFollowingResultFlags::OwnerFinished, MoveRequestID);
    }
    AAIController* Controller = GetAIController();
    UBrainComponent* Brain = Controller ? Controller->GetBrainComponent() : nullptr;
    // The controller is held weakly, so it or its brain may be missing by now; a brain that
    // something else has already resumed is not resumed twice.
    if (bPausedBrain && Brain && Brain->IsPaused())
    {
        Brain->ResumeLogic(LockReason);
    }
    bPausedBrain = false;
    UAITask::OnDestroy(bInOwnerFinished);
}
