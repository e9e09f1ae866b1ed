#pragma once
// A road follower's steering bookkeeping on the game thread: the last accepted result, the task in flight with
// its result block, the agent query's schedule and the neighbour list.
//
//   idle --Launch--> pending --Consume (result ready)--> idle
//                       \-----Cancel-------------------> idle   (the task runs on into a block nobody reads)
//
// Threads: Launch copies the snapshot into the task, which reads nothing else but the road graph (under the graph
// lock) and writes only its own block, then sets the block's ready flag. Consume polls that flag and never waits: a
// result not ready yet is taken on a later tick (the executable's frames wait for their tasks, so its runs repeat
// themselves). End of play releases the handles without waiting; a task still running keeps its block
// alive itself.
#include "Core/InlineArray.h"
#include "Core/Tasks.h"
#include "GraphFollowing/OstraRoadsFollowState.h"
#include "OstraRoadsAgentSubsystem.h"

#include <atomic>
#include <memory>

// The result one task writes; the task and the follower each hold it.
struct FOstraRoadsSteeringResultBlock
{
    std::atomic<uint8> bReady{0};
    FOstraRoadsFollowResult Result;
};

struct FOstraRoadsSteeringState
{
    FOstraRoadsSteeringState() = default;
    FOstraRoadsSteeringState(const FOstraRoadsSteeringState&) = delete;
    FOstraRoadsSteeringState& operator=(const FOstraRoadsSteeringState&) = delete;

    // The last accepted result; its acceleration is integrated until a new one is accepted.
    FOstraRoadsFollowResult Result;
    bool bStepPending = false;
    int32 RequestCounter = 1;
    // Raised by every cancel: results of older serials are dropped.
    int32 Serial = 1;
    std::shared_ptr<FOstraRoadsSteeringResultBlock> Block;
    FTaskHandle CurrentTask;
    // Tasks cancelled while they ran, kept only to be released.
    TInlineArray<FTaskHandle, 4> OlderTasks;

    // Game time of the next agent query; -1 before the first road tick.
    double NextQueryTime = -1.0;
    float QueryIntervalFar = 0.3f;
    float QueryIntervalNear = 0.1f;
    FOstraRoadsNearbyAgents NearbyAgents;
    TInlineArray<FOstraRoadsSteeringNeighbour, 16> Neighbours;

    // Starts the steering task on the snapshot (its RequestNumber and Serial are set here); nothing while a step
    // is pending.
    void Launch(FOstraRoadsFollowState State);
    // Takes the pending task's result: accepted into Result when it is valid, the follower still has a path and
    // the result's serial and segment are the current ones. True when a result was accepted.
    bool Consume(bool bHasPath, int32 SegmentStartIndex);
    // The task in flight, if any, is forgotten; its result will never be read.
    void Cancel();
    // End of play: every handle and the block released, without waiting.
    void ReleaseTasks();

    // Whether the agent query is due at Now; the first call schedules it QueryStagger (0 to 1, the pawn's share)
    // of the far interval ahead, so that followers spread their queries over the frames.
    bool IsAgentQueryDue(double Now, float QueryStagger);
    // After a due query: the next one an interval on, past Now; the near interval when the player is close or the
    // query found agents.
    void ScheduleNextAgentQuery(double Now, bool bNear);

private:
    void PruneTasks();
};

namespace OstraRoads
{
// Enters the avoiding state when the avoidance force reaches StartThreshold and leaves it at StopThreshold or
// below; +1 when it was entered, -1 when left, 0 otherwise.
int32 UpdateAvoidingState(bool& bAvoiding, double AvoidanceForce, float StartThreshold, float StopThreshold);
} // namespace OstraRoads
