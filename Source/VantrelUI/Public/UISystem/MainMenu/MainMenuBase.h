#pragma once
// The main menu's native side: the background video's volume fades in while the menu is shown and the game is
// audible (the window has the focus, or the player lets the game play in the background) and out otherwise, scaled
// by the master and effects volumes; the scripts hear when the saves changed (OnSaveListModified, while active) and
// may block the player's input through a transition. Which entries the menu offers is the scripts'. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Core/AlphaBlend.h"
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"

class UBinkMediaPlayer;
class UObject;
enum class EOstraSetting : uint8;
enum class EOstraSettingChangeMode : uint8;

QS_ENUM(EMainMenuAudioState, uint8, Muted = 0, FadingIn = 1, Playing = 2, FadingOut = 3)

class UMainMenuBase : public UQSActivatableWidget
{
    QS_CLASS(UMainMenuBase, UQSActivatableWidget)
public:
    ~UMainMenuBase() override;

    // Blocks the player's input for that many seconds (a transition's length).
    static void BlockInputDuringMenuTransition(float Duration);
    // Fades the background video's volume in (true) or out. Asked again in the direction already fading, the fade
    // goes on.
    void FadeMenuBackgroundAudio(bool bAudioEnabled);
    // The fade's level, 0 to 1, before the player's volumes.
    float GetBackgroundAudioVolume() const { return FadeVolume; }
    EMainMenuAudioState GetAudioState() const { return AudioState; }

    // Script event: the save system's saves changed while the menu was active.
    virtual void OnSaveListModified() {}

    FAlphaBlendArgs BackgroundAudioBlendArgs;
    // The menu's background video; the menu only sets its volume.
    UBinkMediaPlayer* BackgroundVideoPlayer = nullptr;

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    void OnMenuShown(bool bShown);
    void OnApplicationActivationChanged(bool bIsActive);
    void OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    void SetAudioState(EMainMenuAudioState State);
    void ApplyVolume();
    bool TickFade(float DeltaTime);
    void StopFadeTicker();
    void UnbindEvents();

    bool bMenuShown = false;
    bool bApplicationAudible = true;
    FTSTicker::FDelegateHandle FadeTicker;
    FAlphaBlend AudioBlend{0.2f};
    float FadeVolume = 0.0f;
    EMainMenuAudioState AudioState = EMainMenuAudioState::Muted;
    FDelegateHandle SavesChangedHandle;
    FScopedDelegateBinding ActivationHandle;
    FScopedDelegateBinding SettingHandle;
};
