/*
 * Drives a full-screen overlay between clear and opaque, and shows a loading spinner once the
 * screen has stayed faded out long enough. StartFade sets up a timed fade that NativeTick advances
 * through UpdateFade, while SetManualFade puts the opacity in place directly. Both report through
 * SetFadeState, which notifies listeners, resets the spinner delay and keeps the visibility and
 * notification blockers in step with the state. NextFadeState must be set before SetFadeState is
 * called, because it tells a fade-in from a fade-out while the state is IsFading.
 */
#include "UISystem/Widgets/FadeOverlay.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"
#include "UI/WidgetAnimation.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/UIConsoleVariables.h"
#include "UISystem/VantrelUISettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UFadeOverlay, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, Overlay);
    // The spinner and its animations may be absent from a layout, so later code tests each pointer
    // before using it.
    QS_BIND_WIDGET_OPTIONAL(C, Spinner);
    QS_BIND_WIDGET_OPTIONAL(C, FadeOutSpinnerAnim);
    QS_BIND_WIDGET_OPTIONAL(C, FadeInSpinnerAnim);
})

const FName UFadeOverlay::FadeBlockerName("Fade");

namespace
{
// Tight enough to be almost an exact match: the nearest float below 1 is about 6e-8 away and
// already fails.
constexpr double FadeTargetTolerance = 1e-8;
constexpr float FadeOpacityChangeThreshold = 0.0001f;
constexpr float FadedInOpacity = 0.01f;
const FLinearColor ForcedFadeColor(0.0f, 0.0f, 0.0f, 1.0f);

bool IsFadeAmount(double Amount, double Value) { return std::abs(Amount - Value) <= FadeTargetTolerance; }
} // namespace

void UFadeOverlay::BeginDestroy()
{
    if (ForceFadeHandle.IsValid())
    {
        VantrelUIConsoleVariables::ForceFade->OnChanged().Remove(ForceFadeHandle);
        ForceFadeHandle.Reset();
    }
    // Blockers live in subsystems outside this widget, so one left pushed would go on blocking
    // after the widget is gone.
    ReleaseBlockers();
    Super::BeginDestroy();
}

void UFadeOverlay::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (UWorld* World = GetWorld(); World && World->GetGameInstance())
    {
        GameplayVisibility = World->GetGameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    }
    // The handle check keeps a repeated initialization from subscribing twice.
    if (!ForceFadeHandle.IsValid())
    {
        ForceFadeHandle = VantrelUIConsoleVariables::ForceFade->OnChanged().AddWeakLambda(
            this, [this](IConsoleVariable* Variable) { HandleForceFadeChanged(Variable); });
    }
    if (Spinner)
    {
        Spinner->SetRenderOpacity(0.0f);
        Spinner->SetVisibility(ESlateVisibility::Collapsed);
    }
    if (FadeOutSpinnerAnim)
    {
        BindToAnimationFinished(FadeOutSpinnerAnim,
                                FWidgetAnimationDynamicEvent::Create(this, FName("OnSpinnerFadeOutFinished"), &UFadeOverlay::OnSpinnerFadeOutFinished));
    }
}

void UFadeOverlay::HandleForceFadeChanged(IConsoleVariable* Variable)
{
    // Zero duration with hold makes the change complete inside StartFade, and a forced black
    // screen stays up until the variable returns to 0.
    StartFade(Variable->GetInt() != 0 ? 1.0f : 0.0f, 0.0f, ForcedFadeColor, true);
}

void UFadeOverlay::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    Super::NativeTick(MyGeometry, InDeltaTime);
    // Pausing freezes the spinner delay as well as the fade itself.
    if (bPaused)
    {
        return;
    }
    if (CurrentFadeState == EFadeState::FadedOut && !bSpinnerShown)
    {
        SpinnerTimer += InDeltaTime;
        float Delay = GetDefault<UVantrelUISettings>()->FadeOutToLoadingDelaySeconds;
        // A NaN or infinite delay would make the comparison below false forever, and the spinner
        // would never appear.
        if (!std::isfinite(Delay))
        {
            Delay = UVantrelUISettings::DefaultFadeOutToLoadingDelay;
        }
        if (SpinnerTimer >= Delay)
        {
            ShowSpinner();
        }
    }
    if (bActive)
    {
        UpdateFade(InDeltaTime);
    }
    else
    {
        // Keeps the last applied value level while idle, so the next fade does not see an old
        // difference as a change.
        LastAppliedOpacity = CurrentOpacity;
    }
}

// Returns false when the screen already rests in the requested state; nothing is broadcast and the
// colour and duration are ignored. Calling again with the target of a running fade does not end
// that fade first: it restarts from the current opacity with the new duration.
bool UFadeOverlay::StartFade(float ToAlpha, float InDuration, const FLinearColor& Color, bool bInHoldWhenFinished)
{
    // Ending the running fade below moves CurrentOpacity to the old target. The saved value lets
    // the new fade begin at what was on screen: a fade-out reversed at 0.4 reports FadedOut, then
    // fades in from 0.4 instead of jumping to 1.
    const float SeenOpacity = CurrentOpacity;
    if (bActive && bFading && CurrentFadeState == EFadeState::IsFading && !IsFadeAmount(TargetOpacity, ToAlpha))
    {
        // The running fade ends first, so whoever waits for its end hears of it.
        CurrentOpacity = float(TargetOpacity);
        if (bHoldWhenFinished)
        {
            // An old target of 0 becomes 0.01 here, which CheckFadeState still accepts as cleared
            // and snaps back to 0.
            CurrentOpacity = std::clamp(CurrentOpacity, FadedInOpacity, 1.0f);
            CheckFadeState();
        }
        else
        {
            StopFade();
        }
    }
    if (CurrentFadeState != EFadeState::IsFading && IsFadeAmount(CurrentFadeState == EFadeState::FadedOut ? 1.0 : 0.0, ToAlpha))
    {
        return false;
    }
    CurrentOpacity = SeenOpacity;
    NextFadeState = ToAlpha == 1.0f ? EFadeState::FadedOut : EFadeState::FadedIn;
    SetFadeState(EFadeState::IsFading);
    FadeColor = Color;
    StartOpacity = CurrentOpacity;
    TargetOpacity = ToAlpha;
    // A broken duration completes at once rather than never.
    Duration = std::isfinite(InDuration) ? std::max(InDuration, 0.0f) : 0.0f;
    TimeRemaining = Duration;
    bActive = true;
    bFading = true;
    bHoldWhenFinished = bInHoldWhenFinished;
    if (Overlay)
    {
        Overlay->SetVisibility(ESlateVisibility::HitTestInvisible);
    }
    // Applies the starting colour without waiting for a tick, and finishes a zero-length fade on
    // the spot.
    UpdateFade(0.0f);
    const UWorld* World = GetWorld();
    // A fade no longer than one frame is completed now: 0.01 seconds against a 0.016 second frame
    // would otherwise show its start for a whole frame.
    if (bFading && Duration > 0.0f && World && Duration <= World->GetDeltaSeconds())
    {
        UpdateFade(Duration);
    }
    return true;
}

void UFadeOverlay::SetManualFade(float InFadeAmount, const FLinearColor& Color)
{
    TimeRemaining = 0.0f;
    FadeColor = Color;
    bActive = true;
    bFading = false;
    StartOpacity = CurrentOpacity;
    // Target and current opacity must match, because UpdateFade copies the target into the current
    // value whenever no time remains.
    TargetOpacity = InFadeAmount;
    CurrentOpacity = InFadeAmount;
    if (InFadeAmount == 1.0f)
    {
        NextFadeState = EFadeState::FadedOut;
        SetFadeState(EFadeState::FadedOut);
    }
    else
    {
        NextFadeState = EFadeState::FadedIn;
        // A partial amount such as 0.4 stays in IsFading, so the notification blocker is held but
        // the visibility blocker is not.
        SetFadeState(InFadeAmount == 0.0f ? EFadeState::FadedIn : EFadeState::IsFading);
    }
    ApplyColor();
    if (Overlay)
    {
        Overlay->SetVisibility(ESlateVisibility::HitTestInvisible);
    }
    LastAppliedOpacity = CurrentOpacity;
}

// Jumps to the target and collapses the overlay, whatever the final opacity. This is also how a
// fade without hold ends, so such a fade finishes without a last OnFading broadcast.
void UFadeOverlay::StopFade()
{
    if (bActive)
    {
        CurrentOpacity = float(TargetOpacity);
        if (Overlay)
        {
            Overlay->SetVisibility(ESlateVisibility::Collapsed);
        }
        bActive = false;
        // Puts the spinner away at once, with no fade-out animation.
        OnSpinnerFadeOutFinished();
    }
    if (IsFadeAmount(CurrentOpacity, 1.0))
    {
        SetFadeState(EFadeState::FadedOut);
    }
    else if (IsFadeAmount(CurrentOpacity, 0.0))
    {
        SetFadeState(EFadeState::FadedIn);
    }
    LastAppliedOpacity = CurrentOpacity;
}

EFadeState UFadeOverlay::CheckFadeState()
{
    // The target is tested along with the opacity because a fade-in starts at 1 and a fade-out may
    // start at 0; opacity alone would report the end state they are just leaving.
    if (CurrentOpacity >= 1.0f && TargetOpacity >= 1.0)
    {
        CurrentOpacity = 1.0f;
        SetFadeState(EFadeState::FadedOut);
    }
    else if (CurrentOpacity <= FadedInOpacity && IsFadeAmount(TargetOpacity, 0.0))
    {
        CurrentOpacity = 0.0f;
        SetFadeState(EFadeState::FadedIn);
    }
    else
    {
        SetFadeState(EFadeState::IsFading);
    }
    // Listeners get the state the fade is heading for, not the current one, together with the
    // opacity after any snapping above.
    OnFading.Broadcast(NextFadeState, CurrentOpacity);
    OnFadingNative.Broadcast(NextFadeState, CurrentOpacity);
    return CurrentFadeState;
}

void UFadeOverlay::UpdateFade(float DeltaTime)
{
    if (!bActive || !Overlay)
    {
        return;
    }
    if (bFading)
    {
        TimeRemaining = std::max(TimeRemaining - DeltaTime, 0.0f);
        if (Duration > 0.0f)
        {
            // Interpolates on elapsed share. From 0.2 to 1 over 2 seconds with 0.5 left, the share
            // is 0.75 and the opacity 0.8.
            CurrentOpacity = float(StartOpacity + (TargetOpacity - StartOpacity) * (1.0 - double(TimeRemaining) / double(Duration)));
        }
        if (!bHoldWhenFinished && TimeRemaining <= 0.0f)
        {
            StopFade();
            LastAppliedOpacity = CurrentOpacity;
            return;
        }
    }
    ApplyColor();
    if (std::abs(CurrentOpacity - LastAppliedOpacity) > FadeOpacityChangeThreshold)
    {
        SetFadeState(EFadeState::IsFading);
    }
    if (CurrentFadeState == EFadeState::IsFading)
    {
        // Lands exactly on the target, which also covers a zero duration, where the interpolation
        // above is skipped to avoid dividing by zero.
        if (TimeRemaining <= 0.0f)
        {
            CurrentOpacity = float(TargetOpacity);
            ApplyColor();
        }
        // A fade that has reached its end state stops driving the opacity: the last steps of a long fade-in fall
        // below the cleared threshold before the time is up and would otherwise leave and re-enter FadedIn each frame.
        if (CheckFadeState() != EFadeState::IsFading)
        {
            bFading = false;
        }
    }
    LastAppliedOpacity = CurrentOpacity;
}

void UFadeOverlay::ApplyColor()
{
    if (Overlay)
    {
        FLinearColor Color = FadeColor;
        Color.A = CurrentOpacity;
        Overlay->SetColorAndOpacity(Color);
    }
}

UNotificationSubsystem* UFadeOverlay::GetNotifications() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr;
}

// Does nothing when the state is unchanged, so listeners hear only real transitions. The
// visibility blocker is held only in FadedOut, the notification blocker in every state but
// FadedIn.
void UFadeOverlay::SetFadeState(EFadeState NewState)
{
    if (NewState == CurrentFadeState)
    {
        return;
    }
    const EFadeState Previous = CurrentFadeState;
    CurrentFadeState = NewState;
    if (NewState == EFadeState::FadedOut)
    {
        SpinnerTimer = 0.0f;
    }
    // The spinner goes as soon as a fade-in begins, not when it ends. A fade heading for FadedOut
    // leaves it alone.
    if (NewState == EFadeState::FadedIn || (NewState == EFadeState::IsFading && NextFadeState == EFadeState::FadedIn))
    {
        SpinnerTimer = 0.0f;
        HideSpinner();
    }
    OnFadeStateChange.Broadcast(Previous, NewState);
    OnFadeStateChangedNative.Broadcast(Previous, NewState);

    if (!GameplayVisibility.IsValid())
    {
        UWorld* World = GetWorld();
        GameplayVisibility = GetSubsystem<UGameplayVisibilitySubsystem>(World);
    }
    // Tests CurrentFadeState rather than NewState, since a listener notified above may already
    // have moved the state on.
    if (CurrentFadeState == EFadeState::FadedOut && !bVisibilityBlockerSet)
    {
        if (UGameplayVisibilitySubsystem* Visibility = GameplayVisibility.Get())
        {
            Visibility->PushVisibilityBlocker(FadeBlockerName);
        }
        bVisibilityBlockerSet = true;
    }
    else if (CurrentFadeState != EFadeState::FadedOut && bVisibilityBlockerSet)
    {
        if (UGameplayVisibilitySubsystem* Visibility = GameplayVisibility.Get())
        {
            Visibility->PopVisibilityBlocker(FadeBlockerName);
        }
        bVisibilityBlockerSet = false;
    }
    if (CurrentFadeState == EFadeState::FadedIn)
    {
        if (bNotificationBlockerSet)
        {
            if (UNotificationSubsystem* Notifications = BlockedNotifications.Get())
            {
                Notifications->PopNotificationBlocker(FadeBlockerName);
            }
            bNotificationBlockerSet = false;
            BlockedNotifications = nullptr;
        }
    }
    else if (!bNotificationBlockerSet)
    {
        // Remembers which subsystem received the blocker, so the later pop goes to that same one
        // and not to whatever GetWorld leads to by then.
        BlockedNotifications = GetNotifications();
        if (UNotificationSubsystem* Notifications = BlockedNotifications.Get())
        {
            Notifications->PushNotificationBlocker(FadeBlockerName);
        }
        bNotificationBlockerSet = true;
    }
}

// Undoes only what the flags say is held, and does so without changing the fade state or notifying
// listeners.
void UFadeOverlay::ReleaseBlockers()
{
    if (bVisibilityBlockerSet)
    {
        if (UGameplayVisibilitySubsystem* Visibility = GameplayVisibility.Get())
        {
            Visibility->PopVisibilityBlocker(FadeBlockerName);
        }
        bVisibilityBlockerSet = false;
    }
    if (bNotificationBlockerSet)
    {
        if (UNotificationSubsystem* Notifications = BlockedNotifications.Get())
        {
            Notifications->PopNotificationBlocker(FadeBlockerName);
        }
        bNotificationBlockerSet = false;
    }
}

void UFadeOverlay::ShowSpinner()
{
    // Set even without a spinner widget, so NativeTick stops counting and does not call this each
    // frame.
    bSpinnerShown = true;
    if (!Spinner)
    {
        return;
    }
    Spinner->SetVisibility(ESlateVisibility::HitTestInvisible);
    if (FadeOutSpinnerAnim)
    {
        StopAnimation(FadeOutSpinnerAnim);
    }
    if (FadeInSpinnerAnim)
    {
        PlayAnimationForward(FadeInSpinnerAnim);
    }
    else
    {
        Spinner->SetRenderOpacity(1.0f);
    }
}

void UFadeOverlay::HideSpinner()
{
    // A fade-in that starts before the delay has run out has no spinner to hide, so no animation
    // plays.
    if (!bSpinnerShown)
    {
        return;
    }
    bSpinnerShown = false;
    if (Spinner && FadeOutSpinnerAnim)
    {
        if (FadeInSpinnerAnim)
        {
            StopAnimation(FadeInSpinnerAnim);
        }
        // The spinner stays visible during this animation; OnSpinnerFadeOutFinished collapses it
        // when the animation ends.
        PlayAnimationForward(FadeOutSpinnerAnim);
    }
    else
    {
        OnSpinnerFadeOutFinished();
    }
}

// Resets the spinner to its hidden state. Besides ending the animation, it serves as the immediate
// hide for StopFade and for layouts without a fade-out animation.
void UFadeOverlay::OnSpinnerFadeOutFinished()
{
    bSpinnerShown = false;
    if (FadeInSpinnerAnim)
    {
        StopAnimation(FadeInSpinnerAnim);
    }
    if (FadeOutSpinnerAnim)
    {
        StopAnimation(FadeOutSpinnerAnim);
    }
    if (Spinner)
    {
        Spinner->SetRenderOpacity(0.0f);
        Spinner->SetVisibility(ESlateVisibility::Collapsed);
    }
}
