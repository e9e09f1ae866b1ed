#pragma once
// The marker over the enemy the player fights (or over the one a helper attack hits): it shows the icon of the
// observed stub's attack indicator, shrinks with distance (the player character places and scales it) and follows
// the player's direction-markers setting, which asks for the middle marker alone. The look is the layout's; these
// are its events. Game thread only.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAIBoard.h"
#include "OstraSettingsTypes.h"
#include "UI/UserWidget.h"

class UOstraAIStub;

class UCombatTargetIndicatorBase : public UUserWidget
{
    QS_CLASS(UCombatTargetIndicatorBase, UUserWidget)
public:
    // Whether the marker is drawn at its smallest (its target beyond the far distance).
    bool bIsAtMinimumScale = false;

    // The layout's events: a hard lock on the target; the marker cleared, its scale reaching or leaving the minimum,
    // a weak spot exploited; the middle marker alone on or off; the observed stub's icon.
    virtual void EnableHardLock(bool bEnable) {}
    virtual bool GetShowsOnlyMiddleIndicator() const { return bShowsOnlyMiddleIndicator; }
    // A cleared marker is no longer at its minimum scale.
    virtual void NotifyIndicatorCleared() { bIsAtMinimumScale = false; }
    virtual void OnMinimumScaleChanged() {}
    virtual void OnWeakspotExploited() {}
    virtual void ToggleShowOnlyMiddleIndicator() { bShowsOnlyMiddleIndicator = !bShowsOnlyMiddleIndicator; }
    virtual void OnObservedStubIconTypeChanged(EOstraIndicatorIconType IconType) { ShownIconType = IconType; }

    // Stores the flag and tells the layout (on every call, as the placement runs each frame).
    void SetIsAtMinimumScale(bool bAtMinimum);
    // Follows Stub's indicator icon from now on (none: follows nothing) and shows its current icon.
    void SetObservedStub(UOstraAIStub* Stub);
    UOstraAIStub* GetObservedStub() const { return ObservedStub.Get(); }
    // Shows the current icon of the observed stub's board (nothing without a stub or board).
    void UpdateIconTypeToMatchObservedStubState();
    // The icon shown last (for the dump and tests).
    EOstraIndicatorIconType ShownIconType = EOstraIndicatorIconType::Defending;

protected:
    void NativeOnInitialized() override;
    void BeginDestroy() override;

private:
    void ApplyDirectionMarkersSetting(bool bMiddleOnly);
    void OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    void UnbindObservedStub();
    bool bShowsOnlyMiddleIndicator = false;
    TWeakObjectPtr<UOstraAIStub> ObservedStub;
    FDelegateHandle IconTypeHandle;
    FScopedDelegateBinding SettingsHandle;
};
