#include "Core/Tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct FTaskHandle::FState
{
    std::mutex Mutex;
    std::condition_variable Done;
    bool bCompleted = false;
    // Whoever claims the task first runs it: a worker, or a waiter that found it not yet started.
    std::atomic<bool> bClaimed{false};
    std::function<void()> Work;

    void RunIfUnclaimed()
    {
        if (bClaimed.exchange(true))
        {
            return;
        }
        Work();
        Work = nullptr;
        {
            std::lock_guard Lock(Mutex);
            bCompleted = true;
        }
        Done.notify_all();
    }
};

bool FTaskHandle::IsCompleted() const
{
    if (!State)
    {
        return true;
    }
    std::lock_guard Lock(State->Mutex);
    return State->bCompleted;
}

void FTaskHandle::WaitRunningIfNotStarted() const
{
    if (State)
    {
        State->RunIfUnclaimed();
    }
    Wait();
}

void FTaskHandle::Wait() const
{
    if (!State)
    {
        return;
    }
    std::unique_lock Lock(State->Mutex);
    State->Done.wait(Lock, [this] { return State->bCompleted; });
}

namespace
{
class FWorkerPool
{
public:
    FWorkerPool()
    {
        const int32 Count = std::max(1, std::min(int32(std::thread::hardware_concurrency()) - 1, 8));
        for (int32 I = 0; I < Count; ++I)
        {
            Threads.emplace_back([this] { Run(); });
        }
    }
    ~FWorkerPool()
    {
        {
            std::lock_guard Lock(Mutex);
            bStopping = true;
        }
        Wake.notify_all();
        for (std::thread& Thread : Threads)
        {
            Thread.join();
        }
    }

    void Push(std::function<void()> Work)
    {
        {
            std::lock_guard Lock(Mutex);
            Queue.push_back(std::move(Work));
            ++Outstanding;
        }
        Wake.notify_one();
    }

    void PushAll(std::vector<std::function<void()>>& Works)
    {
        {
            std::lock_guard Lock(Mutex);
            for (std::function<void()>& Work : Works)
                Queue.push_back(std::move(Work));
            Outstanding += int32(Works.size());
        }
        // A batch wakes every worker at once, in one call (woken one after another, the last would start late and
        // leave the launching thread to run the batch itself); a worker takes the next task without waiting.
        if (Works.size() > 1)
            Wake.notify_all();
        else if (!Works.empty())
            Wake.notify_one();
    }

    void WaitUntilIdle()
    {
        std::unique_lock Lock(Mutex);
        Idle.wait(Lock, [this] { return Outstanding == 0; });
    }

    int32 Num() const { return int32(Threads.size()); }

private:
    void Run()
    {
        while (true)
        {
            std::function<void()> Work;
            {
                std::unique_lock Lock(Mutex);
                Wake.wait(Lock, [this] { return bStopping || !Queue.empty(); });
                if (Queue.empty())
                {
                    return;
                }
                Work = std::move(Queue.front());
                Queue.pop_front();
            }
            Work();
            // A task launched by this one was counted before this one is uncounted.
            std::lock_guard Lock(Mutex);
            if (--Outstanding == 0)
            {
                Idle.notify_all();
            }
        }
    }

    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Idle;
    int32 Outstanding = 0;
    std::deque<std::function<void()>> Queue;
    std::vector<std::thread> Threads;
    bool bStopping = false;
};

FWorkerPool& Pool()
{
    static FWorkerPool Instance;
    return Instance;
}

struct FGameQueue
{
    std::mutex Mutex;
    std::vector<std::function<void()>> Pending;
    std::thread::id GameThread;
    bool bGameThreadSet = false;
};

FGameQueue& GameQueue()
{
    static FGameQueue* Instance = new FGameQueue;
    return *Instance;
}
} // namespace

std::function<void()> FTasks::Completing(FTaskHandle& Handle, std::function<void()> Work)
{
    Handle.State = std::make_shared<FTaskHandle::FState>();
    Handle.State->Work = std::move(Work);
    return [State = Handle.State] { State->RunIfUnclaimed(); };
}

FTaskHandle FTasks::Launch(std::function<void()> Work)
{
    FTaskHandle Handle;
    Pool().Push(Completing(Handle, std::move(Work)));
    return Handle;
}

void FTasks::LaunchAll(std::vector<std::function<void()>>& Works, std::vector<FTaskHandle>& OutHandles)
{
    for (std::function<void()>& Work : Works)
    {
        FTaskHandle Handle;
        Work = Completing(Handle, std::move(Work));
        OutHandles.push_back(std::move(Handle));
    }
    Pool().PushAll(Works);
    Works.clear();
}

int32 FTasks::NumWorkers() { return Pool().Num(); }

void FTasks::WaitUntilIdle() { Pool().WaitUntilIdle(); }

void FGameThreadQueue::Enqueue(std::function<void()> Work)
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    Q.Pending.push_back(std::move(Work));
}

int32 FGameThreadQueue::Drain()
{
    FGameQueue& Q = GameQueue();
    std::vector<std::function<void()>> Batch;
    {
        std::lock_guard Lock(Q.Mutex);
        if (!Q.bGameThreadSet)
        {
            Q.GameThread = std::this_thread::get_id();
            Q.bGameThreadSet = true;
        }
        Batch.swap(Q.Pending);
    }
    for (auto& Work : Batch)
    {
        Work();
    }
    return int32(Batch.size());
}

int32 FGameThreadQueue::NumPending()
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    return int32(Q.Pending.size());
}

bool FGameThreadQueue::IsInGameThread()
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    return !Q.bGameThreadSet || Q.GameThread == std::this_thread::get_id();
}

void FGameThreadQueue::SetGameThread()
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    Q.GameThread = std::this_thread::get_id();
    Q.bGameThreadSet = true;
}
