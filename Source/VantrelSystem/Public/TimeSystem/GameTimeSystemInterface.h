#pragma once
// Waits for an amount of game time (the clock of UTimeSystemInterface), named by a key of the caller's
// choosing. The key and the deadline are saved, not the callback: after a load the owner binds its
// callback again with RegisterElapsedTimeCallbackOnLoad. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

using FElapsedTimeCallback = TDelegate<void()>;

class UGameTimeSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UGameTimeSystemInterface, UGameInstanceSubsystem)
public:
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;
    // Game milliseconds until the first wait of the key ends; 0 when there is none.
    virtual int64 GetRemainingTime(uint64 Key) const = 0;
    virtual bool HasRegisterElapsedTimeCallback(uint64 Key) const = 0;
    // Waits Duration game milliseconds; a key may wait more than once (each entry fires once).
    virtual void RegisterElapsedTimeCallback(uint64 Key, int64 Duration, FElapsedTimeCallback Callback) = 0;
    // After a load: binds Callback to the key's loaded wait, or runs OnAlreadyElapsed when the wait ended
    // before the save was made.
    virtual void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) = 0;
    // Removes the key's first wait and its callback.
    virtual void UnregisterElapsedTimeCallback(uint64 Key) = 0;
};
