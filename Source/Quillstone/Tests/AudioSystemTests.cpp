#include "Audio/AudioSystemImpl.h"
#include "EngineTestFixture.h"
#include "OstraAudioSettings.h"
#include "OstraSettingsTypes.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Audio/SoundBase.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{
class AudioSystemTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FAkAudioDevice::Get()->ResetForTests();
        FEngineTest::SetUp();
    }
    UAudioSystemImpl* Audio() const { return Cast<UAudioSystemImpl>(World()->GetSubsystem<UAudioSystemInterface>()); }
};
} // namespace

TEST(AudioSystemFrontendFade, LeavingFadedOutFadesInAndLeavingFadedInFadesOut)
{
    struct FCase
    {
        EFadeState Previous;
        EFadeState Next;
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
    const auto Music = std::find(Components.begin(), Components.end(), System->GetMusicComponent());
    const auto Ambient = std::find(Components.begin(), Components.end(), System->GetAmbientComponent());
    EXPECT_LT(Music, Ambient) << "the music channel is made before the ambient one";

    auto* Sound = NewObject<USoundBase>(World());
    System->PlaySound(EAudioType::Ambient, Sound, 0.5f);
    EXPECT_TRUE(System->GetAmbientComponent()->IsPlaying());
    EXPECT_FLOAT_EQ(System->GetAmbientComponent()->GetVolumeMultiplier(), 0.5f);
    EXPECT_FALSE(System->GetMusicComponent()->IsPlaying());
    System->PlaySound(EAudioType::Ambient, nullptr, 1.0f);
    EXPECT_FALSE(System->GetAmbientComponent()->IsPlaying()) << "no sound only stops the channel";
}

TEST_F(AudioSystemTest, AnOptionSetsItsGlobalParameterAndTheMixIndexSelectsOnlyAnEntryThatExists)
{
    UAudioSystemImpl* System = Audio();
    UOstraAudioSettings* Settings = ChangeDefaults<UOstraAudioSettings>();
    // An asset of its own package, as a bundled parameter is: its asset name is the parameter's name.
    auto* Rtpc = NewObject<UAkRtpc>(GetTransientPackage(), nullptr, FName("RTPC_Volume_Music"));
    Settings->SettingsRTPC = {{"Audio_Volume_Music", TSoftObjectPtr<UAkRtpc>(Rtpc)}};
    System->OnAudioSettingChanged(EOstraSetting::Audio_Volume_Music, 0.25f, EOstraSettingChangeMode::Regular);
    EXPECT_FLOAT_EQ(FAkAudioDevice::Get()->GetRTPCValue(FName("RTPC_Volume_Music"), nullptr, -1.0f), 0.25f);

    Settings->SettingsMasteringPresetData.clear();
    for (const char* Mix : {"Mix_Default", "Mix_Night", "Mix_Headphones", "Mix_Speakers"})
    {
        auto* State = NewObject<UAkStateValue>(World(), nullptr, FName(Mix));
        State->GroupName = FName("AudioMix");
        State->ValueName = FName(Mix);
        Settings->SettingsMasteringPresetData.push_back({TSoftObjectPtr<UAkEffectShareSet>(), TSoftObjectPtr<UAkStateValue>(State)});
    }
    struct FCase
    {
        float Index;
        const char* Expected;
    };
    for (const FCase& Case : std::vector<FCase>{{1.0f, "Mix_Night"}, {-1.0f, "Mix_Night"}, {4.0f, "Mix_Night"}, {3.0f, "Mix_Speakers"}, {100.0f, "Mix_Speakers"}})
    {
        System->OnAudioSettingChanged(EOstraSetting::Audio_Settings_AudioMix, Case.Index, EOstraSettingChangeMode::Regular);
        EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("AudioMix")), FName(Case.Expected)) << "index " << Case.Index;
    }
    Settings->SettingsRTPC.clear();
    Settings->SettingsMasteringPresetData.clear();
}
