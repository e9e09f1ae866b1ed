#pragma once
// Walks the controller's pawn along a spline stretch by stretch: each stretch is a move (the engine's, synchronous)
// to the spline's goal one look-ahead step beyond the pawn (ComputeFollowSplineGoal); when a stretch ends the next
// goal is computed from where the pawn stands and the next stretch starts on the next tick.
//
//   Activate ──► moving a stretch ── finished ──► goal update ── Intermediate / NoGoal ──► next tick: next stretch
//                     ▲                                 │ EndReached, and the stretch that ended went to the end
//                     └─────────────────────────────────┘                   ──► finished with the stretch's result
//
// A stretch that fails is retried towards a goal computed afresh. A goal update that finds no goal keeps the goal
// it had (the stretch repeats until the spline gives one again); a task that never had a goal waits without moving
// and asks again every tick. A humanoid pawn's animation keeps ticking montages while unseen from Activate to
// OnDestroy. Game thread only.
#include "AI/Tasks/AITask_MoveTo.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "VantrelFollowSplineTypes.h"

class APawn;
class USplineComponent;

class UAITask_FollowSpline : public UAITask_MoveTo
{
    QS_CLASS(UAITask_FollowSpline, UAITask_MoveTo)
public:
    // The spline to follow.
    TWeakObjectPtr<USplineComponent> FollowedSpline;
    // The pawn whose animation tick the task raised; cleared when the task withdraws it.
    TWeakObjectPtr<APawn> CharacterToKeepVisAnimTick;
    // Walk from the pawn's point of the spline towards its start.
    bool bMoveBackwards = false;
    // The result of the last goal computation.
    EFollowSplineGoalResult LastGoalResult = EFollowSplineGoalResult::NoGoal;

    // The requester under which the pawn's animation tick is raised.
    static const FName AnimTickRequester;

    // Computes the next goal from the pawn's position into the move request (NoGoal: the request keeps its goal),
    // looking 100 cm farther each time the path following counts an intermediate goal as reached already.
    EFollowSplineGoalResult UpdateSplineGoal();

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;
    // Without a goal yet, computes one; still none: waits for the next tick instead of moving.
    void PerformMove() override;
    void OnRequestFinished(FAIRequestID RequestID, const FPathFollowingResult& Result) override;

private:
    void ScheduleNextStretch();

    FTimerHandle NextStretchTimer;
};
