#pragma once
// An icon shown while the game loads or saves, lingering for a hold time after the work ends: SetActive(true) plays
// the loop and the fade in; SetActive(false) hides it after GetHoldTime seconds on the core ticker (so also while the
// game is paused), at once for a hold of 1e-4 s or less. Reactivating within the hold cancels the hide. While
// constructed it follows its flag of the owning player's UI manager (GetFollowedFlag), taking the flag's state at
// construction and at every change. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"
#include "UI/UserWidget.h"

class UUIManagerSubsystem;
class UWidgetAnimation;
enum class ESystemIndicatorFlag : uint8;

class USystemIndicatorWidget : public UUserWidget
{
    QS_CLASS(USystemIndicatorWidget, UUserWidget)
public:
    // Nothing when the state is already b.
    virtual void SetActive(bool bInActive);
    bool IsActive() const { return bActive; }
    // On screen: from an activation until the hide that follows its deactivation.
    bool IsIndicatorShown() const { return bIndicatorShown; }
    // Seconds the indicator stays after its work ended: the designer's answer, else 0.
    virtual float GetHoldTime() const;
    // The designer's hold time; false (no answer) by default.
    virtual bool BP_GetHoldTime(float& OutHoldTime) const { return false; }

    UWidgetAnimation* FadeAnim = nullptr;
    UWidgetAnimation* LoopAnim = nullptr;

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;
    // The UI manager's indicator this one shows: Loading.
    virtual ESystemIndicatorFlag GetFollowedFlag() const;

private:
    void HideIndicator();
    void CancelPendingHide();
    void FollowManagerFlag();

    TWeakObjectPtr<UUIManagerSubsystem> FollowedManager;
    FScopedDelegateBinding FollowedHandle;

    FTSTicker::FDelegateHandle HoldTicker;
    bool bActive = false;
    bool bIndicatorShown = false;
};
