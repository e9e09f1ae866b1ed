#pragma once
// The game instance's area manager: the streamed-in areas as a set of weak references in the order they were
// listed, and the two listener lists, which outlive maps. It owns nothing else. Game thread only.
#include "PopulationAreaManagerInterface.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UPopulationAreaManagerImpl : public UPopulationAreaManagerInterface
{
    QS_CLASS(UPopulationAreaManagerImpl, UPopulationAreaManagerInterface)
public:
    UPopulationAreaManagerImpl() = default;
    UPopulationAreaManagerImpl(const UPopulationAreaManagerImpl&) = delete;
    UPopulationAreaManagerImpl& operator=(const UPopulationAreaManagerImpl&) = delete;

    void OnBeginPlay() override {}
    void OnEndPlay() override { PopulationAreas.clear(); }
    FDelegateHandle RegisterPopulationAreaStartCallback(FPopulationAreaDelegate Callback) override;
    FDelegateHandle RegisterPopulationAreaStopCallback(FPopulationAreaDelegate Callback) override;
    bool UnregisterPopulationAreaStartCallback(FDelegateHandle Handle) override;
    bool UnregisterPopulationAreaStopCallback(FDelegateHandle Handle) override;
    void OnPopulationAreaBeginPlay(APopulationArea* Area) override;
    void OnPopulationAreaEndPlay(APopulationArea* Area) override;
    void OnPopulationAreaStart(APopulationArea* Area) override { AreaStartCallbacks.Broadcast(Area); }
    void OnPopulationAreaStop(APopulationArea* Area) override { AreaStopCallbacks.Broadcast(Area); }
    void ForEachStreamedInPopulationArea(const FPopulationAreaVisitor& Visitor) const override;
    FDelegateHandle RegisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FPopulationAreaDelegate Callback) override;
    bool UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FDelegateHandle Handle) override;
    void OnPlayerAreaChanged(APopulationArea* Area, ECombinedPopulationAreaConditionType Kind) override;

    // The listed areas, stale ones included (transient).
    std::vector<TWeakObjectPtr<APopulationArea>> PopulationAreas;
    TMulticastDelegate<void(APopulationArea*)> AreaStartCallbacks;
    TMulticastDelegate<void(APopulationArea*)> AreaStopCallbacks;
    TMulticastDelegate<void(APopulationArea*)> PlayerEnteredCallbacks;
    TMulticastDelegate<void(APopulationArea*)> PlayerExitedCallbacks;

private:
    // The listeners of a kind; null for Unknown.
    TMulticastDelegate<void(APopulationArea*)>* PlayerCallbacksOf(ECombinedPopulationAreaConditionType Kind);
};
