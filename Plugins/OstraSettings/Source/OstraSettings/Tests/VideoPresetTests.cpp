// The video presets written as a whole (previewed, applied, recognised), the preset lines' handlers, the hardware
// benchmark's choice on the first launch, and the console performance profiles.
#include "OstraHardware.h"
#include "OstraSettingEntry.h"
#include "SettingsTestFixture.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformProperties.h"

#include <gtest/gtest.h>

namespace
{
using S = EOstraSetting;
using Q = EOstraQuality;
using M = EOstraSettingChangeMode;

using VideoPresets = FSettingsTest;

// The fourteen quality settings' current values.
std::vector<float> QualityValues(const UOstraGameUserSettings& Settings)
{
    std::vector<float> Values;
    // Walks the ids from the first to the last, both included, so the quality settings must stay
    // next to each other in the enum. A setting added between them changes the count, and the
    // comparisons with vectors of fourteen values fail.
    for (int32 Id = int32(S::Video_Quality_AntiAliasing); Id <= int32(S::Video_Quality_AmbientOcclusion); ++Id)
    {
        Values.push_back(SettingValue(Settings, EOstraSetting(Id)));
    }
    return Values;
}

// A first launch whose settings ask for the benchmark, on a machine of the test's scores.
class FirstLaunchBenchmark : public FSettingsTest
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the scores and the
    // desktop size are in place by then. A CPU score of 230 and a GPU score of 700 are above the
    // 221 and 600 that give Epic.
    FirstLaunchBenchmark()
    {
        FRenderRecords::HardwareBenchmark() = {{{230.0f, 700.0f}}, 0};
        Display.Resolution = {3440, 1440};
    }
    void TearDown() override
    {
        FSettingsTest::TearDown();
        // The benchmark's record and the handheld override are shared by the whole run. Both are
        // put back here, also for the handheld fixture below, which adds no TearDown of its own.
        FRenderRecords::HardwareBenchmark() = {};
        OstraHardware::SetHandheldApuHardwareOverride(std::nullopt);
    }
    // As a member it is set before the constructor's body runs and lives as long as the fixture,
    // which covers SetUp, the test and TearDown.
    FScopedSettingsVariable AutoBenchmark{"ov.settings.AutoBenchmarkOnFirstInit", "1"};
};

// Keeps the scores of its base, which would give Epic, so that a Low result can only come from the
// handheld override.
class FirstLaunchOnAHandheld : public FirstLaunchBenchmark
{
protected:
    FirstLaunchOnAHandheld() { OstraHardware::SetHandheldApuHardwareOverride(true); }
};

// Played on a console model; the population's variables stand in for the population module's.
class ConsoleProfiles : public FSettingsTest
{
protected:
    void TearDown() override
    {
        FSettingsTest::TearDown();
        // Platform and model are set through static calls, so they would carry over into later
        // tests.
        FPlatformProperties::SetPlatformNameForTests("");
        FPlatformMisc::SetConsoleModelForTests("");
    }
    static void PlayConsole(const char* Platform, const char* Model)
    {
        FPlatformProperties::SetPlatformNameForTests(Platform);
        FPlatformMisc::SetConsoleModelForTests(Model);
    }
    // Starts at 35, so a profile that lowers the limit can be told from one that leaves or
    // restores it.
    TAutoConsoleVariable<float> PawnLimitKeep{"pop.PawnLimit.Keep", 35.0f, FConsoleVariableRange{0.0, 1000.0}, "The population's test stand-in."};
};
} // namespace

TEST(VideoBenchmark, TheScoresChooseTheQualityAndTheDesktopTheUpscalerMode)
{
    struct FCase
    {
        float CPU, GPU;
        Q Quality;
    };
    // The cases sit on both sides of the borders. A GPU score of 600 gives Epic and 599 High at
    // the same CPU score. The weaker part decides: 184 / 5000 is Low for its CPU and 300 / 349 is
    // Low for its GPU, while 185 / 350 just reaches Medium.
    for (const FCase& Case : {FCase{190, 400, Q::Medium}, FCase{221, 600, Q::Epic}, FCase{221, 599, Q::High}, FCase{184, 5000, Q::Low},
                              FCase{300, 349, Q::Low}, FCase{200, 435, Q::High}, FCase{185, 350, Q::Medium}})
    {
        EXPECT_EQ(UOstraGameUserSettings::ChooseBenchmarkQuality(Case.CPU, Case.GPU), Case.Quality) << Case.CPU << " / " << Case.GPU;
    }
    EXPECT_EQ(UOstraGameUserSettings::ChooseBenchmarkUpscalerMode({3440, 1440}), EOstraUpscalerMode::Balanced);
    // Neither side decides alone: 2560 x 1600 and 2560 x 1440 share their width, 3440 x 1440 and
    // 2560 x 1440 their height, and each pair gives two different modes.
    EXPECT_EQ(UOstraGameUserSettings::ChooseBenchmarkUpscalerMode({2560, 1600}), EOstraUpscalerMode::Balanced);
    EXPECT_EQ(UOstraGameUserSettings::ChooseBenchmarkUpscalerMode({2560, 1440}), EOstraUpscalerMode::Quality);
}

TEST_F(VideoPresets, APreviewLeavesUnconfirmedValuesAndAnApplyConfirmsAndSaves)
{
    ASSERT_TRUE(Settings()->ApplyVideoPreset(Q::Low));
    // Starts from a value that is no preset, so the comparison below fails if the call reports
    // success without writing its result.
    Q Quality = Q::MAX;
    // The last argument chooses what is looked at: true includes unconfirmed changes, false takes
    // the confirmed values only.
    ASSERT_TRUE(Settings()->GetCurrentVideoPreset(Quality, false));
    EXPECT_EQ(Quality, Q::Low);

    ASSERT_TRUE(Settings()->PreviewVideoPreset(Q::High));
    // A preset writes its own ordinal into all fourteen settings: 0 for Low, 1 for Medium, 2 for
    // High and 3 for Epic.
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 2.0f));
    ASSERT_TRUE(Settings()->GetCurrentVideoPreset(Quality, true));
    EXPECT_EQ(Quality, Q::High);
    ASSERT_TRUE(Settings()->GetCurrentVideoPreset(Quality, false));
    EXPECT_EQ(Quality, Q::Low) << "the confirmed values still form Low";
    EXPECT_TRUE(Settings()->ResetUnconfirmedSettings());
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 0.0f));

    // Events and the count of applies are taken right before the call, so the checks below see
    // this one apply and its single save.
    UTestGameUserSettings::Events().clear();
    const int32 Applies = Settings()->GetNumNonResolutionApplies();
    ASSERT_TRUE(Settings()->ApplyVideoPreset(Q::High));
    EXPECT_TRUE(Settings()->Unconfirmed().empty()) << "nothing left to confirm";
    EXPECT_EQ(Settings()->GetNumNonResolutionApplies(), Applies + 1);
    EXPECT_EQ(UTestGameUserSettings::Events(), std::vector<FString>{"saved OstraSettings"});
    EXPECT_NE(ReadSaveFile().find("Video_Quality_Shadow"), FString::npos);
    // The flag may only stand while the preset is being applied.
    EXPECT_FALSE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::ApplyingVideoPreset));

    // No preset for Never, Cinematic and MAX: nothing is written.
    for (const Q Invalid : {Q::Never, Q::Cinematic, Q::MAX})
    {
        EXPECT_FALSE(Settings()->PreviewVideoPreset(Invalid));
        EXPECT_FALSE(Settings()->ApplyVideoPreset(Invalid));
    }
    // Still the values of High from the apply above.
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 2.0f));

    // One quality setting off the Medium preset: no preset, and the preset line shows the custom choice.
    ASSERT_TRUE(Settings()->ApplyVideoPreset(Q::Medium));
    // Medium holds 1 everywhere, so a single 3 is enough for the values to match no preset.
    ASSERT_TRUE(Settings()->SetSetting(S::Video_Quality_Fog, 3.0f, M::Regular));
    EXPECT_FALSE(Settings()->GetCurrentVideoPreset(Quality, true));
    // The custom choice follows the four presets at positions 0 to 3.
    EXPECT_FLOAT_EQ(FQualityPresetCustomHandler().GetHandlerValue(), 4.0f);
}

TEST_F(VideoPresets, ThePresetLinesShowAndPreviewTheirPresets)
{
    ASSERT_TRUE(Settings()->ApplyVideoPreset(Q::Medium));
    // The handler can be const and kept through the test: what it shows comes from the settings at
    // each call, as the changes below prove.
    const FQualityPresetCustomHandler Video;
    EXPECT_FLOAT_EQ(Video.GetHandlerValue(), 1.0f);
    EXPECT_TRUE(Video.SetHandlerValue(3.0f));
    EXPECT_FLOAT_EQ(Video.GetHandlerValue(), 3.0f);
    // A position that names no preset is refused.
    EXPECT_FALSE(Video.SetHandlerValue(7.0f));
    EXPECT_FALSE(Video.TracksAppliedState(nullptr));
    EXPECT_TRUE(Video.TracksDefaultState(nullptr));
    EXPECT_FALSE(Video.IsAtDefault(nullptr)) << "the machine's default is only known after a benchmark";
    // With no known default, the revert succeeds by leaving a request in the initialization state.
    EXPECT_TRUE(Video.RevertToDefault(nullptr));
    EXPECT_TRUE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::DefaultVideoPresetRequested));
    // Drops the previewed Epic, so the console line below starts from the confirmed Medium.
    ASSERT_TRUE(Settings()->ResetUnconfirmedSettings());

    // The console line: unapplied while the shown preset is not the confirmed one; its default is Quality (Low).
    const FConsoleQualityPresetCustomHandler Console;
    EXPECT_FALSE(Console.HasUnappliedValue(nullptr));
    EXPECT_FALSE(Console.IsAtDefault(nullptr));
    // Previews High over the confirmed Medium. Going back to the applied state has to show 1
    // again, not the default.
    ASSERT_TRUE(Console.SetHandlerValue(2.0f));
    EXPECT_TRUE(Console.HasUnappliedValue(nullptr));
    EXPECT_TRUE(Console.RevertToApplied(nullptr));
    EXPECT_FALSE(Console.HasUnappliedValue(nullptr));
    EXPECT_FLOAT_EQ(Console.GetHandlerValue(), 1.0f);
    EXPECT_TRUE(Console.RevertToDefault(nullptr));
    EXPECT_TRUE(Console.IsAtDefault(nullptr));
    // Going back to the default confirms as well: Low is in force and nothing waits for a
    // confirmation.
    EXPECT_TRUE(Settings()->Unconfirmed().empty());
    // Low holds 0, so a fog value of 3 makes the values custom.
    ASSERT_TRUE(Settings()->SetSetting(S::Video_Quality_Fog, 3.0f, M::Regular));
    EXPECT_TRUE(Console.IsAtDefault(nullptr)) << "custom values count as the default";
    EXPECT_FALSE(Console.HasUnappliedValue(nullptr)) << "custom values are no preset to compare";

    // The difficulty line: the preset's ordinal, 5 for custom values; the custom choice writes nothing.
    const FDifficultyPresetCustomHandler Difficulty;
    ASSERT_TRUE(Difficulty.SetHandlerValue(0.0f));
    EXPECT_FLOAT_EQ(Difficulty.GetHandlerValue(), 0.0f);
    // 5 is only a display value for custom settings. Writing it is refused and leaves the preset
    // of the line before in place.
    EXPECT_FALSE(Difficulty.SetHandlerValue(5.0f));
    EXPECT_FLOAT_EQ(Difficulty.GetHandlerValue(), 0.0f) << "not Nightmare's values";
    // One value away from the preset is enough to turn the line to custom.
    ASSERT_TRUE(Settings()->SetSetting(S::Game_Difficulty_CombatAutoBlock, 0.0f, M::Regular));
    EXPECT_FLOAT_EQ(Difficulty.GetHandlerValue(), 5.0f);
    EXPECT_FALSE(Difficulty.TracksAppliedState(nullptr));
}

TEST_F(VideoPresets, TheBenchmarkTakesTheBetterOfTwoRunsAndAppliesItsChoice)
{
    // The first pair, 190 / 400, gives Medium; the second, 180 / 300, is below the borders and
    // would give Low. The better run comes first, so taking simply the last one would fail here.
    FRenderRecords::HardwareBenchmark() = {{{190.0f, 400.0f}, {180.0f, 300.0f}}, 0};
    FRenderRecords::DesktopDisplay().Resolution = {3440, 1440};
    std::vector<Q> Completed;
    // Collects each completion in a list, so a second broadcast would fail the test as well as a
    // wrong quality.
    Settings()->OnVideoBenchmarkCompleteNative.AddLambda([&](Q Quality) { Completed.push_back(Quality); });
    EXPECT_TRUE(Settings()->RunVideoBenchmark());
    FRenderRecords::HardwareBenchmark() = {};
    EXPECT_EQ(Completed, std::vector<Q>{Q::Medium});
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 1.0f));
    // The chosen values are confirmed already, not left as a preview.
    EXPECT_TRUE(Settings()->Unconfirmed().count(S::Video_Quality_Shadow) == 0);
    // No DLSS here: FSR, every upscaler at its Balanced mode.
    using T = EOstraUpscalerType;
    // The expected values come from the conversion functions, not from literals, because positions
    // depend on what the machine offers.
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Upscaler_Technology), float(UOstraGameUserSettings::GetTechnologyValue(T::FSR)));
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Upscaler_Mode),
                    float(UOstraGameUserSettings::GetModeValue(T::FSR, EOstraUpscalerMode::Balanced)));
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Upscaler_TSR_Mode),
                    float(UOstraGameUserSettings::GetModeValue(T::TSR, EOstraUpscalerMode::Balanced)));
}

TEST_F(FirstLaunchBenchmark, TheFirstLaunchBenchmarksTheMachine)
{
    // Two runs are counted though the fixture plays only one pair of scores.
    EXPECT_EQ(FRenderRecords::HardwareBenchmark().NumRuns, 2);
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 3.0f));
}

TEST_F(FirstLaunchOnAHandheld, AHandheldGetsTheLowPresetWithoutABenchmark)
{
    // The same scores as in the test above, but the benchmark must not run at all.
    EXPECT_EQ(FRenderRecords::HardwareBenchmark().NumRuns, 0);
    EXPECT_EQ(QualityValues(*Settings()), std::vector<float>(14, 0.0f));
}

TEST_F(ConsoleProfiles, APerformanceProfileSetsTheFrameRateAndTheConsoleVariables)
{
    PlayConsole("PS5", "PS5Pro");
    // On consoles High stands for the performance profile: the frame rate is limited to 60,
    // against 30 for Low below, and the pawn limit goes down from 35 to 30.
    Settings()->ApplyConsolePerformanceProfile(Q::High);
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Display_LimitFramerate), 1.0f);
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Display_FPS), 60.0f);
    EXPECT_FLOAT_EQ(PawnLimitKeep.GetValueOnGameThread(), 30.0f);
    EXPECT_EQ(FConsoleManager::Get().FindVariable("pop.PawnLimit.Keep")->GetSetBy(), EConsoleSetBy::GameOverride);
    for (const char* Name : {"r.Lumen.Reflections.MaxRoughnessToTrace", "r.Lumen.Reflections.MaxRoughnessToTraceClamp", "r.DynamicRes.MinScreenPercentage"})
    {
        // Compared with a tolerance, as the value is a rounded fraction.
        EXPECT_NEAR(FConsoleManager::Get().FindVariable(Name)->GetFloat(), 41.6667f, 1e-3f) << Name;
    }
    EXPECT_EQ(ConsoleValue("r.Lumen.ScreenProbeGather.DownsampleFactor"), "32");

    // A plain PS5's Quality profile.
    PlayConsole("PS5", "PS5");
    Settings()->ApplyConsolePerformanceProfile(Q::Low);
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Display_FPS), 30.0f);
    // Back to 35 from the 30 that the first profile left.
    EXPECT_FLOAT_EQ(PawnLimitKeep.GetValueOnGameThread(), 35.0f);
    EXPECT_EQ(ConsoleValue("r.Lumen.ScreenProbeGather.DownsampleFactor"), "64");
    EXPECT_NEAR(FConsoleManager::Get().FindVariable("r.Lumen.Reflections.MaxRoughnessToTrace")->GetFloat(), 41.6667f, 1e-3f) << "a PS5 Pro's only";
    // Removes what the two profiles wrote, so the last part can tell an untouched variable from a
    // left-over value.
    for (const char* Name : {"r.Lumen.Reflections.MaxRoughnessToTrace", "r.Lumen.Reflections.MaxRoughnessToTraceClamp", "r.DynamicRes.MinScreenPercentage",
                             "r.DynamicRes.FrameTimeBudget", "r.DynamicRes.TargetedGPUHeadRoomPercentage", "r.Lumen.ScreenProbeGather.DownsampleFactor"})
    {
        FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
    }

    // The smallest console model changes nothing.
    PlayConsole("XSX", "");
    // The 30 left by the Quality profile. The performance profile would make it 60, so an
    // unchanged value shows that nothing was written.
    const float FPS = SettingValue(*Settings(), S::Video_Display_FPS);
    Settings()->ApplyConsolePerformanceProfile(Q::High);
    EXPECT_FLOAT_EQ(SettingValue(*Settings(), S::Video_Display_FPS), FPS);
    EXPECT_FLOAT_EQ(PawnLimitKeep.GetValueOnGameThread(), 35.0f);
    EXPECT_NE(ConsoleValue("r.DynamicRes.FrameTimeBudget"), "16.666");
}
