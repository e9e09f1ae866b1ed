#pragma once
// The quest heartbeat on the core ticker: registered at initialisation with a half-second delay, removed at
// deinitialisation.
#include "QuestTickSystemInterface.h"
#include "Framework/Ticker.h"

#include <vector>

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

    // A listener's binding with its handle; a removed one keeps an invalid handle until the heartbeat ends.
    struct FListener
    {
        FDelegateHandle Handle;
        TDelegate<void()> Delegate;
    };
    // Held in one block and called newest first: a heartbeat to thousands of polling controllers is one pass over
    // it, with one owner test each. Listeners added during a heartbeat wait in Added (so the block never moves under
    // a running call) and join after it.
    std::vector<FListener> Listeners;
    std::vector<FListener> Added;
    bool bBroadcasting = false;
    bool bRemovedDuringBroadcast = false;
    FTSTicker::FDelegateHandle TickerHandle;
};
