/*
 * Runs the game-wide audio: the music and ambience channels, fades, the audio options with their
 * previews, muting when the application loses focus, and the sounds of development videos.
 * Initialize binds the settings and activation and loads the fade events, OnWorldBeginPlay creates
 * the channels and binds the fade overlay and loading screen, and Deinitialize lets go of the
 * bindings. Fades, mutes and video sounds are posted on the global audio component through one
 * helper. One settings preview is tracked at a time by its playing id, held in a static atomic
 * because Wwise reports the end of a sound from its own thread.
 */
#include "Audio/AudioSystemImpl.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "OstraAudioSettings.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "Settings/CinematicSettings.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelAudioSettings.h"
#include "Voiceover/AudioVoiceoverDialogueStartupTask.h"
#include "Voiceover/VoiceoverLinePoster.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkGameplayStatics.h"
#include "Audio/SoundBase.h"
#include "Content/MediaSource.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/ApplicationActivation.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioSystemImpl, "Quillstone")

std::atomic<uint32> UAudioSystemImpl::SettingsPreviewPlayingId{0};
// The setting changed last, mute aside, whether or not it has a preview. It tells a repeated
// change of one setting from a move to another.
FString UAudioSystemImpl::LastPreviewedSettingName;
bool UAudioSystemImpl::bAudioCharacterDebug = false;

namespace
{
FAutoConsoleCommand CmdSetRTPC("SetRTPC", "SetRTPC <name> <value>: sets the global game parameter of that name for every game object.",
                               FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                   // Needs exactly two arguments, the second a number. A name
                                   // alone gives no value and ends in the warning.
                                   const std::optional<double> Value = Args.size() == 2 ? QS::ParseDouble(Args[1]) : std::nullopt;
                                   if (!Value)
                                   {
                                       QS_LOG(LogCore, Warning, "SetRTPC: expects a name and a number; nothing was set");
                                       return;
                                   }
                                   UAudioSystemImpl::SetRTPC(Args[0], float(*Value));
                               }));
FAutoConsoleCommand CmdToggleAudioCharacterDebug("ToggleAudioCharacterDebug", "Switches the character audio's debug display on or off.",
                                                 [] { UAudioSystemImpl::ToggleAudioCharacterDebug(); });

UOstraGameUserSettings* UserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

// The event of a soft reference, loaded, with its sound data; null when empty or of another class.
UAkAudioEvent* LoadEventWithData(const TSoftObjectPtr<UAkAudioEvent>& Reference)
{
    UAkAudioEvent* Event = Reference.IsNull() ? nullptr : Reference.LoadSynchronous();
    if (Event)
    {
        // The sound data is requested before the caller gets the event, so that it can be posted
        // straight away.
        Event->LoadData();
    }
    return Event;
}

int32 PostOnGlobal(const UAkAudioEvent* Event, uint32 CallbackMask = 0, FAkCallback Callback = nullptr)
{
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr);
    UOVVoiceManager* Manager = GetOVVoiceManager();
    // Returns 0 when the event, the global component or the voice manager is missing. Wwise uses 0
    // as its invalid playing id, so callers can read it as nothing playing.
    return Event && Global && Manager ? Manager->PostEvent(Global, Event, CallbackMask, std::move(Callback)) : 0;
}
} // namespace

// The id is derived from the name each time, so registering and unregistering reach the same
// object without storing it.
AkGameObjectID UAudioSystemImpl::GetGameObjectID() { return AkGameObjectID(FAkAudioDevice::GetIDFromString(GameObjectName)); }

// --- life ---

void UAudioSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (UOstraGameUserSettings* Settings = UserSettings())
    {
        SettingsChangedHandle = Settings->OnSettingChangedNative.AddScopedUObject(this, &UAudioSystemImpl::OnAudioSettingChanged);
    }
    for (const auto& [State, Reference] : UQuillstoneAudioSettings::Get()->AudioFadeEvents)
    {
        // Loaded up front so that a fade does not have to wait for an asset. An empty reference is
        // stored as null, which PostOnGlobal ignores.
        AudioFadeEventCache[State] = Reference.IsNull() ? nullptr : Reference.LoadSynchronous();
    }
    ActivationHandle = FApplicationActivation::OnStateChanged().AddScopedUObject(this, &UAudioSystemImpl::OnApplicationActivationChanged);
    // Asking for the dependency brings the cinematic subsystem up first, so the task can be added
    // to it right away.
    if (UCinematicSubsystem* Cinematics = Collection.InitializeDependency<UCinematicSubsystem>())
    {
        auto* Task = NewObject<UAudioVoiceoverDialogueStartupTask>(GetTransientPackage());
        Cinematics->AddDefaultStartupTask(Task, EDialoguePlaybackMode::Cinematic, false);
    }
}

void UAudioSystemImpl::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    FActorSpawnParameters Params;
    Params.Name = FName("MusicPlayer");
    SoundActor = InWorld.SpawnActor<AActor>(nullptr, FTransform(), Params);
    if (SoundActor)
    {
        // Music first, then the ambience.
        MusicComponent = Cast<UAudioComponent>(SoundActor->AddComponentByClass(UAudioComponent::StaticClass(), false, FTransform()));
        AmbientComponent = Cast<UAudioComponent>(SoundActor->AddComponentByClass(UAudioComponent::StaticClass(), false, FTransform()));
    }
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        // Remembered so that Deinitialize unregisters only an object whose registration succeeded.
        bGameObjectRegistered = Device->RegisterGameObj(GetGameObjectID(), GameObjectName) == AK_Success;
    }
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(&InWorld); Frontend && Frontend->FadeOverlay)
    {
        FrontendFadeOverlay = Frontend->FadeOverlay;
        FrontendFadeHandle = Frontend->FadeOverlay->OnFadeStateChangedNative.AddScopedWeakLambda(this, [this](EFadeState Previous, EFadeState Next) {
            if (const std::optional<bool> bFadeIn = FadeInOfOverlayChange(Previous, Next))
            {
                OnFrontendFadeChanged(*bFadeIn);
            }
        });
    }
    if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(&InWorld))
    {
        LoadingScreenHandle = Loading->LoadingScreenStateChanged.AddScopedUObject(this, &UAudioSystemImpl::OnLoadingScreenStateChanged);
        // The binding reports only later changes, so a loading screen that is already up has to be
        // found by asking once.
        const ELoadingScreenState State = Loading->GetLoadingScreenState();
        if (State != ELoadingScreenState::Idle && State != ELoadingScreenState::PostLoad)
        {
            SetAudioFadeState(EAudioFadeState::FadedIn);
        }
    }
    SetAudioFadeState(EAudioFadeState::DarkSimpleFadeOut);
}

void UAudioSystemImpl::Deinitialize()
{
    // These bindings were made with scoped handles, so resetting a handle is what removes its
    // binding.
    SettingsChangedHandle.Reset();
    LoadingScreenHandle.Reset();
    ActivationHandle.Reset();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && bGameObjectRegistered)
    {
        Device->UnregisterGameObj(GetGameObjectID());
    }
    bGameObjectRegistered = false;
    AudioFadeEventCache.clear();
    FrontendFadeHandle.Reset();
    Super::Deinitialize();
}

// --- channels ---

void UAudioSystemImpl::PlaySound(EAudioType AudioType, USoundBase* Sound, float VolumeMultiplier)
{
    UAudioComponent* Channel = AudioType == EAudioType::Music ? MusicComponent : AudioType == EAudioType::Ambient ? AmbientComponent : nullptr;
    if (!Channel)
    {
        return;
    }
    // Stopped before the sound is checked, so passing null silences the channel. A new sound
    // replaces the old one and does not mix with it.
    Channel->Stop();
    if (!Sound || Sound->IsGarbage())
    {
        return;
    }
    Channel->SetSound(Sound);
    Channel->SetVolumeMultiplier(VolumeMultiplier);
    Channel->Play(0.0f);
}

// --- fades ---

void UAudioSystemImpl::SetAudioFadeState(EAudioFadeState State)
{
    // A state without an entry in the audio settings is passed over in silence.
    if (const auto Found = AudioFadeEventCache.find(State); Found != AudioFadeEventCache.end())
    {
        PostOnGlobal(Found->second);
    }
}

void UAudioSystemImpl::OnFrontendFadeChanged(bool bFadeIn) { SetAudioFadeState(bFadeIn ? EAudioFadeState::DarkSimpleFadeIn : EAudioFadeState::DarkSimpleFadeOut); }

// Judges by the state being left: leaving FadedOut is a fade in, leaving FadedIn is a fade out,
// and leaving any other state gives no value. A fade therefore sounds once, as it starts: FadedOut
// to an in-between state gives true, and from there to FadedIn gives nothing.
std::optional<bool> UAudioSystemImpl::FadeInOfOverlayChange(EFadeState Previous, EFadeState Next)
{
    if (Previous == Next)
    {
        return std::nullopt;
    }
    if (Previous == EFadeState::FadedOut)
    {
        return true;
    }
    if (Previous == EFadeState::FadedIn)
    {
        return false;
    }
    return std::nullopt;
}

void UAudioSystemImpl::OnLoadingScreenStateChanged(ELoadingScreenState State)
{
    // States not named here count as the screen being down. The event is posted for each reported
    // change, so Requested followed by Loading posts FadedIn twice.
    const bool bScreenUp = State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold;
    SetAudioFadeState(bScreenUp ? EAudioFadeState::FadedIn : EAudioFadeState::FadedOut);
}

// --- the audio options ---

void UAudioSystemImpl::OnAudioSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode ChangeMode)
{
    const UOstraAudioSettings* Audio = GetDefault<UOstraAudioSettings>();
    if (Setting == EOstraSetting::Audio_Settings_Mute)
    {
        // Only exactly 0 and 1 post an event. Mute returns before the steps below, so it neither
        // stops a running preview nor counts as the last setting.
        const TSoftObjectPtr<UAkAudioEvent>* Chosen = Value == 0.0f ? &Audio->SettingsUnMuteEvent : Value == 1.0f ? &Audio->SettingsMuteEvent : nullptr;
        if (Chosen)
        {
            PostOnGlobal(LoadEventWithData(*Chosen));
        }
        return;
    }
    const FString Name = StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Setting));
    // While a preview plays, further changes of the same setting let it run on and only move its
    // parameter, as when a slider is dragged. A change of another setting stops it and may start
    // its own.
    bool bMayPreview = SettingsPreviewPlayingId.load() == 0;
    if (!bMayPreview && Name != LastPreviewedSettingName)
    {
        ForceStopSettingsPreview();
        bMayPreview = true;
    }
    LastPreviewedSettingName = Name;
    if (const auto Rtpc = Audio->SettingsRTPC.find(Name); Rtpc != Audio->SettingsRTPC.end())
    {
        // The parameter is addressed by the name of its asset, so the asset itself need not be
        // loaded.
        SetRTPC(Rtpc->second.GetAssetName(), Value);
    }
    if (Setting == EOstraSetting::Game_Language_Audio)
    {
        ApplyVoiceLanguage(Value);
    }
    if (Setting == EOstraSetting::Audio_Settings_AudioMix)
    {
        ApplyAudioMix(Value);
    }
    const UOstraGameUserSettings* Settings = UserSettings();
    // Values applied before the settings are initialized, or in a mode other than Regular, still
    // take effect but start no preview.
    if (bMayPreview && Settings && Settings->IsInitialized() && ChangeMode == EOstraSettingChangeMode::Regular)
    {
        StartSettingsPreview(Name);
    }
}

void UAudioSystemImpl::SetRTPC(const FString& RTPCName, float Value)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // An empty name prints as None, and hashing that text would address a parameter nobody meant.
    if (Device && !RTPCName.empty() && RTPCName != "None")
    {
        // The invalid game object makes the value global, and the final 0 applies it without a
        // transition.
        Device->SetRTPCValue(FAkAudioDevice::GetIDFromString(RTPCName), Value, AK_INVALID_GAME_OBJECT, 0);
    }
}

void UAudioSystemImpl::ApplyVoiceLanguage(float Value) const
{
    FString Culture;
    const UOstraGameUserSettings* Settings = UserSettings();
    // A culture given on the command line takes precedence, so the stored option does not
    // overwrite it.
    if (!Settings || FParse::Value(FCommandLine::Get(), "Culture=", Culture))
    {
        return;
    }
    const std::vector<EOstraLanguage> Languages = Settings->GetSupportedLanguages(EOstraLanguageType::Audio);
    // The option's value is cut to a whole index into the supported languages: 2.0 picks the third
    // one. An index outside the list changes nothing.
    const int32 Index = int32(Value);
    if (Index >= 0 && Index < int32(Languages.size()))
    {
        UCinematicSettings::Get()->SetGameVoiceLanguage(FName(UOstraGameUserSettings::GetLanguageISOCode(Languages[size_t(Index)])));
    }
}

void UAudioSystemImpl::ApplyAudioMix(float Value)
{
    const std::vector<FOstraAudioMasteringPresetData>& Presets = GetDefault<UOstraAudioSettings>()->SettingsMasteringPresetData;
    // With fewer than four presets the whole list is refused, so three presets select nothing even
    // for index 0.
    const int32 Index = int32(Value);
    // An index outside the entries selects nothing.
    if (Presets.size() < 4 || Index < 0 || Index >= int32(Presets.size()))
    {
        return;
    }
    const FOstraAudioMasteringPresetData& Preset = Presets[size_t(Index)];
    // The effect and the state are independent, so a preset may supply just one of them.
    if (UAkEffectShareSet* ShareSet = Preset.MasteringPreset.IsNull() ? nullptr : Preset.MasteringPreset.LoadSynchronous())
    {
        ShareSet->LoadData();
        if (FAkAudioDevice* Device = FAkAudioDevice::Get())
        {
            Device->SetOutputDeviceEffect(0, 0, ShareSet->GetShortID());
        }
    }
    if (UAkStateValue* State = Preset.MasteringState.IsNull() ? nullptr : Preset.MasteringState.LoadSynchronous())
    {
        UAkGameplayStatics::SetState(State);
    }
}

void UAudioSystemImpl::StartSettingsPreview(const FString& Name)
{
    const auto& Previews = GetDefault<UOstraAudioSettings>()->SettingsPreviewEvents;
    const auto Preview = Previews.find(Name);
    if (Preview == Previews.end())
    {
        return;
    }
    UAkAudioEvent* Event = LoadEventWithData(Preview->second);
    if (!Event)
    {
        return;
    }
    uint32 PlayingID = 0;
    // The voice volume is previewed with a spoken line, and the event is passed on only by its
    // name. Both ways hand over the same callback, so either kind of preview clears the stored id
    // when it ends.
    if (Name == StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(EOstraSetting::Audio_Volume_VoiceOver)))
    {
        PlayingID = PostVoiceoverLine(QS::Printf("-filename=%s -locspace=%s", PreviewVoiceoverLine, PreviewVoiceoverLocSpace), Event->GetName(), GetWorld(),
                                      false, &UAudioSystemImpl::OnSettingsPreviewEndOfEvent);
    }
    else
    {
        PlayingID = uint32(PostOnGlobal(Event, AK_EndOfEvent, &UAudioSystemImpl::OnSettingsPreviewEndOfEvent));
    }
    // A failed post leaves the stored id at 0, so the next change may try again.
    if (PlayingID != 0)
    {
        SettingsPreviewPlayingId.exchange(PlayingID);
    }
}

void UAudioSystemImpl::OnSettingsPreviewEndOfEvent(AkCallbackType Type, AkCallbackInfo* Info)
{
    // The cast below is valid only for this callback type, so others are turned away first.
    if (Type != AK_EndOfEvent || !Info)
    {
        return;
    }
    uint32 Finished = static_cast<AkEventCallbackInfo*>(Info)->playingID;
    // Clears the id only if it still belongs to the sound that ended. If preview 7 reports its end
    // after preview 8 was stored, the 8 stays.
    SettingsPreviewPlayingId.compare_exchange_strong(Finished, 0);
}

void UAudioSystemImpl::ForceStopSettingsPreview()
{
    // Read and cleared in one step, so the end callback of the stopped sound no longer finds its
    // id and changes nothing.
    const uint32 PlayingID = SettingsPreviewPlayingId.exchange(0);
    UOVVoiceManager* Manager = GetOVVoiceManager();
    if (PlayingID != 0 && Manager)
    {
        Manager->StopSounds(UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr), 100, int32(PlayingID));
    }
}

// --- the application's activation ---

void UAudioSystemImpl::OnApplicationActivationChanged(bool bActive)
{
    const UWorld* World = GetWorld();
    const UOstraGameUserSettings* Settings = UserSettings();
    // Only a game world that has begun play reacts, so a change of focus before that posts
    // nothing.
    if (!World || World->WorldType != EWorldType::Game || !World->HasBegunPlay() || !FAkAudioDevice::Get() || !Settings)
    {
        return;
    }
    bool bPlayInBackground = false;
    bool bMuted = false;
    Settings->GetSettingAsBool(EOstraSetting::Audio_Settings_PlayInBackground, bPlayInBackground);
    Settings->GetSettingAsBool(EOstraSetting::Audio_Settings_Mute, bMuted);
    const UOstraAudioSettings* Audio = GetDefault<UOstraAudioSettings>();
    // Returning to the game unmutes only if the mute option is off; otherwise a switch of windows
    // would undo the player's choice. With background play on, neither direction posts anything.
    if (bActive && !bPlayInBackground && !bMuted)
    {
        PostOnGlobal(LoadEventWithData(Audio->SettingsUnMuteEvent));
    }
    else if (!bActive && !bPlayInBackground)
    {
        PostOnGlobal(LoadEventWithData(Audio->SettingsMuteEvent));
    }
}

// --- videos ---

void UAudioSystemImpl::PlayCharacterDevelopmentVideoSounds(const FSoftObjectPath& VideoPath)
{
    for (const auto& [Video, Sound] : GetDefault<UVantrelAudioSettings>()->CharacterDevelopmentVideoSounds)
    {
        if (Video.ToSoftObjectPath() != VideoPath)
        {
            continue;
        }
        if (!Sound.IsNull())
        {
            // Replaced before the post. If loading gives null, PostOnGlobal ignores it and the
            // video plays without this sound.
            LastDevelopmentVideoEvent = LoadEventWithData(Sound);
            PostOnGlobal(LastDevelopmentVideoEvent);
        }
        // The first entry for the video ends the search, even when its sound is empty.
        return;
    }
}
