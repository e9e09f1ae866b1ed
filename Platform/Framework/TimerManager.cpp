/*
 * Holds timers in a vector, reached through handles that carry an id, and fires those that are due
 * against a clock that only Tick advances. Timers may be set and cleared from inside callbacks:
 * while bTicking is set, removal only marks a timer, and Tick erases the marked ones at its end,
 * so its indexes hold. During a call the timer's delegate sits in FiringDelegate, not in the
 * timer.
 */
#include "Framework/TimerManager.h"

#include <algorithm>

FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle)
{
    if (!Handle.IsValid())
    {
        return nullptr;
    }
    for (FTimer& Timer : Timers)
    {
        // A marked timer counts as gone at once, even though it is still in the vector.
        if (Timer.Id == Handle.Id && !Timer.bRemoved)
        {
            return &Timer;
        }
    }
    return nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle) const
{
    return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, FTimerDelegate Delegate, float Rate, bool bLoop, float FirstDelay)
{
    // The old timer goes first, so a call refused for its rate or an unbound delegate still
    // cancels it and leaves the handle invalid.
    ClearTimer(InOutHandle);
    if (Rate <= 0.0f || !Delegate.IsBound())
    {
        return;
    }
    FTimer Timer;
    Timer.Id = NextId++;
    Timer.Delegate = std::move(Delegate);
    Timer.Rate = Rate;
    Timer.bLoop = bLoop;
    // A first delay of 0 is due at the next Tick; a negative one means the normal rate.
    Timer.ExpireTime = Now + (FirstDelay >= 0.0f ? FirstDelay : Rate);
    Timers.push_back(std::move(Timer));
    InOutHandle.Id = Timers.back().Id;
}

FTimerHandle FTimerManager::SetTimerForNextTick(FTimerDelegate Delegate)
{
    FTimerHandle Handle;
    if (!Delegate.IsBound())
    {
        return Handle;
    }
    FTimer Timer;
    Timer.Id = NextId++;
    Timer.Delegate = std::move(Delegate);
    Timer.bNextTick = true;
    // Already due, so the next Tick fires it even with a time step of 0. Set from a callback, it
    // lies beyond the Count of the running Tick and waits for the following one.
    Timer.ExpireTime = Now;
    Timers.push_back(std::move(Timer));
    Handle.Id = Timers.back().Id;
    return Handle;
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (FTimer* Timer = Find(InOutHandle))
    {
        Timer->bRemoved = true;
        if (!bTicking)
        {
            std::erase_if(Timers, [](const FTimer& T) { return T.bRemoved; });
        }
    }
    // Reset even when no timer was found, so a stale handle becomes invalid too.
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
    if (!Object)
    {
        return;
    }
    for (FTimer& Timer : Timers)
    {
        // The firing timer's own delegate is empty during the call, so its binding must be looked
        // up in FiringDelegate; otherwise an object clearing its timers from its own callback
        // would miss that one.
        const FTimerDelegate& Delegate = Timer.Id == CurrentlyFiring ? FiringDelegate : Timer.Delegate;
        if (Delegate.IsBoundToObject(Object))
        {
            Timer.bRemoved = true;
        }
    }
    if (!bTicking)
    {
        std::erase_if(Timers, [](const FTimer& T) { return T.bRemoved; });
    }
}

void FTimerManager::PauseTimer(const FTimerHandle& Handle)
{
    // A second pause is ignored, as the clock runs on and would shrink the stored remainder. A
    // timer due at 10 and paused at 7 keeps 3; unpaused at 20, it is due at 23.
    if (FTimer* Timer = Find(Handle); Timer && !Timer->bPaused)
    {
        Timer->bPaused = true;
        Timer->PausedRemaining = Timer->ExpireTime - Now;
    }
}

void FTimerManager::UnPauseTimer(const FTimerHandle& Handle)
{
    if (FTimer* Timer = Find(Handle); Timer && Timer->bPaused)
    {
        Timer->bPaused = false;
        Timer->ExpireTime = Now + Timer->PausedRemaining;
    }
}

bool FTimerManager::TimerExists(const FTimerHandle& Handle) const { return Find(Handle) != nullptr; }

bool FTimerManager::IsTimerActive(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    return Timer && !Timer->bPaused;
}

bool FTimerManager::IsTimerPaused(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    return Timer && Timer->bPaused;
}

float FTimerManager::GetTimerRemaining(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    if (!Timer)
    {
        return -1.0f;
    }
    return float(Timer->bPaused ? Timer->PausedRemaining : Timer->ExpireTime - Now);
}

float FTimerManager::GetTimerElapsed(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    if (!Timer)
    {
        return -1.0f;
    }
    // A timer with a rate of 5 and 2 seconds left gives 3.
    return Timer->Rate - GetTimerRemaining(Handle);
}

float FTimerManager::GetTimerRate(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Find(Handle);
    return Timer ? Timer->Rate : -1.0f;
}

int32 FTimerManager::NumTimers() const
{
    return int32(std::count_if(Timers.begin(), Timers.end(), [](const FTimer& T) { return !T.bRemoved; }));
}

void FTimerManager::Tick(float DeltaSeconds)
{
    // A Tick called from a callback does nothing; it would overwrite the delegate being run.
    if (bTicking)
    {
        return;
    }
    bTicking = true;
    Now += DeltaSeconds;
    // Timers added while firing wait for the next tick: only those that exist now are considered.
    const size_t Count = Timers.size();
    while (true)
    {
        // Fire in expiry order; ties keep creation order.
        size_t Best = Count;
        // The list is searched again after each firing, because a callback may clear, pause or
        // unpause other timers and a looping timer may be due again.
        for (size_t I = 0; I < Count && I < Timers.size(); ++I)
        {
            const FTimer& T = Timers[I];
            if (T.bRemoved || T.bPaused || T.ExpireTime > Now)
            {
                continue;
            }
            if (Best == Count || T.ExpireTime < Timers[Best].ExpireTime)
            {
                Best = I;
            }
        }
        if (Best == Count)
        {
            break;
        }
        FTimer& Timer = Timers[Best];
        const uint64 Id = Timer.Id;
        // Moved out for the call and back afterwards, not copied (a copy of a bound delegate allocates): the call
        // may add timers, which moves this one, or clear it.
        FiringDelegate = std::move(Timer.Delegate);
        // A moved-from delegate need not be empty; unbinding makes the IsBound test after the call
        // reliable.
        Timer.Delegate.Unbind();
        const bool bLoops = Timer.bLoop && !Timer.bNextTick;
        if (bLoops)
        {
            // Moved on from its own due time, not from now, so a long frame is caught up: with a
            // rate of 0.25 and a first step of 1.0, it fires four times in this Tick.
            Timer.ExpireTime += Timer.Rate;
        }
        else
        {
            // Marked before the call, so inside its callback a one-shot timer no longer exists and
            // its handle can be set anew.
            Timer.bRemoved = true;
        }
        // A timer whose delegate is not bound ends here, even a looping one.
        if (!FiringDelegate.IsBound())
        {
            Timer.bRemoved = true;
            FiringDelegate.Unbind();
            continue;
        }
        CurrentlyFiring = Id;
        FiringDelegate.Execute();
        CurrentlyFiring = 0;
        FTimerHandle Handle;
        Handle.Id = Id;
        // Found again by id, because timers added by the call may have reallocated the vector and
        // left the Timer reference dangling. If the callback cleared the timer, nothing is found
        // and the delegate is dropped below.
        if (FTimer* Still = bLoops ? Find(Handle) : nullptr; Still && !Still->Delegate.IsBound())
        {
            Still->Delegate = std::move(FiringDelegate);
        }
        FiringDelegate.Unbind();
    }
    bTicking = false;
    std::erase_if(Timers, [](const FTimer& T) { return T.bRemoved; });
}
