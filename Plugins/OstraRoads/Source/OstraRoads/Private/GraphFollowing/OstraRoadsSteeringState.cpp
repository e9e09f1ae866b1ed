/*
 * Hands one steering step at a time to a worker task and takes its result on a later tick. Launch
 * starts a step, Consume polls for it and Cancel abandons it; the serial and segment index tell a
 * current result from an outdated one. The remaining functions space out neighbour queries and
 * track when avoidance starts and stops.
 */
#include "GraphFollowing/OstraRoadsSteeringState.h"

// Moves an unfinished current task to the older ones and drops handles of completed tasks, leaving
// CurrentTask free for the next launch.
void FOstraRoadsSteeringState::PruneTasks()
{
    TInlineArray<FTaskHandle, 4> Running;
    for (const FTaskHandle& Task : OlderTasks)
    {
        if (!Task.IsCompleted())
            Running.Add(Task);
    }
    OlderTasks = Running;
    if (CurrentTask.IsValid())
    {
        if (!CurrentTask.IsCompleted())
            OlderTasks.Add(CurrentTask);
        CurrentTask = FTaskHandle();
    }
}

void FOstraRoadsSteeringState::Launch(FOstraRoadsFollowState State)
{
    if (bStepPending)
        return;
    State.RequestNumber = RequestCounter++;
    State.Serial = Serial;
    bStepPending = true;
    PruneTasks();
    // A new block for each launch: an abandoned task still writes into its own block, which its
    // lambda keeps alive, and not into a later step's.
    Block = std::make_shared<FOstraRoadsSteeringResultBlock>();
    CurrentTask = FTasks::Launch([Target = Block, Input = std::make_shared<const FOstraRoadsFollowState>(std::move(State))] {
        Target->Result = OstraRoads::ComputeSteering(*Input);
        Target->bReady.store(1, std::memory_order_release);
    });
}

bool FOstraRoadsSteeringState::Consume(bool bHasPath, int32 SegmentStartIndex)
{
    if (!bStepPending || !Block)
        return false;
    // Polled, never waited for: a result not ready yet is taken on a later tick (a run that must repeat itself makes
    // its frames wait for their tasks instead).
    if (!Block->bReady.load(std::memory_order_acquire))
        return false;
    const FOstraRoadsFollowResult Arrived = Block->Result;
    bStepPending = false;
    Block.reset();
    // The pending flag is cleared before this check, so a rejected result does not block the next
    // Launch.
    if (!Arrived.bValid || !bHasPath || Arrived.Serial != Serial || Arrived.SegmentIndex != SegmentStartIndex)
        return false;
    Result = Arrived;
    return true;
}

void FOstraRoadsSteeringState::Cancel()
{
    ++Serial;
    bStepPending = false;
    Block.reset();
    PruneTasks();
}

void FOstraRoadsSteeringState::ReleaseTasks()
{
    bStepPending = false;
    Block.reset();
    CurrentTask = FTaskHandle();
    OlderTasks.Empty();
}

bool FOstraRoadsSteeringState::IsAgentQueryDue(double Now, float QueryStagger)
{
    // A negative time means not scheduled yet; the stagger delays the first query by a fraction of
    // the far interval.
    if (NextQueryTime < 0.0)
        NextQueryTime = Now + double(QueryStagger) * double(QueryIntervalFar);
    return Now >= NextQueryTime;
}

void FOstraRoadsSteeringState::ScheduleNextAgentQuery(double Now, bool bNear)
{
    const double Interval = bNear ? QueryIntervalNear : QueryIntervalFar;
    if (!(Interval > 0.0))
    {
        NextQueryTime = Now;
        return;
    }
    // Adding whole intervals keeps the agent's staggered phase even after a long gap.
    while (NextQueryTime <= Now)
        NextQueryTime += Interval;
}

// Returns the change in the number of avoiding agents. With a stop threshold below the start
// threshold, forces between them leave the state alone.
int32 OstraRoads::UpdateAvoidingState(bool& bAvoiding, double AvoidanceForce, float StartThreshold, float StopThreshold)
{
    if (bAvoiding && AvoidanceForce <= double(StopThreshold))
    {
        bAvoiding = false;
        return -1;
    }
    if (!bAvoiding && AvoidanceForce >= double(StartThreshold))
    {
        bAvoiding = true;
        return 1;
    }
    return 0;
}
