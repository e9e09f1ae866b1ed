#pragma once
// Game-time waits: fired from the clock's day-time notifications, in deadline order; every wait that one
// jump of the clock passes fires in that notification.
#include "TimeSystem/ElapsedTimeCallbacks.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "SaveGameInterface.h"
#include "Object/WeakObjectPtr.h"

class UTimeSystemInterface;

class UGameTimeSystemImpl : public UGameTimeSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UGameTimeSystemImpl, UGameTimeSystemInterface)
public:
    void OnBeginPlay() override;
    void OnEndPlay() override;
    int64 GetRemainingTime(uint64 Key) const override;
    bool HasRegisterElapsedTimeCallback(uint64 Key) const override { return Callbacks.FindFirst(Key) != nullptr; }
    void RegisterElapsedTimeCallback(uint64 Key, int64 Duration, FElapsedTimeCallback Callback) override;
    void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) override
    {
        Callbacks.RegisterOnLoad(Key, std::move(Callback), OnAlreadyElapsed);
    }
    void UnregisterElapsedTimeCallback(uint64 Key) override { Callbacks.Unregister(Key); }

    const std::vector<TElapsedTimeCallbacks<int64>::FEntry>& GetEntries() const { return Callbacks.GetEntries(); }

    // ISaveGameInterface: a uint16 count, then per wait the uint64 key and the int64 deadline.
    UObject* _getUObject() const override { return const_cast<UGameTimeSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

private:
    UTimeSystemInterface* GetClock() const;
    void HandleDayTimeChanged(int64 Previous, int64 Current);

    TElapsedTimeCallbacks<int64> Callbacks;
    TWeakObjectPtr<UTimeSystemInterface> BoundClock;
    FDelegateHandle DayTimeChangedHandle;
};
