#pragma once
// Timers: one-shot and looping callbacks after a delay in the owner's time.
//
// Setting a timer with the handle of a timer that is still pending replaces it. A world's timers run on the
// world's dilated time and stop while the game is paused; an unpausable timer manager is ticked by its owner.
// A timer bound to an object stops when the object is destroyed.
#include "Core/Delegate.h"

#include <vector>

class UObject;

class FTimerHandle
{
public:
    bool IsValid() const { return Id != 0; }
    void Invalidate() { Id = 0; }
    bool operator==(const FTimerHandle& Other) const { return Id == Other.Id; }
    bool operator!=(const FTimerHandle& Other) const { return Id != Other.Id; }

private:
    friend class FTimerManager;
    uint64 Id = 0;
};

using FTimerDelegate = TDelegate<void()>;

class FTimerManager
{
public:
    FTimerManager() = default;
    QS_NONCOPYABLE(FTimerManager)

    // Starts (or restarts, for a pending handle) a timer firing after FirstDelay (Rate when negative), then every
    // Rate seconds when looping. A Rate of 0 or less clears the timer instead.
    void SetTimer(FTimerHandle& InOutHandle, FTimerDelegate Delegate, float Rate, bool bLoop, float FirstDelay = -1.0f);
    template <typename T, typename M>
    void SetTimer(FTimerHandle& InOutHandle, T* Object, M Method, float Rate, bool bLoop = false, float FirstDelay = -1.0f)
    {
        SetTimer(InOutHandle, FTimerDelegate::CreateUObject(Object, Method), Rate, bLoop, FirstDelay);
    }
    // Runs on the next tick of this manager.
    FTimerHandle SetTimerForNextTick(FTimerDelegate Delegate);

    // Removes the timer and invalidates the handle.
    void ClearTimer(FTimerHandle& InOutHandle);
    void ClearAllTimersForObject(const void* Object);
    void PauseTimer(const FTimerHandle& Handle);
    void UnPauseTimer(const FTimerHandle& Handle);

    // Registered (pending, paused or about to fire).
    bool TimerExists(const FTimerHandle& Handle) const;
    // Pending and not paused.
    bool IsTimerActive(const FTimerHandle& Handle) const;
    bool IsTimerPaused(const FTimerHandle& Handle) const;
    // Seconds until the next firing, -1 when the timer does not exist.
    float GetTimerRemaining(const FTimerHandle& Handle) const;
    float GetTimerElapsed(const FTimerHandle& Handle) const;
    float GetTimerRate(const FTimerHandle& Handle) const;

    void Tick(float DeltaSeconds);
    // The manager's own clock (sum of its ticks).
    double GetTime() const { return Now; }
    int32 NumTimers() const;

private:
    struct FTimer
    {
        uint64 Id = 0;
        FTimerDelegate Delegate;
        double ExpireTime = 0.0;
        float Rate = 0.0f;
        bool bLoop = false;
        bool bPaused = false;
        double PausedRemaining = 0.0;
        bool bNextTick = false;
        bool bRemoved = false;
    };
    FTimer* Find(const FTimerHandle& Handle);
    const FTimer* Find(const FTimerHandle& Handle) const;

    std::vector<FTimer> Timers;
    double Now = 0.0;
    uint64 NextId = 1;
    bool bTicking = false;
    uint64 CurrentlyFiring = 0;
    // The delegate of the timer being fired, held here for the call.
    FTimerDelegate FiringDelegate;
};
