#pragma once
// A move-to task that finds its path on the navigation system's workers instead of the game thread: PerformMove
// starts the query and returns; the answer, delivered on the game thread on a later frame, starts the move on the
// path following as the engine's task would after a synchronous search. A request without path finding, or one that
// goes on from the previous path, is the engine's synchronous move.
//
//   idle ── PerformMove ──► querying (AsyncQueryId set) ── answer ──► moving (as the engine's task) ──► finished
//     ▲                          │ a new PerformMove, OnDestroy or a failure cancels: QuerySequence moves on, so
//     └──────────────────────────┘ an answer still on its way carries an old sequence and is dropped
//
// Answers are matched by query id and sequence, never by path, so cancelling needs no lock. Every failure ends the
// task Invalid after an immediately finished request on the path following, so that its listeners see the move end.
// Game thread only.
#include "AI/Tasks/AITask_MoveTo.h"
#include "Core/Name.h"
#include "Navigation/NavigationTypes.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class ANavigationData;
class APawn;
class UNavigationSystemV1;
struct FNavigationPath;

class UVantrelAITask_AsyncMoveTo : public UAITask_MoveTo
{
    QS_CLASS(UVantrelAITask_AsyncMoveTo, UAITask_MoveTo)
public:
    // The name the query carries into the path finder's statistics ("BehaviorTree\Tree\Node" from the tree's node).
    FName RequesterName;

    // The running query's id; 0 while none runs.
    uint32 GetAsyncQueryId() const { return AsyncQueryId; }
    // Counts the queries started and cancelled.
    int32 GetQuerySequence() const { return QuerySequence; }

    // Largest coordinate a goal location may reach (exclusive), the largest finite single-precision value.
    static constexpr double MaxGoalCoordinate = 3.4028234663852886e38;

protected:
    void PerformMove() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    // The query's answer, with what was current when the query started.
    void OnAsyncPathFound(uint32 QueryId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path, FAIRequestID RequestAtQuery,
                          int32 SequenceAtQuery, TWeakObjectPtr<APawn> PawnAtQuery);
    void CancelPendingQuery();
    // Cancels, finishes an immediate Invalid request on the path following (when there is one) and ends the task.
    void FailMove();
    // Ends the task with the result, its move id invalid (the answer came for a move that is over).
    void FinishWithoutMove(EPathFollowingResult Result);

    TWeakObjectPtr<UNavigationSystemV1> NavigationSystem;
    TWeakObjectPtr<ANavigationData> NavigationData;
    uint32 AsyncQueryId = 0;
    int32 QuerySequence = 0;
};
