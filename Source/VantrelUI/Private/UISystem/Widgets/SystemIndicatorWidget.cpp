/*
 * Shows an indicator while a flag on the UI manager is set and hides it once the flag clears, at
 * once or after a hold time. The manager's change event leads to FollowManagerFlag, which passes
 * the current flag to SetActive; that plays the animations and schedules the delayed hide. The
 * saving indicator uses the same path with its own flag and hold time.
 */
#include "UISystem/Widgets/SystemIndicatorWidget.h"
#include "UISystem/Widgets/SavingIndicatorWidget.h"
#include "SaveSystemInterface.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/LocalPlayer.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetAnimation.h"

#include <cmath>

QS_IMPLEMENT_CLASS(USystemIndicatorWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, FadeAnim);
    QS_BIND_WIDGET_OPTIONAL(C, LoopAnim);
})
QS_IMPLEMENT_CLASS(USavingIndicatorWidget, "VantrelUI")

float USystemIndicatorWidget::GetHoldTime() const
{
    float HoldTime = 0.0f;
    return BP_GetHoldTime(HoldTime) ? HoldTime : 0.0f;
}

void USystemIndicatorWidget::SetActive(bool bInActive)
{
    // The manager's event may fire for other flags too, so an unchanged state must not restart the
    // animations or the hold.
    if (bInActive == bActive)
    {
        return;
    }
    bActive = bInActive;
    if (bActive)
    {
        // Coming back during the hold must drop the pending hide, or the old ticker would hide an
        // indicator that is active again.
        CancelPendingHide();
        StopAllAnimations();
        if (LoopAnim)
        {
            PlayAnimation(LoopAnim, 0.0f, 0);
        }
        if (FadeAnim)
        {
            PlayAnimationForward(FadeAnim);
        }
        bIndicatorShown = true;
        return;
    }
    // Read once, at the moment of switching off. Until the hold runs out bIndicatorShown stays
    // true although bActive is already false.
    const float HoldTime = GetHoldTime();
    if (!std::isfinite(HoldTime) || HoldTime <= 1e-4f)
    {
        HideIndicator();
        return;
    }
    TWeakObjectPtr<USystemIndicatorWidget> WeakThis(this);
    HoldTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis](float) {
                                                          if (USystemIndicatorWidget* Live = WeakThis.Get())
                                                          {
                                                              // The handle is cleared first because returning
                                                              // false ends this ticker after a single run. The
                                                              // weak pointer covers a widget that is gone by then.
                                                              Live->HoldTicker.Reset();
                                                              Live->HideIndicator();
                                                          }
                                                          return false;
                                                      }),
                                                      HoldTime);
}

void USystemIndicatorWidget::CancelPendingHide()
{
    if (HoldTicker.IsValid())
    {
        FTSTicker::RemoveTicker(HoldTicker);
        HoldTicker.Reset();
    }
}

void USystemIndicatorWidget::HideIndicator()
{
    if (FadeAnim)
    {
        PlayAnimationReverse(FadeAnim);
    }
    if (LoopAnim)
    {
        StopAnimation(LoopAnim);
    }
    bIndicatorShown = false;
}

ESystemIndicatorFlag USystemIndicatorWidget::GetFollowedFlag() const { return ESystemIndicatorFlag::Loading; }

void USystemIndicatorWidget::NativeConstruct()
{
    Super::NativeConstruct();
    ULocalPlayer* Player = GetOwningLocalPlayer();
    UUIManagerSubsystem* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    // Constructing again with the same manager must not subscribe twice.
    if (!Manager || FollowedManager.Get() == Manager)
    {
        return;
    }
    FollowedManager = Manager;
    FollowedHandle = Manager->OnSystemIndicatorsChanged.AddScopedUObject(this, &USystemIndicatorWidget::FollowManagerFlag);
    // The flag may have been set before this widget existed, so it is read once without waiting
    // for an event.
    FollowManagerFlag();
}

void USystemIndicatorWidget::FollowManagerFlag()
{
    if (const UUIManagerSubsystem* Manager = FollowedManager.Get())
    {
        SetActive(Manager->IsSystemIndicatorActive(GetFollowedFlag()));
    }
}

void USystemIndicatorWidget::NativeDestruct()
{
    FollowedManager.Reset();
    FollowedHandle.Reset();
    // A hide still waiting must not run on a widget that has been taken down.
    CancelPendingHide();
    Super::NativeDestruct();
}

ESystemIndicatorFlag USavingIndicatorWidget::GetFollowedFlag() const { return ESystemIndicatorFlag::Saving; }

float USavingIndicatorWidget::GetHoldTime() const
{
    // Keeps the indicator up for whatever is left of the save cooldown when saving ends; without a
    // save system it hides at once.
    const USaveSystemInterface* Saves = GetSaveSystem();
    return Saves ? Saves->GetRemainingSaveCooldown() : 0.0f;
}
