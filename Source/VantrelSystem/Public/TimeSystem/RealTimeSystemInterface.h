#pragma once
// Waits for an amount of real playing time: the seconds during which the game runs unpaused with the quest
// runtime running. Keys and deadlines are saved as for game time. Game thread only.
#include "TimeSystem/GameTimeSystemInterface.h"

class URealTimeSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(URealTimeSystemInterface, UGameInstanceSubsystem)
public:
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;
    // Seconds of real playing time since play started, or as loaded.
    virtual float GetElapsedTime() const = 0;
    virtual float GetRemainingTime(uint64 Key) const = 0;
    virtual bool HasRegisterElapsedTimeCallback(uint64 Key) const = 0;
    virtual void RegisterElapsedTimeCallback(uint64 Key, float Duration, FElapsedTimeCallback Callback) = 0;
    virtual void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) = 0;
    virtual void UnregisterElapsedTimeCallback(uint64 Key) = 0;
};
