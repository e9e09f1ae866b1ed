#pragma once
// The world audio service of Game and Play-In-Editor worlds:
//   - the two engine sound channels, music and ambience, on the actor "MusicPlayer" spawned at begin play;
//   - fade events of the global audio component as the loading screen and the front end's overlay fade;
//   - the audio options: mute and unmute, one global game parameter per option, the audible preview of the option
//     being moved, the audio mix's master effect and the voice-over language;
//   - muting while the application is inactive, unless the player allows audio in the background;
//   - the character-development videos' sounds and the credits event;
//   - the voice-over startup task of every dialogue.
// Every event goes to the global audio component through the voice manager; nothing is posted without them.
//
// Threads: game thread, except the preview's end of event, which may come from the sound engine's thread: the
// preview's playing id is an atomic, written by exchange and cleared by compare-and-swap.
#include "AudioSystemInterface.h"
#include "Audio/QuillstoneAudioTypes.h"
#include "OstraSettingsTypes.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <atomic>
#include <map>
#include <optional>

class AActor;
class UAkAudioEvent;
class UAudioComponent;
class UFadeOverlay;
enum class EFadeState : uint8;
enum class ELoadingScreenState : uint8;

class UAudioSystemImpl : public UAudioSystemInterface
{
    QS_CLASS(UAudioSystemImpl, UAudioSystemInterface)
public:
    // The voice-over preview's line (under the project's voice-over folder) and its subtitle namespace.
    static constexpr const char* PreviewVoiceoverLine = "VO_SettingsPreview";
    static constexpr const char* PreviewVoiceoverLocSpace = "SettingsPreview";
    // The sound engine's game object of the service (its name; the id is the name's hash).
    static constexpr const char* GameObjectName = "UAudioSystemImpl";

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    void PlaySound(EAudioType AudioType, USoundBase* Sound, float VolumeMultiplier) override;
    // Nothing to do: the voice tracks read the cinematic settings' language when they post.
    void OnVoiceOverLanguageChanged() override {}

    void EnterCreditsState() { OnCreditsStateChanged.Broadcast(true); }
    void LeaveCreditsState() { OnCreditsStateChanged.Broadcast(false); }
    // True when the credits state is entered.
    TMulticastDelegate<void(bool bInCredits)> OnCreditsStateChanged;
    // Stops the running preview (100 ms, linear) and forgets it.
    static void ForceStopSettingsPreview();
    // Posts the event the audio settings give the video; nothing without one.
    void PlayCharacterDevelopmentVideoSounds(const FSoftObjectPath& VideoPath);

    // The event posted for the fade state: the one loaded at initialisation (null when it did not load).
    void SetAudioFadeState(EAudioFadeState State);
    // Handlers of the settings, the application's activation, the front end's overlay and the loading screen.
    void OnAudioSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode ChangeMode);
    void OnApplicationActivationChanged(bool bActive);
    void OnFrontendFadeChanged(bool bFadeIn);
    void OnLoadingScreenStateChanged(ELoadingScreenState State);
    // The overlay's change (previous, next) as the front end's fade: leaving FadedOut fades in, leaving FadedIn fades
    // out; none for anything else.
    static std::optional<bool> FadeInOfOverlayChange(EFadeState Previous, EFadeState Next);

    // The preview playing now (the voice manager's id; 0: none) and the option it previews.
    static uint32 GetSettingsPreviewPlayingId() { return SettingsPreviewPlayingId.load(); }
    static const FString& GetLastPreviewedSettingName() { return LastPreviewedSettingName; }
    static bool IsAudioCharacterDebugOn() { return bAudioCharacterDebug; }
    static void ToggleAudioCharacterDebug() { bAudioCharacterDebug = !bAudioCharacterDebug; }
    // Sets the global game parameter of that name for every game object, at once.
    static void SetRTPC(const FString& RTPCName, float Value);
    static AkGameObjectID GetGameObjectID();

    AActor* GetSoundActor() const { return SoundActor; }
    UAudioComponent* GetMusicComponent() const { return MusicComponent; }
    UAudioComponent* GetAmbientComponent() const { return AmbientComponent; }

private:
    // The preview's end of event: clears the preview when it is still this one.
    static void OnSettingsPreviewEndOfEvent(AkCallbackType Type, AkCallbackInfo* Info);
    void StartSettingsPreview(const FString& Name);
    void ApplyVoiceLanguage(float Value) const;
    static void ApplyAudioMix(float Value);

    AActor* SoundActor = nullptr;
    UAudioComponent* MusicComponent = nullptr;
    UAudioComponent* AmbientComponent = nullptr;
    std::map<EAudioFadeState, UAkAudioEvent*> AudioFadeEventCache;
    UAkAudioEvent* LastDevelopmentVideoEvent = nullptr;
    FScopedDelegateBinding SettingsChangedHandle;
    FScopedDelegateBinding ActivationHandle;
    FScopedDelegateBinding FrontendFadeHandle;
    TWeakObjectPtr<UFadeOverlay> FrontendFadeOverlay;
    FScopedDelegateBinding LoadingScreenHandle;
    bool bGameObjectRegistered = false;

    static std::atomic<uint32> SettingsPreviewPlayingId;
    static FString LastPreviewedSettingName;
    static bool bAudioCharacterDebug;
};
