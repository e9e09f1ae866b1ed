/*
 * Checks how the world's audio service turns game changes into calls on the audio device: overlay
 * fades, channel sounds, audio options with their previews, and the fades around a loading screen.
 * Most tests take the service from the world, fill the settings' class defaults, trigger a change
 * and then read the device's values, call log or posts. The device is shared between tests, so it
 * is reset before the engine starts, and the maps and lists put into the defaults are emptied at
 * the end. Where a test runs a table of cases on one service, their order matters, because each
 * case starts from the state the previous one left.
 */
#include "Audio/AudioSystemImpl.h"
#include "EngineTestFixture.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "OstraAudioSettings.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "OstraSettingsTypes.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Audio/SoundBase.h"
#include "Framework/Actor.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace
{
// The device is reset before the base set-up because the service begins play during that set-up. A
// reset afterwards would wipe what the service had already told the device.
class AudioSystemTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FAkAudioDevice::Get()->ResetForTests();
        FEngineTest::SetUp();
    }
    // The world is asked for the interface and the result is cast to the implementation, so this
    // is null when the world has no such service.
    UAudioSystemImpl* Audio() const { return Cast<UAudioSystemImpl>(World()->GetSubsystem<UAudioSystemInterface>()); }
};

// With the game's settings object, which previews need initialised.
class AudioSystemWithSettingsTest : public AudioSystemTest
{
protected:
    // Names the settings class that the engine should create; the preview test casts to it and
    // asserts that it is initialised.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
};
} // namespace

// The state being left decides the direction, and leaving IsFading decides nothing. A full change
// from FadedOut through IsFading to FadedIn therefore starts one fade in at its first step, not a
// second one on arrival.
TEST(AudioSystemFrontendFade, LeavingFadedOutFadesInAndLeavingFadedInFadesOut)
{
    struct FCase
    {
        EFadeState Previous;
        EFadeState Next;
        // Empty when the change starts no fade.
        std::optional<bool> bFadeIn;
    };
    for (const FCase& Case : std::vector<FCase>{{EFadeState::FadedOut, EFadeState::IsFading, true},
                                                {EFadeState::FadedOut, EFadeState::FadedIn, true},
                                                {EFadeState::FadedIn, EFadeState::IsFading, false},
                                                {EFadeState::FadedIn, EFadeState::FadedOut, false},
                                                {EFadeState::IsFading, EFadeState::FadedIn, std::nullopt},
                                                {EFadeState::IsFading, EFadeState::FadedOut, std::nullopt},
                                                {EFadeState::FadedIn, EFadeState::FadedIn, std::nullopt}})
    {
        EXPECT_EQ(UAudioSystemImpl::FadeInOfOverlayChange(Case.Previous, Case.Next), Case.bFadeIn) << int(Case.Previous) << " -> " << int(Case.Next);
    }
}

TEST_F(AudioSystemTest, BeginPlaySpawnsTheMusicPlayerWithTheMusicChannelFirst)
{
    UAudioSystemImpl* System = Audio();
    ASSERT_NE(System, nullptr) << "a game world has the world audio service";
    ASSERT_NE(System->GetSoundActor(), nullptr);
    EXPECT_EQ(System->GetSoundActor()->GetFName(), FName("MusicPlayer"));
    ASSERT_NE(System->GetMusicComponent(), nullptr);
    ASSERT_NE(System->GetAmbientComponent(), nullptr);
    const auto& Components = System->GetSoundActor()->GetComponents();
    // Both iterators point into the same component list, so the smaller one is the component added
    // earlier.
    const auto Music = std::find(Components.begin(), Components.end(), System->GetMusicComponent());
    const auto Ambient = std::find(Components.begin(), Components.end(), System->GetAmbientComponent());
    EXPECT_LT(Music, Ambient) << "the music channel is made before the ambient one";

    // Playing on one channel must leave the other silent; the volume is given to the channel's
    // component.
    auto* Sound = NewObject<USoundBase>(World());
    System->PlaySound(EAudioType::Ambient, Sound, 0.5f);
    EXPECT_TRUE(System->GetAmbientComponent()->IsPlaying());
    EXPECT_FLOAT_EQ(System->GetAmbientComponent()->GetVolumeMultiplier(), 0.5f);
    EXPECT_FALSE(System->GetMusicComponent()->IsPlaying());
    System->PlaySound(EAudioType::Ambient, nullptr, 1.0f);
    EXPECT_FALSE(System->GetAmbientComponent()->IsPlaying()) << "no sound only stops the channel";
}

// Two kinds of option are covered: a volume, which goes to a parameter found by the option's name,
// and the mix, whose value is an index into the preset list.
TEST_F(AudioSystemTest, AnOptionSetsItsGlobalParameterAndTheMixIndexSelectsOnlyAnEntryOfAtLeastFourThatExists)
{
    UAudioSystemImpl* System = Audio();
    UOstraAudioSettings* Settings = ChangeDefaults<UOstraAudioSettings>();
    // An asset of its own package, as a bundled parameter is: its asset name is the parameter's name.
    auto* Rtpc = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("RTPC_Volume_Music"));
    // The key is the option's enumerator name as text.
    Settings->SettingsRTPC = {{"Audio_Volume_Music", TSoftObjectPtr<UAkRtpc>(Rtpc)}};
    System->OnAudioSettingChanged(EOstraSetting::Audio_Volume_Music, 0.25f, EOstraSettingChangeMode::Regular);
    // The null object asks for the global value. The fallback of -1 cannot be mistaken for the
    // 0.25 that was set.
    EXPECT_FLOAT_EQ(FAkAudioDevice::Get()->GetRTPCValue(FName("RTPC_Volume_Music"), nullptr, -1.0f), 0.25f);

    // Emptied first, so that the list holds just these four mixes at the indices 0 to 3.
    Settings->SettingsMasteringPresetData.clear();
    for (const char* Mix : {"Mix_Default", "Mix_Night", "Mix_Headphones", "Mix_Speakers"})
    {
        auto* State = NewObject<UAkStateValue>(World(), nullptr, FName(Mix));
        State->GroupName = FName("AudioMix");
        State->ValueName = FName(Mix);
        // The effect half of the pair stays unset, since this test looks at the state alone.
        Settings->SettingsMasteringPresetData.push_back({TSoftObjectPtr<UAkEffectShareSet>(), TSoftObjectPtr<UAkStateValue>(State)});
    }
    struct FCase
    {
        float Index;
        const char* Expected;
    };
    // The cases run in order on one device, and a refused index leaves the mix as it was. Index 1
    // selects Mix_Night; -1 and 4, one below and one above the range, keep it; 3 selects
    // Mix_Speakers, and 100 keeps that.
    for (const FCase& Case : std::vector<FCase>{{1.0f, "Mix_Night"}, {-1.0f, "Mix_Night"}, {4.0f, "Mix_Night"}, {3.0f, "Mix_Speakers"}, {100.0f, "Mix_Speakers"}})
    {
        System->OnAudioSettingChanged(EOstraSetting::Audio_Settings_AudioMix, Case.Index, EOstraSettingChangeMode::Regular);
        EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("AudioMix")), FName(Case.Expected)) << "index " << Case.Index;
    }
    // Fewer than four mixes: the option selects none of them.
    Settings->SettingsMasteringPresetData.pop_back();
    // Index 0 exists among the three remaining entries and would select Mix_Default, so only the
    // minimum of four can explain that the state stays at Mix_Speakers.
    System->OnAudioSettingChanged(EOstraSetting::Audio_Settings_AudioMix, 0.0f, EOstraSettingChangeMode::Regular);
    EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("AudioMix")), FName("Mix_Speakers"));
    Settings->SettingsRTPC.clear();
    Settings->SettingsMasteringPresetData.clear();
}

// The expected strings are compared as whole sequences, so the order of stop, parameter and post
// is checked along with their values. The two options have different parameters and previews,
// which makes each call traceable to its option.
TEST_F(AudioSystemWithSettingsTest, AnOptionStopsAnotherOptionsPreviewThenSetsItsParameterThenStartsItsOwnPreview)
{
    UAudioSystemImpl* System = Audio();
    ASSERT_NE(System, nullptr);
    const auto* UserSettings = Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings());
    ASSERT_TRUE(UserSettings && UserSettings->IsInitialized()) << "previews start only once the settings are initialised";
    // The preview is kept statically and can outlast a service. One left playing earlier would put
    // an unexpected stop in front of the first case.
    UAudioSystemImpl::ForceStopSettingsPreview();
    UOstraAudioSettings* Settings = ChangeDefaults<UOstraAudioSettings>();
    auto* MusicRtpc = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("RTPC_Volume_Music"));
    auto* EffectsRtpc = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("RTPC_Volume_Effects"));
    auto* MusicPreview = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_Preview_Music"));
    auto* EffectsPreview = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_Preview_Effects"));
    Settings->SettingsRTPC = {{"Audio_Volume_Music", TSoftObjectPtr<UAkRtpc>(MusicRtpc)}, {"Audio_Volume_Effects", TSoftObjectPtr<UAkRtpc>(EffectsRtpc)}};
    Settings->SettingsPreviewEvents = {{"Audio_Volume_Music", TSoftObjectPtr<UAkAudioEvent>(MusicPreview)},
                                       {"Audio_Volume_Effects", TSoftObjectPtr<UAkAudioEvent>(EffectsPreview)}};
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // Switched on only now, so the log begins after the stop above.
    Device->SetCallLogEnabled(true);
    // Kept outside the lambda so that each call continues where the last one ended.
    size_t Read = 0;
    // Maps a playing ID to its event's name. It must outlive a single call, because the music
    // preview posted in the first case is stopped in the third, and a stop carries only the
    // playing ID.
    std::map<uint64, FString> Previews;
    // The stops, parameters and posts logged since the last call: "stop <event> <ms>", "rtpc <name> <value> <ms>"
    // (for every object only), "post <event>".
    const auto TakeCalls = [&] {
        const std::map<uint32, FString> Names{{MusicRtpc->GetShortID(), "RTPC_Volume_Music"}, {EffectsRtpc->GetShortID(), "RTPC_Volume_Effects"},
                                              {MusicPreview->GetShortID(), "Play_Preview_Music"}, {EffectsPreview->GetShortID(), "Play_Preview_Effects"}};
        // An ID that is not one of the four turns into a question mark, which makes the comparison
        // fail instead of hiding the call.
        const auto NameOf = [&Names](uint32 ID) { return Names.contains(ID) ? Names.at(ID) : FString("?"); };
        std::vector<FString> Calls;
        for (const std::vector<FAkAudioDevice::FCall>& Log = Device->GetCallLog(); Read < Log.size(); ++Read)
        {
            const FAkAudioDevice::FCall& Call = Log[Read];
            if (Call.Kind == EAkCall::PostEvent)
            {
                // The meaning of SecondID depends on the kind of call: the playing ID for a post
                // or a stop, the duration in milliseconds for a parameter. Value is likewise the
                // parameter's value in one and the fade time in the other.
                Previews[Call.SecondID] = NameOf(Call.ID);
                Calls.push_back("post " + NameOf(Call.ID));
            }
            else if (Call.Kind == EAkCall::ExecuteActionOnPlayingID && Call.ID == uint32(AkActionOnEventType::Stop))
            {
                Calls.push_back(QS::Printf("stop %s %d", Previews.contains(Call.SecondID) ? Previews[Call.SecondID].c_str() : "?", int32(Call.Value)));
            }
            else if (Call.Kind == EAkCall::SetRTPCValue && Call.Object == AK_INVALID_GAME_OBJECT)
            {
                Calls.push_back(QS::Printf("rtpc %s %.2f %d", NameOf(Call.ID).c_str(), Call.Value, int32(Call.SecondID)));
            }
        }
        return Calls;
    };
    struct FCase
    {
        EOstraSetting Setting;
        float Value;
        EOstraSettingChangeMode Mode;
        std::vector<FString> Expected;
    };
    // Each case inherits the preview of the one before. Music starts its own, music again leaves
    // it alone, effects stop it over 100 ms and start theirs, and the reset stops that one and
    // starts none.
    const std::vector<FCase> Cases = {
        {EOstraSetting::Audio_Volume_Music, 0.5f, EOstraSettingChangeMode::Regular, {"rtpc RTPC_Volume_Music 0.50 0", "post Play_Preview_Music"}},
        // The same option again keeps its preview playing.
        {EOstraSetting::Audio_Volume_Music, 0.6f, EOstraSettingChangeMode::Regular, {"rtpc RTPC_Volume_Music 0.60 0"}},
        {EOstraSetting::Audio_Volume_Effects,
         0.7f,
         EOstraSettingChangeMode::Regular,
         {"stop Play_Preview_Music 100", "rtpc RTPC_Volume_Effects 0.70 0", "post Play_Preview_Effects"}},
        // A reset sets the parameter but previews nothing.
        {EOstraSetting::Audio_Volume_Music, 0.8f, EOstraSettingChangeMode::ResetToDefault, {"stop Play_Preview_Effects 100", "rtpc RTPC_Volume_Music 0.80 0"}},
    };
    for (const FCase& Case : Cases)
    {
        System->OnAudioSettingChanged(Case.Setting, Case.Value, Case.Mode);
        EXPECT_EQ(TakeCalls(), Case.Expected) << StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Case.Setting)) << " " << Case.Value;
    }
    // Zero is the playing ID that stands for no preview.
    EXPECT_EQ(UAudioSystemImpl::GetSettingsPreviewPlayingId(), 0u) << "the reset left no preview";
    Device->SetCallLogEnabled(false);
    Settings->SettingsRTPC.clear();
    Settings->SettingsPreviewEvents.clear();
}

// The service must notice at begin play that a loading screen is already up, so the screen is
// brought into its hold state first and the map is reloaded under it.
TEST_F(AudioSystemTest, ALoadingScreenHeldAtBeginPlayFadesTheGameInAndThenOut)
{
    UQuillstoneAudioSettings* Settings = ChangeDefaults<UQuillstoneAudioSettings>();
    std::map<EAudioFadeState, UAkAudioEvent*> Events;
    // Each state gets its own event, named after the state, so a post can be traced back to the
    // fade that caused it.
    for (const EAudioFadeState State : {EAudioFadeState::FadedOut, EAudioFadeState::FadedIn, EAudioFadeState::DarkSimpleFadeIn, EAudioFadeState::DarkSimpleFadeOut})
    {
        const FString Name = "Play_" + StaticEnum<EAudioFadeState>()->GetNameStringByValue(int64(State));
        Events[State] = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName(Name));
        Settings->AudioFadeEvents[State] = TSoftObjectPtr<UAkAudioEvent>(Events[State]);
    }
    // The screen stays held for a long while once nothing needs it.
    ChangeDefaults<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = 1000.0f;
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(World());
    ASSERT_NE(Loading, nullptr);
    // The tick of zero seconds lets the loading system work out its state without using up any of
    // the hold time.
    Loading->ShowLoadingScreen(true);
    Loading->Tick(0.0f);
    ASSERT_EQ(Loading->GetLoadingScreenState(), ELoadingScreenState::Hold);

    // Drops the posts made so far, so that those read below come from the reload.
    FAkAudioDevice::Get()->ResetForTests();
    // The next world's service begins play under the held screen.
    ReloadMap();
    std::vector<FString> Posted;
    for (const FAkAudioDevice::FPost& Post : FAkAudioDevice::Get()->GetPosts())
    {
        for (const auto& [State, Event] : Events)
        {
            // Matches by event object; posts of other events are passed over, and the order of
            // posting is kept.
            if (Post.Event == Event)
            {
                Posted.push_back(Event->GetName());
            }
        }
    }
    // Order and number both count: the game fades in first, then the dark fade out follows, and
    // the events for FadedOut and DarkSimpleFadeIn are not posted at all.
    EXPECT_EQ(Posted, (std::vector<FString>{"Play_FadedIn", "Play_DarkSimpleFadeOut"}));
    Settings->AudioFadeEvents.clear();
}
