/*
 * Walks a pawn along a spline as a chain of separate moves. MoveRequest holds the goal of the
 * current stretch; when that stretch ends, OnRequestFinished works out the next goal and the next
 * move starts one tick later through a timer. The task finishes once the stretch that just ended
 * was already aimed at the spline's end. From activation to destruction it also holds an animation
 * tick request on pawns that support one.
 */
#include "AITask_FollowSpline.h"

#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Framework/Pawn.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelVisAnimTickTarget.h"

QS_IMPLEMENT_CLASS(UAITask_FollowSpline, "VantrelAI", [](auto& C) {
    QS_PROPERTY(C, FollowedSpline);
    QS_PROPERTY(C, CharacterToKeepVisAnimTick);
})

const FName UAITask_FollowSpline::AnimTickRequester("UBTTask_FollowSplinePath");

namespace
{
// cm the look-ahead grows by while the path following counts the goal as reached already.
constexpr float GoalReachedLookAheadStep = 100.0f;
// cm within which two goals are the same place.
constexpr double SameGoalTolerance = 1.0;
} // namespace

// Writes the next goal into MoveRequest. A move to an intermediate goal that already counts as
// reached would get the pawn nowhere, so the look-ahead grows by 0, 100, 200 cm and so on until a
// goal is not yet reached, the end is returned or there is no goal. On NoGoal the request keeps
// whatever goal it had last.
EFollowSplineGoalResult UAITask_FollowSpline::UpdateSplineGoal()
{
    const USplineComponent* Spline = FollowedSpline.Get();
    AAIController* Controller = GetAIController();
    if (!Spline)
    {
        LastGoalResult = EFollowSplineGoalResult::NoGoal;
        return LastGoalResult;
    }
    const UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    float ExtraDistance = 0.0f;
    while (true)
    {
        FVector Goal;
        LastGoalResult = VantrelAI::ComputeFollowSplineGoal(Controller, Spline, bMoveBackwards, Goal, ExtraDistance);
        if (LastGoalResult == EFollowSplineGoalResult::NoGoal)
        {
            return LastGoalResult;
        }
        MoveRequest.SetGoalLocation(Goal);
        if (LastGoalResult != EFollowSplineGoalResult::Intermediate || !Following || !Following->HasReached(MoveRequest))
        {
            return LastGoalResult;
        }
        ExtraDistance += GoalReachedLookAheadStep;
    }
}

void UAITask_FollowSpline::Activate()
{
    AAIController* Controller = GetAIController();
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (auto* Target = Cast<IVantrelVisAnimTickTarget>(Pawn))
    {
        Target->RequestVisAnimTick(AnimTickRequester, EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered);
        // Remembered so that OnDestroy releases this pawn, even if the controller has another one
        // by then.
        CharacterToKeepVisAnimTick = Pawn;
    }
    Super::Activate();
}

void UAITask_FollowSpline::OnDestroy(bool bInOwnerFinished)
{
    if (NextStretchTimer.IsValid())
    {
        if (const AAIController* Controller = GetAIController(); Controller && Controller->GetWorld())
        {
            Controller->GetWorld()->GetTimerManager().ClearTimer(NextStretchTimer);
        }
    }
    Super::OnDestroy(bInOwnerFinished);
    if (auto* Target = Cast<IVantrelVisAnimTickTarget>(CharacterToKeepVisAnimTick.Get()))
    {
        Target->ResetVisAnimTick(AnimTickRequester);
    }
    CharacterToKeepVisAnimTick.Reset();
}

void UAITask_FollowSpline::PerformMove()
{
    // A request that is already valid is used as it is. The second check is needed because
    // UpdateSplineGoal can set a goal and then return NoGoal at a longer look-ahead. If there is
    // still nothing to walk to, the task stays alive and tries again next tick.
    if (!MoveRequest.IsValid() && UpdateSplineGoal() == EFollowSplineGoalResult::NoGoal && !MoveRequest.IsValid())
    {
        ResetObservers();
        ResetTimers();
        ScheduleNextStretch();
        return;
    }
    Super::PerformMove();
}

void UAITask_FollowSpline::OnRequestFinished(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    if (RequestID != MoveRequestID || IsFinished())
    {
        return;
    }
    // Replaced by a new move: the new one is the task's to hear.
    if (Result.HasFlag(FPathFollowingResultFlags::UserAbort) && Result.HasFlag(FPathFollowingResultFlags::NewRequest))
    {
        return;
    }
    MoveRequestID = FAIRequestID();
    // Copied before UpdateSplineGoal overwrites it. If this stretch stopped 300 cm before the end,
    // the distance is 300 and the walk goes on; after the last stretch both goals are the end, the
    // distance is 0 and the task finishes.
    const FVector StretchGoal = MoveRequest.GetGoalLocation();
    // A stretch that ends short of the end goes on to the end; only the stretch to the end finishes the walk.
    if (UpdateSplineGoal() == EFollowSplineGoalResult::EndReached && FVector::Dist(StretchGoal, MoveRequest.GetGoalLocation()) <= SameGoalTolerance)
    {
        FinishMoveTask(Result);
        return;
    }
    ScheduleNextStretch();
}

void UAITask_FollowSpline::ScheduleNextStretch()
{
    AAIController* Controller = GetAIController();
    UWorld* World = Controller ? Controller->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    NextStretchTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
        // Cleared before the move, since PerformMove may schedule another stretch; clearing it
        // afterwards would lose the new handle and OnDestroy could not cancel that timer.
        NextStretchTimer = FTimerHandle();
        ConditionalPerformMove();
    }));
}
