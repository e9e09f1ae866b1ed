#pragma once
// The full-screen colour layer of the front end through which the game fades the picture out to a colour and back in.
// The overlay interpolates its opacity each frame, reports its state (FadedIn, IsFading, FadedOut), holds the
// gameplay-visibility reason "Fade" while the picture is covered and the notification blocker "Fade" while it is not
// clear, and shows the loading spinner once the picture has stayed covered for FadeOutToLoadingDelaySeconds.
// "ov.fade.forcefade" forces a black cover on (non-zero) or off. Game thread only.
#include "Core/Color.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"
#include "UI/UserWidget.h"

QS_ENUM(EFadeState, uint8, FadedIn = 0, FadedOut = 1, IsFading = 2)

class IConsoleVariable;
class UGameplayVisibilitySubsystem;
class UImage;
class UNotificationSubsystem;
class UWidgetAnimation;

class UFadeOverlay : public UUserWidget
{
    QS_CLASS(UFadeOverlay, UUserWidget)
public:
    // The name of the overlay's gameplay-visibility reason and of its notification blocker.
    static const FName FadeBlockerName;

    // Raised when the fade state changes, with the previous and the next state: the native event, then the
    // designer's.
    TMulticastDelegate<void(EFadeState Previous, EFadeState Next)> OnFadeStateChangedNative;
    TMulticastDelegate<void(EFadeState PreviousFadeState, EFadeState NextFadeState)> OnFadeStateChange;
    // Raised by every end-of-fade check with the state the fade is heading for and the opacity: the designer's
    // event, then the native one.
    TMulticastDelegate<void(EFadeState NextFadeState, float CurrentFadeAmount)> OnFading;
    TMulticastDelegate<void(EFadeState NextFadeState, float CurrentFadeAmount)> OnFadingNative;

    // The coloured image; without it no fade is drawn or driven.
    UImage* Overlay = nullptr;
    // The loading spinner and its two animations (each optional).
    UWidget* Spinner = nullptr;
    UWidgetAnimation* FadeOutSpinnerAnim = nullptr;
    UWidgetAnimation* FadeInSpinnerAnim = nullptr;

    // Fades to black (bFadeOut) or back to the picture over Duration seconds, holding the end state.
    void StartFade(bool bFadeOut, float Duration) { StartFade(bFadeOut ? 1.0f : 0.0f, Duration, FLinearColor(0.0f, 0.0f, 0.0f), true); }
    // A timed fade to ToAlpha (1 covers the screen, 0 clears it) in Color, continuing from the opacity on screen; a
    // holding fade keeps its end state, another stops the overlay when its time is up. False, changing nothing, when
    // the overlay already rests at ToAlpha. A duration within the world's frame time (or not finite, or below 0)
    // completes at once.
    virtual bool StartFade(float ToAlpha, float Duration, const FLinearColor& Color, bool bHoldWhenFinished);
    // Sets the overlay at once to the amount (1 covered, 0 clear), with no timed fade.
    virtual void SetManualFade(float InFadeAmount, const FLinearColor& Color);
    // Ends the fade: the opacity jumps to the target and the overlay collapses.
    virtual void StopFade();
    // A paused overlay neither moves its opacity nor counts towards the spinner.
    void SetPaused(bool bInPaused) { bPaused = bInPaused; }
    bool IsPaused() const { return bPaused; }
    // Settles the state from the opacity and the target, raises OnFading and answers the state.
    EFadeState CheckFadeState();
    EFadeState GetCurrentFadeState() const { return CurrentFadeState; }
    EFadeState GetNextFadeState() const { return NextFadeState; }
    // Whether the overlay covers the screen.
    bool IsFaded() const { return CurrentFadeState == EFadeState::FadedOut; }
    float GetCurrentFadeAmount() const { return CurrentOpacity; }
    float GetTargetFadeAmount() const { return float(TargetOpacity); }
    bool IsFadeActive() const { return bActive; }
    bool IsSpinnerShown() const { return bSpinnerShown; }
    // The end of the spinner's fade-out: both animations stopped, the spinner transparent and collapsed.
    void OnSpinnerFadeOutFinished();

    // Lets go of the blockers still held and of the console variable.
    void BeginDestroy() override;

protected:
    void NativeOnInitialized() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
    void UpdateFade(float DeltaTime);
    void ApplyColor();
    void SetFadeState(EFadeState NewState);
    void ShowSpinner();
    void HideSpinner();
    void ReleaseBlockers();
    void HandleForceFadeChanged(IConsoleVariable* Variable);
    UNotificationSubsystem* GetNotifications() const;

    FLinearColor FadeColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
    double StartOpacity = 0.0;
    double TargetOpacity = 0.0;
    float CurrentOpacity = 0.0f;
    float Duration = 0.0f;
    float TimeRemaining = 0.0f;
    float LastAppliedOpacity = 0.0f;
    bool bActive = true;
    bool bHoldWhenFinished = true;
    bool bFading = true;
    bool bPaused = false;
    EFadeState CurrentFadeState = EFadeState::FadedIn;
    EFadeState NextFadeState = EFadeState::FadedOut;
    bool bVisibilityBlockerSet = false;
    bool bNotificationBlockerSet = false;
    TWeakObjectPtr<UGameplayVisibilitySubsystem> GameplayVisibility;
    TWeakObjectPtr<UNotificationSubsystem> BlockedNotifications;
    FDelegateHandle ForceFadeHandle;
    float SpinnerTimer = 0.0f;
    bool bSpinnerShown = false;
};
