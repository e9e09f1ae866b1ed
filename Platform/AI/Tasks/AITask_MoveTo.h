#pragma once
// Moves the controller's pawn to a goal as a gameplay task. Activation performs the move through the controller
// (query, path, request), whose path following re-paths a goal actor gone farther than its tether (100 cm) and a
// path that the navigation under it invalidated; the task finishes with the move's result once the path following
// reports the end of its move, and ends the move Aborted when it is destroyed first.
//
//   AwaitingActivation ── Activate ──► ConditionalPerformMove ── path following locked ──► retried next tick
//                                              │
//                                         PerformMove ── Failed ──► OnRequestFailed, finished Invalid
//                                              │ accepted (or already at the goal: Success, AlreadyAtGoal, next tick)
//                                       OnRequestFinished (its id) ──► FinishMoveTask(result) ──► OnMoveFinished
//
// Game thread only.
#include "AI/AITypes.h"
#include "AI/Tasks/AITask.h"
#include "Core/Delegate.h"

class UPathFollowingComponent;

class UAITask_MoveTo : public UAITask
{
    QS_CLASS(UAITask_MoveTo, UAITask)
public:
    UAITask_MoveTo();

    // A task that walks the controller's pawn to the goal actor (when given) or location, activated at once;
    // null with a log line without a controller. With bLockAILogic the controller's running brain is paused until
    // the task ends.
    static UAITask_MoveTo* AIMoveTo(AAIController* Controller, const FVector& GoalLocation, AActor* GoalActor = nullptr, float AcceptanceRadius = -1.0f,
                                    bool bStopOnOverlap = true, bool bAcceptPartialPath = true, bool bUsePathfinding = true, bool bProjectGoalOnNavigation = true,
                                    bool bLockAILogic = true);
    // The task's controller and move; a task that runs takes a new move at its next ConditionalPerformMove.
    void SetUp(AAIController& Controller, const FAIMoveRequest& InMoveRequest);

    // Performs the move now, or on the next tick while the path following is locked.
    void ConditionalPerformMove();
    // Lets go of the path following's move ends.
    void ResetObservers();
    // Drops a retry waiting for the next tick.
    void ResetTimers();

    const FAIMoveRequest& GetMoveRequest() const { return MoveRequest; }
    FAIRequestID GetMoveRequestID() const { return MoveRequestID; }
    // Invalid until the task finished; Aborted for a task destroyed before its move ended.
    EPathFollowingResult GetMoveResult() const { return MoveResult.Code; }
    // The finish's detail (AlreadyAtGoal for a goal reached before the move began).
    const FPathFollowingResult& GetMoveFinish() const { return MoveResult; }
    bool WasMoveSuccessful() const { return MoveResult.IsSuccess(); }

    // (the result, the controller) once the task finished its move; not for a task destroyed first.
    TMulticastDelegate<void(EPathFollowingResult, AAIController*)> OnMoveFinished;
    // The controller refused the move (the task then finishes Invalid).
    TMulticastDelegate<void()> OnRequestFailed;

    void TickTask(float DeltaTime) override;

protected:
    void Activate() override;
    // Ends the move while it runs (Aborted, under its id) and resumes a brain the task paused.
    void OnDestroy(bool bInOwnerFinished) override;
    // Asks the controller for the move: observers and timers start afresh.
    virtual void PerformMove();
    // The path following's end of a move; the task's own move finishes the task (another request replacing it:
    // Aborted).
    virtual void OnRequestFinished(FAIRequestID RequestID, const FPathFollowingResult& Result);
    // Tells OnMoveFinished the result, then ends the task.
    void FinishMoveTask(const FPathFollowingResult& Result);
    // Hears the path following's end of the task's move (MoveRequestID), as after an accepted request.
    void ObserveMove(UPathFollowingComponent& Following);

    FAIMoveRequest MoveRequest;
    FAIRequestID MoveRequestID;
    FPathFollowingResult MoveResult;
    bool bLockAILogic = false;

private:
    UPathFollowingComponent* GetPathFollowing() const;
    // Whether the path following still runs the task's move.
    bool IsMoveRunning() const;

    TWeakObjectPtr<UPathFollowingComponent> ObservedPathFollowing;
    FDelegateHandle PathFinishHandle;
    bool bRetryOnNextTick = false;
    bool bPausedBrain = false;
    bool bFinishing = false;
};
