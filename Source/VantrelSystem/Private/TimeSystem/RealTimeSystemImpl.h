#pragma once
// Real-time waits: real playing time advances each frame while the game runs unpaused and the quest runtime
// runs; waits fire in deadline order.
#include "TimeSystem/ElapsedTimeCallbacks.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "SaveGameInterface.h"
#include "Framework/Ticker.h"

class URealTimeSystemImpl : public URealTimeSystemInterface, public ISaveGameInterface
{
    QS_CLASS(URealTimeSystemImpl, URealTimeSystemInterface)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnBeginPlay() override;
    void OnEndPlay() override;
    float GetElapsedTime() const override { return ElapsedTime; }
    float GetRemainingTime(uint64 Key) const override;
    bool HasRegisterElapsedTimeCallback(uint64 Key) const override { return Callbacks.FindFirst(Key) != nullptr; }
    void RegisterElapsedTimeCallback(uint64 Key, float Duration, FElapsedTimeCallback Callback) override;
    void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) override
    {
        Callbacks.RegisterOnLoad(Key, std::move(Callback), OnAlreadyElapsed);
    }
    void UnregisterElapsedTimeCallback(uint64 Key) override { Callbacks.Unregister(Key); }

    const std::vector<TElapsedTimeCallbacks<float>::FEntry>& GetEntries() const { return Callbacks.GetEntries(); }

    // ISaveGameInterface: the elapsed time as a float, a uint16 count, then per wait the uint64 key, the
    // float deadline and 4 bytes of padding.
    UObject* _getUObject() const override { return const_cast<URealTimeSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingRealTimeSystem; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

private:
    bool Tick(float DeltaTime);

    float ElapsedTime = 0.0f;
    TElapsedTimeCallbacks<float> Callbacks;
    FTSTicker::FDelegateHandle TickerHandle;
};
