/*
 * Fades the sound of the menu's background video in and out as the menu is shown or hidden and the
 * application gains or loses focus. Both triggers are combined into one wish for sound, which
 * FadeMenuBackgroundAudio turns into a step of a state machine with the states Muted, FadingIn,
 * Playing and FadingOut. During a fade a core ticker calls TickFade, which advances AudioBlend and
 * stores the level reached in FadeVolume. ApplyVolume alone writes to the video player and
 * multiplies that level by the user's volume settings.
 */
#include "UISystem/MainMenu/MainMenuBase.h"
#include "OstraGameUserSettings.h"
#include "OstraInputFunctionLibrary.h"
#include "SaveSystemInterface.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/Engine.h"
#include "Object/AlphaBlendProperty.h"
#include "Object/ClassRegistration.h"
#include "UI/SlateApplication.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMainMenuBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, BackgroundAudioBlendArgs);
    QS_PROPERTY(C, BackgroundVideoPlayer);
})

namespace
{
UOstraGameUserSettings* MainMenuUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

// A volume setting as a factor; 100 % when it cannot be read.
float MainMenuVolumeFactor(const UOstraGameUserSettings& Settings, EOstraSetting Setting)
{
    float Value = 100.0f;
    if (!Settings.GetSetting(Setting, Value))
    {
        // Set again because a failed read may have written to Value.
        Value = 100.0f;
    }
    return Value / 100.0f;
}
} // namespace

// Covers a widget destroyed while a fade is still running.
UMainMenuBase::~UMainMenuBase() { StopFadeTicker(); }

void UMainMenuBase::BlockInputDuringMenuTransition(float Duration) { UOstraInputFunctionLibrary::DisableInputForDuration(Duration); }

void UMainMenuBase::NativeConstruct()
{
    Super::NativeConstruct();
    AudioBlend = FAlphaBlend(BackgroundAudioBlendArgs.BlendTime);
    AudioBlend.SetBlendOption(BackgroundAudioBlendArgs.BlendOption);
    AudioBlend.SetValueRange(0.0f, 1.0f);
    AudioBlend.Reset();
    // Construction can happen again for the same widget, so a subscription that is still bound is
    // kept.
    if (FSlateApplication::IsInitialized() && !ActivationHandle.IsBound())
    {
        ActivationHandle = FSlateApplication::Get().OnApplicationActivationStateChanged().AddScopedUObject(this, &UMainMenuBase::OnApplicationActivationChanged);
    }
    if (UOstraGameUserSettings* Settings = MainMenuUserSettings(); Settings && !SettingHandle.IsBound())
    {
        SettingHandle = Settings->OnSettingChangedNative.AddScopedUObject(this, &UMainMenuBase::OnSettingChanged);
    }
    // Gives the player the current level now; otherwise it would keep its own volume until the
    // first fade or settings change.
    ApplyVolume();
}

void UMainMenuBase::NativeDestruct()
{
    // Cuts the sound at once instead of fading, because the ticker that would drive a fade is
    // removed next.
    SetAudioState(EMainMenuAudioState::Muted);
    StopFadeTicker();
    Super::NativeDestruct();
    UnbindEvents();
}

void UMainMenuBase::UnbindEvents()
{
    ActivationHandle.Reset();
    SettingHandle.Reset();
}

void UMainMenuBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SavesChangedHandle = SaveSystem->BindOnSaveListChanged(USaveSystemInterface::FOnSaveListChanged::CreateWeakLambda(this, [this] { OnSaveListModified(); }));
    }
    OnMenuShown(true);
}

void UMainMenuBase::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && SavesChangedHandle.IsValid())
    {
        SaveSystem->UnbindOnSaveListChanged(SavesChangedHandle);
    }
    SavesChangedHandle.Reset();
    OnMenuShown(false);
}

void UMainMenuBase::OnMenuShown(bool bShown)
{
    bMenuShown = bShown;
    // Both conditions must hold: a menu opened while the application is inaudible stays silent
    // until OnApplicationActivationChanged asks again.
    FadeMenuBackgroundAudio(bApplicationAudible && bMenuShown);
}

void UMainMenuBase::OnApplicationActivationChanged(bool bIsActive)
{
    bool bPlayInBackground = false;
    if (const UOstraGameUserSettings* Settings = MainMenuUserSettings(); !Settings || !Settings->GetSettingAsBool(EOstraSetting::Audio_Settings_PlayInBackground, bPlayInBackground))
    {
        bPlayInBackground = false;
    }
    // Losing focus silences the menu unless the user chose to hear it in the background; a setting
    // that cannot be read counts as off.
    bApplicationAudible = bIsActive || bPlayInBackground;
    FadeMenuBackgroundAudio(bApplicationAudible && bMenuShown);
}

void UMainMenuBase::OnSettingChanged(EOstraSetting Setting, float, EOstraSettingChangeMode)
{
    // These two settings make up the factor in ApplyVolume, so other changes need no update.
    if (Setting == EOstraSetting::Audio_Volume_Master || Setting == EOstraSetting::Audio_Volume_Effects)
    {
        ApplyVolume();
    }
}

void UMainMenuBase::FadeMenuBackgroundAudio(bool bAudioEnabled)
{
    EMainMenuAudioState Next = AudioState;
    switch (AudioState)
    {
    case EMainMenuAudioState::Muted:
        Next = bAudioEnabled ? EMainMenuAudioState::FadingIn : EMainMenuAudioState::Muted;
        break;
    case EMainMenuAudioState::FadingIn:
    case EMainMenuAudioState::FadingOut:
        // A running fade can turn round at any point without passing through Muted or Playing.
        Next = bAudioEnabled ? EMainMenuAudioState::FadingIn : EMainMenuAudioState::FadingOut;
        break;
    case EMainMenuAudioState::Playing:
        Next = bAudioEnabled ? EMainMenuAudioState::Playing : EMainMenuAudioState::FadingOut;
        break;
    }
    const bool bFading = Next == EMainMenuAudioState::FadingIn || Next == EMainMenuAudioState::FadingOut;
    if (Next == AudioState && bFading && FadeTicker.IsValid())
    {
        // Asked again in the direction it already runs: stopping here would freeze the volume mid-fade.
        return;
    }
    StopFadeTicker();
    if (Next == AudioState && !bFading)
    {
        return;
    }
    // If the state is already this fade but its ticker is gone, SetAudioState returns early and
    // the new ticker carries on with the blend where it stood.
    SetAudioState(Next);
    FadeTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaTime) { return TickFade(DeltaTime); }));
}

void UMainMenuBase::SetAudioState(EMainMenuAudioState State)
{
    // Entering the same state again would restart its blend from alpha 0.
    if (State == AudioState)
    {
        return;
    }
    AudioState = State;
    switch (State)
    {
    case EMainMenuAudioState::Muted:
        FadeVolume = 0.0f;
        AudioBlend.SetValueRange(0.0f, 1.0f);
        AudioBlend.SetAlpha(0.0f);
        break;
    case EMainMenuAudioState::FadingIn:
        // From the level reached (a fade out may have stopped halfway), over the whole blend time.
        AudioBlend.SetValueRange(FadeVolume, 1.0f);
        AudioBlend.SetAlpha(0.0f);
        break;
    case EMainMenuAudioState::Playing:
        FadeVolume = 1.0f;
        AudioBlend.SetValueRange(1.0f, 0.0f);
        AudioBlend.SetAlpha(0.0f);
        break;
    case EMainMenuAudioState::FadingOut:
        // A fade in interrupted at 0.4 continues as a fade from 0.4 to 0, so the volume does not
        // jump to full first.
        AudioBlend.SetValueRange(FadeVolume, 0.0f);
        AudioBlend.SetAlpha(0.0f);
        break;
    }
    ApplyVolume();
}

// The return value belongs to the ticker: true keeps it running, false removes it.
bool UMainMenuBase::TickFade(float DeltaTime)
{
    switch (AudioState)
    {
    case EMainMenuAudioState::Muted:
        FadeVolume = 0.0f;
        ApplyVolume();
        return true;
    case EMainMenuAudioState::Playing:
        FadeVolume = 1.0f;
        ApplyVolume();
        return true;
    case EMainMenuAudioState::FadingIn:
    case EMainMenuAudioState::FadingOut:
        break;
    }
    AudioBlend.Update(DeltaTime);
    FadeVolume = std::clamp(AudioBlend.GetBlendedValue(), 0.0f, 1.0f);
    ApplyVolume();
    if (!AudioBlend.IsComplete())
    {
        return true;
    }
    // The handle is dropped first because returning false already ends this ticker; a later fade
    // must not take it for a running one.
    FadeTicker.Reset();
    SetAudioState(AudioState == EMainMenuAudioState::FadingIn ? EMainMenuAudioState::Playing : EMainMenuAudioState::Muted);
    return false;
}

void UMainMenuBase::StopFadeTicker()
{
    if (FadeTicker.IsValid())
    {
        FTSTicker::RemoveTicker(FadeTicker);
        FadeTicker.Reset();
    }
}

void UMainMenuBase::ApplyVolume()
{
    float Factor = 1.0f;
    if (const UOstraGameUserSettings* Settings = MainMenuUserSettings())
    {
        // The factors multiply: master at 50, effects at 80 and a FadeVolume of 0.5 give 0.5 * 0.8
        // * 0.5 = 0.2.
        Factor = MainMenuVolumeFactor(*Settings, EOstraSetting::Audio_Volume_Master) * MainMenuVolumeFactor(*Settings, EOstraSetting::Audio_Volume_Effects);
    }
    if (BackgroundVideoPlayer)
    {
        BackgroundVideoPlayer->SetVolume(std::clamp(Factor * FadeVolume, 0.0f, 1.0f));
    }
}
