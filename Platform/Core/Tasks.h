#pragma once
// Work off the game thread, and completions delivered back to it.
//
// FTasks::Launch runs a function on a worker thread; its handle can be waited on. The game-thread queue
// holds completions that must run on the game thread on a later frame: the frame loop drains it once per
// frame, and what is queued while it drains waits for the next frame.
#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <vector>

class FTaskHandle
{
public:
    FTaskHandle() = default;
    bool IsValid() const { return State != nullptr; }
    bool IsCompleted() const;
    // Blocks until the task has run (returns at once for an empty handle).
    void Wait() const;
    // Runs the task on this thread when no worker has started it yet, else waits for it: a thread with nothing else
    // to do while it waits does the work itself.
    void WaitRunningIfNotStarted() const;

private:
    friend struct FTasks;
    struct FState;
    std::shared_ptr<FState> State;
};

struct FTasks
{
    static FTaskHandle Launch(std::function<void()> Work);
    // Launches several at once (one handle each, in order, appended to OutHandles): one hand-over to the workers
    // rather than one per task.
    static void LaunchAll(std::vector<std::function<void()>>& Works, std::vector<FTaskHandle>& OutHandles);
    // Number of worker threads (at least one).
    static int32 NumWorkers();
    // Blocks until every launched task has run, including the tasks those launch. Never from a task.
    static void WaitUntilIdle();

private:
    // Gives the handle its state and wraps the work so that it completes the handle.
    static std::function<void()> Completing(FTaskHandle& Handle, std::function<void()> Work);
};

namespace FGameThreadQueue
{
// Queues a function for the game thread's next drain. Any thread may call it.
void Enqueue(std::function<void()> Work);
// Runs what was queued before this call; answers how many ran. Game thread only.
int32 Drain();
int32 NumPending();
// The thread that drains the queue; set by the frame loop (and the first drain).
bool IsInGameThread();
void SetGameThread();
} // namespace FGameThreadQueue
