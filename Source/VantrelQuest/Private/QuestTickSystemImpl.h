#pragma once
// The quest heartbeat on the core ticker: registered at initialisation with a half-second delay, removed at
// deinitialisation.
#include "QuestTickSystemInterface.h"
#include "Framework/Ticker.h"

class UQuestTickSystemImpl : public UQuestTickSystemInterface
{
    QS_CLASS(UQuestTickSystemImpl, UQuestTickSystemInterface)
public:
    static constexpr float TickInterval = 0.5f;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    FDelegateHandle AddTickListener(TDelegate<void()> Listener) override;
    void RemoveTickListener(FDelegateHandle Handle) override;

private:
    bool OnTick(float DeltaTime);

    TMulticastDelegate<void()> TickListeners;
    FTSTicker::FDelegateHandle TickerHandle;
};
