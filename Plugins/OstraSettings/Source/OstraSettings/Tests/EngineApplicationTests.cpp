// What each accepted change does to the engine: the engine's user-settings fields, the scalability groups and when
// they reach the engine, the console variables and their priorities, the viewport's show flags by the project's
// thresholds, post-process volumes, the colour-vision filter, force feedback, the interface scale, the audio
// language's correction and the streaming refresh after a map load.
#include "OstraSettingsDeveloperSettings.h"
#include "SettingsTestFixture.h"
#include "Core/ConfigCache.h"
#include "Framework/ForceFeedbackEffect.h"
#include "Framework/GameViewportClient.h"
#include "Framework/PlayerController.h"
#include "Framework/PostProcessVolume.h"
#include "UI/UserInterfaceSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using Q = EOstraQuality;

class EngineApplication : public FSettingsTest
{
protected:
    void SetUp() override
    {
        FSettingsTest::SetUp();
        // The first tick hands the initial values over (the start's engine apply) and refreshes the streaming
        // after the first map.
        Tick();
        // Clears what the start's own tick counted, so that each test counts its flushes and
        // resets from zero.
        FRenderRecords::StreamingCommands() = FRenderRecords::FStreamingCommands();
    }
    void TearDown() override
    {
        // The renderer and streaming records are static and outlive the fixture, so they are put
        // back to their initial state for the next test.
        FSettingsTest::TearDown();
        FRenderRecords::UserInterfaceRenderer() = FRenderRecords::FUserInterfaceRenderer();
        FRenderRecords::StreamingCommands() = FRenderRecords::FStreamingCommands();
    }
    UOstraSettingsDeveloperSettings* Project() { return ChangeDefaults<UOstraSettingsDeveloperSettings>(); }
    FEngineShowFlags& ShowFlags() const { return Engine()->GameViewport->EngineShowFlags; }
    bool Set(S Setting, float Value) const { return Settings()->SetSetting(Setting, Value, M::Regular); }
    // A value set and confirmed, and the next tick's engine apply run.
    void SetConfirmed(S Setting, float Value)
    {
        Set(Setting, Value);
        // The order counts: the confirmation only asks for the engine apply, and the tick carries
        // it out. Checked before the tick, a group's variable would still show its old level.
        Settings()->ConfirmSettings(false);
        Tick();
    }
};

// The scalability sections of the post-process group: each toggle's variable at level L is 10 L plus the toggle's
// place (1 to 5).
void WritePostProcessSections()
{
    // At level 3, for example, bloom is 3 * 10 + 2 = 32, so a value read back tells both the
    // section and the key it came from. Level 0 gives 1 to 5, none of them 0, so its values cannot
    // be mistaken for a toggle that is off.
    FString Text;
    for (int32 Level = 0; Level < 5; ++Level)
    {
        Text += QS::Printf("[PostProcessQuality@%d]\nr.MotionBlurQuality=%d\nr.BloomQuality=%d\nr.LensFlareQuality=%d\nr.SceneColorFringeQuality=%d\n"
                           "r.DepthOfFieldQuality=%d\n",
                           Level, Level * 10 + 1, Level * 10 + 2, Level * 10 + 3, Level * 10 + 4, Level * 10 + 5);
    }
    // Replaces the whole text of the \"Scalability\" file in the configuration cache; nothing is
    // written to disk here.
    FConfigCache::Get().SetFileText("Scalability", Text);
}
} // namespace

TEST_F(EngineApplication, TheFrameRateLimitIsTheFPSSettingBelowTheDisplaysRateAndNoneOtherwise)
{
    struct FCase
    {
        int32 RefreshRate;
        float LimitFramerate;
        float FPS;
        // The expected FrameRateLimit, where 0 means no limit.
        float Limit;
    };
    // The limit needs the switch on and an FPS value strictly below the display's rate: 60 of 144
    // Hz gives 60, while 144 of 144 Hz gives 0.
    const FCase Cases[] = {
        {144, 1, 60, 60}, {144, 1, 144, 0}, {144, 1, 240, 0}, {144, 0, 60, 0},
        // A display that does not say counts as 60 Hz.
        {0, 1, 50, 50}, {0, 1, 60, 0},
    };
    for (const FCase& Case : Cases)
    {
        // The rate has to be in place before the settings change, because the limit is worked out
        // during the change.
        FRenderRecords::DesktopDisplay().RefreshRate = Case.RefreshRate;
        // FPS goes to 1 first so that the case's own value is a real change, even where two cases
        // in a row use the same FPS.
        Settings()->SetSetting(S::Video_Display_FPS, 1.0f, M::Regular);
        // Forced, since most cases repeat the value that the switch already has.
        Settings()->SetSetting(S::Video_Display_LimitFramerate, Case.LimitFramerate, M::ForcedChange);
        Settings()->SetSetting(S::Video_Display_FPS, Case.FPS, M::Regular);
        EXPECT_EQ(Settings()->FrameRateLimit, Case.Limit) << Case.RefreshRate << " Hz, limit " << Case.LimitFramerate << ", FPS " << Case.FPS;
    }
    // The engine's cap follows at the engine apply that the confirmation asks for.
    Settings()->ConfirmSettings(false);
    // The last case left a display without a rate, which counts as 60 Hz, and the limit switched
    // on, so 30 is a valid limit.
    Set(S::Video_Display_FPS, 30.0f);
    // The setting has changed the user-settings field but not yet the engine's own cap, which
    // waits for the confirmation and the tick.
    EXPECT_EQ(Engine()->MaxFPS, 0.0f);
    Settings()->ConfirmSettings(false);
    Tick();
    EXPECT_EQ(Engine()->MaxFPS, 30.0f);

    // Unlike the engine's frame-rate cap, the v-sync field follows the setting without a
    // confirmation or a tick.
    Set(S::Video_Display_VSync, 0.0f);
    EXPECT_FALSE(Settings()->bUseVSync);
    Set(S::Video_Display_VSync, 1.0f);
    EXPECT_TRUE(Settings()->bUseVSync);
}

TEST_F(EngineApplication, GammaGoesToTheDisplayOrWithTheTonemapperSwitchToTheTonemapper)
{
    Set(S::Video_Display_Gamma, 1.8f);
    EXPECT_FLOAT_EQ(Engine()->DisplayGamma, 1.8f);
    EXPECT_EQ(ConsoleValue("r.TonemapperGamma"), "0.0");

    // Switches the target for the rest of this test; the scope puts the variable back at its end.
    FScopedSettingsVariable Tonemapper("ov.settings.UseTonemapperGamma", "1");
    Set(S::Video_Display_Gamma, 2.4f);
    // With the switch on, the display's gamma is neither written nor reset: it keeps the 1.8 from
    // before.
    EXPECT_FLOAT_EQ(Engine()->DisplayGamma, 1.8f);
    EXPECT_EQ(ConsoleValue("r.TonemapperGamma"), "2.4");
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.TonemapperGamma")->GetSetBy(), EConsoleSetBy::GameSetting);
    // This value was written by the setting and not by a scoped variable, so nothing else here
    // takes it back, and later tests would see 2.4.
    FConsoleManager::Get().FindVariable("r.TonemapperGamma")->ResetToDefault();
}

TEST_F(EngineApplication, QualitySettingsNameTheirScalabilityGroupsAndAnimationAndAmbientOcclusionHaveNone)
{
    // A null name marks a setting without a scalability group: the query has to return false for
    // it.
    const std::pair<S, const char*> Cases[] = {
        {S::Video_Quality_AntiAliasing, "sg.AntiAliasingQuality"}, {S::Video_Quality_Light, "sg.GlobalIlluminationQuality"},
        {S::Video_Quality_Textures, "sg.TextureQuality"},           {S::Video_Quality_DetailMode, "sg.DetailQuality"},
        {S::Video_Quality_Fog, "sg.FogQuality"},                    {S::Video_Quality_Animation, nullptr},
        {S::Video_Quality_AmbientOcclusion, nullptr},               {S::Audio_Volume_Master, nullptr},
        {S::Invalid, nullptr},
    };
    for (const auto& [Setting, Expected] : Cases)
    {
        // The marker text shows that a failed query leaves the caller's string untouched.
        FString Name = "unchanged";
        EXPECT_EQ(Settings()->GetQualitySettingCVarName(Setting, Name), Expected != nullptr) << int32(Setting);
        EXPECT_EQ(Name, Expected ? Expected : "unchanged") << int32(Setting);
    }
    SetConfirmed(S::Video_Quality_Fog, 2.0f);
    // No level is negative, so a query that returned true without writing would be noticed.
    float Level = -1.0f;
    ASSERT_TRUE(Settings()->GetQualitySettingCVarValue(S::Video_Quality_Fog, Level));
    EXPECT_EQ(Level, 2.0f);
    EXPECT_FALSE(Settings()->GetQualitySettingCVarValue(S::Video_Quality_Animation, Level));
}

TEST_F(EngineApplication, AQualityChangeReachesItsGroupAtConfirmationOrWithApplyOnSetAtOnceAndNeverOverTheConsole)
{
    EXPECT_EQ(ConsoleValue("sg.FogQuality"), "0") << "the first launch's level";
    // The new level is held back even across a tick: without a confirmation no engine apply is
    // asked for.
    Set(S::Video_Quality_Fog, 1.0f);
    Tick();
    EXPECT_EQ(ConsoleValue("sg.FogQuality"), "0") << "a slider change waits for the confirmation";
    // Confirming this one setting is enough to ask for the engine apply; the tick then writes the
    // group's variable.
    Settings()->ConfirmSetting(S::Video_Quality_Fog, false);
    Tick();
    EXPECT_EQ(ConsoleValue("sg.FogQuality"), "1");
    // The priority matters for the typed level further down: a value set by the game ranks below
    // one set in the console.
    EXPECT_EQ(FConsoleManager::Get().FindVariable("sg.FogQuality")->GetSetBy(), EConsoleSetBy::GameSetting);
    {
        FScopedSettingsVariable ApplyOnSet("ov.settings.Default.EngineApplyOnSet", "1");
        // With this variable on, the change itself asks for the engine apply, so the next tick
        // writes level 2 with no confirmation in between.
        Set(S::Video_Quality_Fog, 2.0f);
        Tick();
        EXPECT_EQ(ConsoleValue("sg.FogQuality"), "2") << "with apply on set, at once";
        // Confirms level 2, so that the next block starts with no change outstanding.
        Settings()->ConfirmSettings(false);
    }
    {
        FScopedSettingsVariable Typed("sg.FogQuality", "3");
        // The setting goes to 0 and is confirmed, but its write has the lower priority and cannot
        // replace the typed 3.
        SetConfirmed(S::Video_Quality_Fog, 0.0f);
        EXPECT_EQ(ConsoleValue("sg.FogQuality"), "3") << "a level typed in the console stays";
    }
    // A level beyond the group's levels is held to them.
    FScopedSettingsVariable TwoLevels("sg.ShadowQuality.NumLevels", "2");
    // Two levels are 0 and 1, so the setting's 3 reaches the group as 1.
    SetConfirmed(S::Video_Quality_Shadow, 3.0f);
    EXPECT_EQ(ConsoleValue("sg.ShadowQuality"), "1");
}

TEST_F(EngineApplication, ReflectionsFollowTheSettingWithoutThresholdsAndTheThresholdsAtTheClampedLevelWithThem)
{
    struct FCase
    {
        // Besides labelling failures, the name steers the case: text containing \"2 levels\"
        // limits the group to two levels. Rewording it changes what is tested.
        const char* Name;
        bool bUsesLumen;
        Q LumenThreshold;
        float Value;
        // The expected show flags, then the expected texts of the two console variables, after the
        // case's value is set.
        bool bLumen;
        bool bEnvironment;
        const char* EnvironmentVariable;
        const char* Denoiser;
    };
    // Without a threshold the Lumen flag stays on and value 0 switches the environment off, with
    // both variables at 0. With the threshold at High, level 2 allows Lumen and level 1 does not.
    // Value 3 in a group of two levels is clamped to 1, so it fails too, and Never refuses even 3.
    // Once the threshold is in use, value 0 does not switch the environment off.
    const FCase Cases[] = {
        {"no thresholds, 0", false, Q::High, 0, true, false, "0", "0"},
        {"no thresholds, 2", false, Q::High, 2, true, true, "1", "2"},
        {"Lumen from High, 1", true, Q::High, 1, false, true, "1", "2"},
        {"Lumen from High, 2", true, Q::High, 2, true, true, "1", "2"},
        {"Lumen from High, 0: the environment is left", true, Q::High, 0, false, true, "1", "2"},
        {"Lumen from High, 3 held to the group's 2 levels", true, Q::High, 3, false, true, "1", "2"},
        {"Lumen never", true, Q::Never, 3, false, true, "1", "2"},
    };
    for (const FCase& Case : Cases)
    {
        // Made anew in each round, so the limit of two levels ends with its case.
        FScopedSettingsVariable Levels("sg.ReflectionQuality.NumLevels", std::strstr(Case.Name, "2 levels") ? "2" : "5");
        Project()->bUsesAllowLumenReflectionsQuality = Case.bUsesLumen;
        Project()->AllowLumenReflectionsQuality = Case.LumenThreshold;
        // Each case starts from fresh flags; otherwise a flag switched off by the case before
        // could pass for this case's result.
        ShowFlags() = FEngineShowFlags();
        // From a value with reflections on, so that each case's own value is a change.
        Settings()->SetSetting(S::Video_Quality_Reflection, Case.Value == 1.0f ? 2.0f : 1.0f, M::ForcedChange);
        Set(S::Video_Quality_Reflection, Case.Value);
        EXPECT_EQ(ShowFlags().LumenReflections, Case.bLumen) << Case.Name;
        EXPECT_EQ(ShowFlags().ReflectionEnvironment, Case.bEnvironment) << Case.Name;
        EXPECT_EQ(ConsoleValue("r.ReflectionEnvironment"), Case.EnvironmentVariable) << Case.Name;
        EXPECT_EQ(ConsoleValue("r.Reflections.Denoiser"), Case.Denoiser) << Case.Name;
        // Only the Lumen threshold is switched on in these cases, so the screen-space flag has to
        // stay on at every value.
        EXPECT_TRUE(ShowFlags().ScreenSpaceReflections) << Case.Name << ": its threshold is not in use";
    }
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.ReflectionEnvironment")->GetSetBy(), EConsoleSetBy::GameSetting);

    // Typed in the console, the variable keeps its value.
    Project()->bUsesAllowLumenReflectionsQuality = false;
    FScopedSettingsVariable Typed("r.ReflectionEnvironment", "1");
    // Value 0 would write 0 to both variables. The typed one keeps its 1, while the denoiser,
    // which nobody typed, goes to 0.
    Set(S::Video_Quality_Reflection, 0.0f);
    EXPECT_EQ(ConsoleValue("r.ReflectionEnvironment"), "1");
    EXPECT_EQ(ConsoleValue("r.Reflections.Denoiser"), "0");
}

TEST_F(EngineApplication, FogAndAmbientOcclusionFlagsFollowTheSettingsOwnLevel)
{
    Project()->bUsesAllowFogQuality = true;
    Project()->AllowFogQuality = Q::High;
    Project()->bUsesAllowVolumetricFogQuality = true;
    Project()->AllowVolumetricFogQuality = Q::Epic;
    // Fog's flags ignore the group's clamp: 3 holds the group at 1 but is Epic for the flags.
    FScopedSettingsVariable TwoLevels("sg.FogQuality.NumLevels", "2");
    // Level 1 is below both thresholds, High for fog and Epic for volumetric fog, so both flags go
    // off.
    Set(S::Video_Quality_Fog, 1.0f);
    EXPECT_FALSE(ShowFlags().Fog);
    EXPECT_FALSE(ShowFlags().VolumetricFog);
    Set(S::Video_Quality_Fog, 3.0f);
    EXPECT_TRUE(ShowFlags().Fog);
    EXPECT_TRUE(ShowFlags().VolumetricFog);
    // The group itself is clamped to 1. Had the flags used that level, both would be off, as Lumen
    // is in the reflections test with two levels.
    EXPECT_EQ(Settings()->GetScalabilityGroupLevel("sg.FogQuality"), std::optional<int32>(1));

    // The method decides which of the two technique flags is on, whatever the level; the threshold
    // decides only the general AmbientOcclusion flag.
    Project()->AmbientOcclusionMethod = EOstraAmbientOcclusionMethod::ScreenSpaceAmbientOcclusion;
    Project()->bUsesAllowAmbientOcclusionQuality = true;
    Project()->AllowAmbientOcclusionQuality = Q::Medium;
    Set(S::Video_Quality_AmbientOcclusion, 1.0f);
    EXPECT_TRUE(ShowFlags().ScreenSpaceAO);
    EXPECT_FALSE(ShowFlags().DistanceFieldAO);
    EXPECT_TRUE(ShowFlags().AmbientOcclusion);
    Project()->AmbientOcclusionMethod = EOstraAmbientOcclusionMethod::DistanceFieldAmbientOcclusion;
    // The changed method takes effect with this next change of the setting. Level 0 is below
    // Medium, so the general flag goes off while the distance-field flag is on.
    Set(S::Video_Quality_AmbientOcclusion, 0.0f);
    EXPECT_FALSE(ShowFlags().ScreenSpaceAO);
    EXPECT_TRUE(ShowFlags().DistanceFieldAO);
    EXPECT_FALSE(ShowFlags().AmbientOcclusion);
}

TEST_F(EngineApplication, PostProcessTogglesTakeTheirSectionsValueAndFollowAPostProcessLevelChange)
{
    // The sections have to be there before the first toggle, since a toggle looks up its value
    // when it is set.
    WritePostProcessSections();
    // At post-process level 0 a toggle that is on takes level 1's value.
    Set(S::Video_PostProcess_MotionBlur, 1.0f);
    // Section 0 would have given 1; the 11 shows that section 1 was read.
    EXPECT_EQ(ConsoleValue("r.MotionBlurQuality"), "11");
    Set(S::Video_PostProcess_Bloom, 0.0f);
    // A toggle that is off writes 0 and ignores its section, which holds 12 for bloom at level 1.
    EXPECT_EQ(ConsoleValue("r.BloomQuality"), "0");
    EXPECT_EQ(FConsoleManager::Get().FindVariable("r.BloomQuality")->GetSetBy(), EConsoleSetBy::GameSetting);

    // Bloom off, lens flare and depth of field on, chromatic aberration off (the defaults), motion blur on.
    Set(S::Video_Quality_PostProcess, 3.0f);
    // The level change alone writes the toggles' variables again, without a confirmation. Those
    // that are on take 30 plus their place, such as 33 for lens flare, and those that are off stay
    // at 0.
    EXPECT_EQ(ConsoleValue("r.MotionBlurQuality"), "31");
    EXPECT_EQ(ConsoleValue("r.BloomQuality"), "0");
    EXPECT_EQ(ConsoleValue("r.LensFlareQuality"), "33");
    EXPECT_EQ(ConsoleValue("r.SceneColorFringeQuality"), "0");
    EXPECT_EQ(ConsoleValue("r.DepthOfFieldQuality"), "35");

    // A section without the key changes nothing.
    FConfigCache::Get().SetFileText("Scalability", "[PostProcessQuality@3]\nr.BloomQuality=7\n");
    // Switching off writes 0 without needing the section. Switching on then finds no motion blur
    // key at level 3, so the variable keeps that 0.
    Set(S::Video_PostProcess_MotionBlur, 0.0f);
    Set(S::Video_PostProcess_MotionBlur, 1.0f);
    EXPECT_EQ(ConsoleValue("r.MotionBlurQuality"), "0");
    // The toggles wrote these variables directly and console variables outlive the test, so each
    // one is put back by hand.
    for (const char* Name : {"r.MotionBlurQuality", "r.BloomQuality", "r.LensFlareQuality", "r.SceneColorFringeQuality", "r.DepthOfFieldQuality"})
    {
        FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
    }
}

TEST_F(EngineApplication, PostProcessVolumesBlendTheirMaterialsInOnlyFromTheProjectsPostProcessLevel)
{
    APostProcessVolume* Volume = World()->SpawnActor<APostProcessVolume>();
    // The materials are null because only the weights are checked. The two weights differ from
    // each other and from 0 and 1, so any write to them shows.
    Volume->Settings.WeightedBlendables = {{0.5f, nullptr}, {0.25f, nullptr}};
    // Reads the volume again at each call, so the same helper serves before and after every
    // change.
    const auto Weights = [Volume] {
        std::vector<float> Result;
        for (const FWeightedBlendable& Blendable : Volume->Settings.WeightedBlendables)
        {
            Result.push_back(Blendable.Weight);
        }
        return Result;
    };
    // While the project's switch is off, even a level of 2 leaves the volume's own weights alone.
    Set(S::Video_Quality_PostProcess, 2.0f);
    EXPECT_THAT(Weights(), testing::ElementsAre(0.5f, 0.25f)) << "the project does not use the threshold";
    Project()->bUsesAllowPostProcessBlendablesQuality = true;
    Project()->AllowPostProcessBlendablesQuality = Q::High;
    // Level 1 is below High, so both weights go to 0 and the materials no longer contribute.
    Set(S::Video_Quality_PostProcess, 1.0f);
    EXPECT_THAT(Weights(), testing::ElementsAre(0.0f, 0.0f));
    // At the threshold every weight becomes 1; the 0.5 and 0.25 that the volume began with do not
    // come back.
    Set(S::Video_Quality_PostProcess, 2.0f);
    EXPECT_THAT(Weights(), testing::ElementsAre(1.0f, 1.0f));
}

TEST_F(EngineApplication, TheNaniteStreamingPoolTakesTheDetailQualitysEntryHeldToTheTable)
{
    Project()->NaniteStreamingPoolSizeQuality = {100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f};
    // The entry is the detail level plus one, held to the table: 0 takes the second entry, 200,
    // and 4 and above take the last. The two integer limits show that adding one does not
    // overflow.
    const std::pair<int32, float> Cases[] = {{0, 200.0f}, {3, 500.0f}, {4, 600.0f}, {5, 600.0f}, {INT_MAX, 600.0f}, {-1, 100.0f}, {INT_MIN, 100.0f}};
    for (const auto& [Detail, Size] : Cases)
    {
        EXPECT_EQ(UOstraGameUserSettings::GetNaniteStreamingPoolSize(Detail), Size) << Detail;
    }
    // Level 3 takes the fifth entry, 500, and the variable is written by the change itself.
    Set(S::Video_Quality_DetailMode, 3.0f);
    EXPECT_EQ(ConsoleValue("r.Nanite.Streaming.StreamingPoolSize"), "500");
    FConsoleManager::Get().FindVariable("r.Nanite.Streaming.StreamingPoolSize")->ResetToDefault();
}

TEST_F(EngineApplication, TheColourVisionFilterForceFeedbackAndInterfaceScaleTakeTheirSettings)
{
    // The severity is set first, so the filter that the mode change leaves behind carries it.
    Set(S::Video_Accessibility_ColorblindSeverity, 7.5f);
    Set(S::Video_Accessibility_ColorblindMode, 2.0f);
    // A reference into the records, not a copy: the later checks see each change through it.
    const FRenderRecords::FColorVisionFilter& Filter = FRenderRecords::UserInterfaceRenderer().ColorVisionFilter;
    EXPECT_EQ(Filter.Type, FRenderRecords::EColorVisionDeficiency::Protanope);
    EXPECT_EQ(Filter.Severity, 7) << "truncated, not scaled";
    EXPECT_TRUE(Filter.bCorrectDeficiency);
    EXPECT_FALSE(Filter.bShowCorrectionWithDeficiency);
    // The modes end at 3, so 9 is held to the last one, Tritanope.
    Set(S::Video_Accessibility_ColorblindMode, 9.0f);
    EXPECT_EQ(Filter.Type, FRenderRecords::EColorVisionDeficiency::Tritanope) << "held to the four kinds";
    FRenderRecords::UserInterfaceRenderer().bExists = false;
    // Without a renderer the change leaves the filter as it was, still Tritanope from the step
    // before.
    Set(S::Video_Accessibility_ColorblindMode, 1.0f);
    EXPECT_EQ(Filter.Type, FRenderRecords::EColorVisionDeficiency::Tritanope) << "no renderer: nothing to filter";

    APlayerController* Controller = GameInstance()->GetFirstLocalPlayerController();
    ASSERT_NE(Controller, nullptr);
    auto* Rumble = NewObject<UForceFeedbackEffect>(Controller, nullptr, FName("Rumble"));
    Controller->ClientPlayForceFeedback(Rumble);
    ASSERT_EQ(Controller->GetActiveForceFeedbackEffects().size(), 1u);
    // Switching vibration off does two things: it clears the controller's flag and stops the
    // effect already playing.
    Set(S::Controls_Controller_Vibration, 0.0f);
    EXPECT_FALSE(Controller->bForceFeedbackEnabled);
    EXPECT_TRUE(Controller->GetActiveForceFeedbackEffects().empty()) << "switching vibration off stops what plays";
    // Played while feedback is disabled, the effect is still listed as active, so the count of 1
    // below shows that switching on clears nothing.
    Controller->ClientPlayForceFeedback(Rumble);
    Set(S::Controls_Controller_Vibration, 1.0f);
    EXPECT_TRUE(Controller->bForceFeedbackEnabled);
    EXPECT_EQ(Controller->GetActiveForceFeedbackEffects().size(), 1u) << "switching it on stops nothing";

    // The scale is held between 0.5 and 3: 1.5 passes, 4 becomes 3 and 0.2 becomes 0.5.
    for (const auto& [Value, Scale] : {std::pair{1.5f, 1.5f}, std::pair{4.0f, 3.0f}, std::pair{0.2f, 0.5f}})
    {
        Set(S::Game_UserInterface_Scale, Value);
        EXPECT_EQ(GetDefault<UUserInterfaceSettings>()->ApplicationScale, Scale) << Value;
    }
    // The scale lives on the settings class's default object, which the tests share, so it goes
    // back to 1 by hand.
    GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = 1.0f;
}

TEST_F(EngineApplication, AnAudioLanguageBeyondTheListIsReplacedByTheDefaultOnce)
{
    USettingsEventRecorder* Recorder = NewObject<USettingsEventRecorder>();
    Recorder->Listen(*Settings());
    // Index 3 is confirmed first to give the correction below a known earlier value.
    Set(S::Game_Language_Audio, 3.0f);
    Settings()->ConfirmSettings(false);
    // Drops the lines from setting and confirming 3, so that only the correction's own events are
    // compared.
    Recorder->Lines.clear();
    // The call reports success although the value stored is the default 0 and not the requested 7.
    EXPECT_TRUE(Set(S::Game_Language_Audio, 7.0f));
    EXPECT_EQ(SettingValue(*Settings(), S::Game_Language_Audio), 0.0f);
    // Listeners hear of the change once through each of the two delegates, both times with 0; the
    // 7 is never announced.
    EXPECT_THAT(Recorder->Lines, testing::ElementsAre("native changed Game_Language_Audio 0 Regular", "script changed Game_Language_Audio 0 Regular"));
    // The map keeps the last confirmed value, 3, for the changed setting, neither the new 0 nor
    // the refused 7.
    EXPECT_EQ(Settings()->Unconfirmed(), (std::map<S, float>{{S::Game_Language_Audio, 3.0f}}));
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Audio), EOstraLanguage::English);
}

TEST_F(EngineApplication, AMapLoadFlushesTheStreamingPoolsOnTheNextTick)
{
    // Loading the map does not flush by itself, so the count is still 0 until the tick.
    ReloadMap();
    EXPECT_EQ(FRenderRecords::StreamingCommands().VirtualTextureFlushes, 0);
    Tick();
    EXPECT_EQ(FRenderRecords::StreamingCommands().VirtualTextureFlushes, 1);
    EXPECT_EQ(FRenderRecords::StreamingCommands().NaniteStreamingPoolResets, 1);
}
