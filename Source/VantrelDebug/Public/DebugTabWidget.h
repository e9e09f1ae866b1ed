#pragma once
// The tabs of the debug menu. Content opens them; nothing in the game's own flow does.
#include "TimeSystem/TimeSystemTypes.h"
#include "Core/Text.h"
#include "Framework/Tickable.h"
#include "UI/CommonActivatableWidget.h"

#include <vector>

class UCommunityBaseDebug;

class UDebugTabWidget : public UCommonActivatableWidget
{
    QS_CLASS(UDebugTabWidget, UCommonActivatableWidget)
public:
    FText TabName;

    virtual void OnTabShown() {}
    virtual void OnTabHidden() {}

protected:
    void NativeOnActivated() override { OnTabShown(); }
    void NativeOnDeactivated() override { OnTabHidden(); }
};

QS_ENUM(EStubDebugMode, uint8, Off = 0, WhenThePanelIsShown = 1, Always = 2)

// The community system's files, entries and phases as a tree; a tester activates phases, moves the game clock and
// shows the population stubs.
class UCommunityDebugTabWidget : public UDebugTabWidget, public FTickableGameObject
{
    QS_CLASS(UCommunityDebugTabWidget, UDebugTabWidget)
public:
    static constexpr const char* StubDebugRequester = "UCommunityDebugTabWidget";

    UCommunityDebugTabWidget();

    std::vector<UCommunityBaseDebug*> GetAllFiles() const { return Roots; }
    // The children of a tree node; empty for any other object.
    static std::vector<UCommunityBaseDebug*> GetAllChildren(const UObject* Object);
    // Zero without the game-time service.
    FDayTime GetTimeOfDay() const;
    void SetTimeOfDay(FDayTime Time);
    // The next tick runs Refresh once, however often this is called before it.
    void ScheduleRefresh() { bRefreshScheduled = true; }
    // Requests or removes the population's stub drawing by StubDebugMode and bPanelShown; only with an owning player.
    void UpdateStubDebug();

    // The blueprint rebuilds Roots.
    virtual void Refresh() {}
    virtual void OnLogUpdated() {}

    void Tick(float DeltaTime) override;
    bool IsTickable() const override { return !IsTemplate(); }
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }

    EStubDebugMode StubDebugMode = EStubDebugMode::WhenThePanelIsShown;
    bool bPanelShown = false;
    std::vector<UCommunityBaseDebug*> Roots;
    bool bRefreshScheduled = false;
};
