// Where the values come from at the start: the save or the defaults, the machine's defaults, the first-launch
// upscaler choice, the command line's switches, the designer's hook and the end of the initialisation.
#include "SettingsTestFixture.h"
#include "Core/ConsoleManager.h"
#include "Core/Internationalization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using S = EOstraSetting;
using T = EOstraUpscalerType;
using M = EOstraSettingChangeMode;

// The result starts at -1000, which no test here expects, so a read that leaves it untouched fails
// the comparison instead of passing as a plausible value.
float ValueOf(const UOstraGameUserSettings& Settings, EOstraSetting Setting)
{
    float Result = -1000.0f;
    Settings.GetSetting(Setting, Result);
    return Result;
}

using SettingsStart = FSettingsTest;

// The save is handed over in the constructor because GoogleTest builds the whole fixture before it
// calls SetUp. A value assigned in a test body would come after the first start and could only
// matter to a later Restart.
class SettingsStartFromSave : public FSettingsTest
{
protected:
    SettingsStartFromSave() { SaveAtStart = SaveDocument({{"Audio_Volume_Master", 40.0f}}); }
};

// Inherits the save with 40 so that the switch has something to ignore. Without that save the test
// would see a first launch whether or not the switch worked.
class SettingsStartCleared : public SettingsStartFromSave
{
protected:
    SettingsStartCleared() { CommandLine = "-ClearOstraSettings"; }
};

class SettingsStartOnIntel : public FSettingsTest
{
protected:
    // The vendor number is the only input that differs from SettingsStart, so the different
    // upscaler in the test that uses this fixture comes from the adapter alone.
    SettingsStartOnIntel() { VendorId = 32902; }
};

class SettingsStartInBrazil : public FSettingsTest
{
protected:
    SettingsStartInBrazil() { Culture = "pt-BR"; }
};
} // namespace

TEST_F(SettingsStart, AFirstLaunchTakesTheDefaultsChoosesFSRWithEveryModeBalancedAndIsInitialisedOnceAfterItsSave)
{
    // The `this->` is needed: a variable's name is already in scope in its own initialiser, so a
    // bare Settings() would mean the new reference and not the fixture's method.
    const UTestGameUserSettings& Settings = *this->Settings();
    EXPECT_TRUE(Settings.IsInitialized());
    EXPECT_TRUE(Settings.IsFirstLaunch());
    EXPECT_EQ(Settings.GetNumSettingsLoadedFromSave(), 0);
    // Every setting has a value after a start, whatever its source: the count is the same 97 here
    // with no save and in the test whose save holds one value. Adding or removing a setting means
    // changing this number wherever it appears.
    EXPECT_EQ(Settings.Current().size(), 97u);
    EXPECT_EQ(ValueOf(Settings, S::Audio_Volume_Master), 100.0f);
    EXPECT_EQ(ValueOf(Settings, S::Video_Display_Gamma), 2.2f);
    EXPECT_EQ(ValueOf(Settings, S::Video_Display_WindowMode), 1.0f);
    // No DLSS here: FSR, and each technology's own Balanced value.
    EXPECT_EQ(UOstraGameUserSettings::TechnologyValueToType(ValueOf(Settings, S::Video_Upscaler_Technology)), T::FSR);
    EXPECT_EQ(ValueOf(Settings, S::Video_Upscaler_Mode), float(UOstraGameUserSettings::GetModeValue(T::FSR, EOstraUpscalerMode::Balanced)));
    // Each technology keeps its mode in a setting of its own, in its own numbering. The stored
    // number is therefore turned back into a mode with the matching type and not compared with one
    // shared constant.
    for (const auto& [Setting, Type] : {std::pair{S::Video_Upscaler_FSR_Mode, T::FSR}, std::pair{S::Video_Upscaler_XeSS_Mode, T::XeSS},
                                        std::pair{S::Video_Upscaler_DLSS_Mode, T::DLSS}, std::pair{S::Video_Upscaler_TSR_Mode, T::TSR}})
    {
        EXPECT_EQ(UOstraGameUserSettings::ModeValueToMode(Type, ValueOf(Settings, Setting)), EOstraUpscalerMode::Balanced) << int32(Setting);
    }
    // The comparison covers order as well as content: both saves must come before the end is
    // announced, so a listener to that event already finds the file on disk.
    EXPECT_EQ(UTestGameUserSettings::Events(), (std::vector<FString>{"saved OstraSettings", "saved OstraSettings", "initialised (initialised: yes, saved file: yes)"}))
        << "the window mode's confirmation and the start's own save, then once the end";

    // The next start finds the save: no first launch any more.
    Restart();
    // Asks the fixture again because the reference above was taken before the restart. All 97
    // values now count as loaded, which shows that the first start wrote the defaults too and not
    // only changed values.
    EXPECT_FALSE(this->Settings()->IsFirstLaunch());
    EXPECT_EQ(this->Settings()->GetNumSettingsLoadedFromSave(), 97);
}

TEST_F(SettingsStartOnIntel, AnIntelAdapterGetsXeSS)
{
    EXPECT_EQ(UOstraGameUserSettings::TechnologyValueToType(ValueOf(*Settings(), S::Video_Upscaler_Technology)), T::XeSS);
    EXPECT_EQ(ValueOf(*Settings(), S::Video_Upscaler_Mode), float(UOstraGameUserSettings::GetModeValue(T::XeSS, EOstraUpscalerMode::Balanced)));
}

TEST_F(SettingsStartFromSave, ASaveWithOneValueGivesItAndTheDefaultsElsewhere)
{
    EXPECT_FALSE(Settings()->IsFirstLaunch());
    // Counts only what the file supplied. The other 96 values come from the defaults and are not
    // counted, although the map below still holds 97.
    EXPECT_EQ(Settings()->GetNumSettingsLoadedFromSave(), 1);
    EXPECT_EQ(ValueOf(*Settings(), S::Audio_Volume_Master), 40.0f);
    EXPECT_EQ(ValueOf(*Settings(), S::Audio_Volume_Music), 100.0f);
    EXPECT_EQ(ValueOf(*Settings(), S::Video_Upscaler_Technology), -1.0f) << "no first-launch choice for a loaded save";
    EXPECT_EQ(Settings()->Current().size(), 97u);
}

TEST_F(SettingsStartCleared, TheClearSwitchIgnoresTheSaveAndTheStartWritesTheDefaultsOverIt)
{
    EXPECT_TRUE(Settings()->IsFirstLaunch());
    EXPECT_EQ(ValueOf(*Settings(), S::Audio_Volume_Master), 100.0f);
    // Ties the test to the layout of the file: the name, a line break, four tabs, then the number
    // with its decimal. A change to the writer's indentation breaks this check even if the values
    // are right.
    EXPECT_THAT(ReadSaveFile(), testing::HasSubstr("\"Audio_Volume_Master\",\n\t\t\t\t100.0"));
}

TEST_F(SettingsStart, TheMachineDecidesTheDisplayDefaults)
{
    // The refresh rate gives the frame rate with 60 as the floor: 50 and 0 both become 60, while
    // 144 and 240 pass through. The console variable picks one of two exclusive defaults: 1 gives
    // VSync on and the limit off, 0 the reverse.
    const struct
    {
        int32 RefreshRate;
        int32 VSyncFPSLimit;
        float FPS;
        float VSync;
        float LimitFramerate;
    } Cases[] = {{50, 1, 60, 1, 0}, {144, 1, 144, 1, 0}, {0, 0, 60, 0, 1}, {240, 0, 240, 0, 1}};
    IConsoleVariable* VSyncFPSLimit = FConsoleManager::Get().FindVariable("ov.settings.Default.VSyncFPSLimit");
    ASSERT_NE(VSyncFPSLimit, nullptr);
    for (const auto& Case : Cases)
    {
        // Display and variable change while the same settings object stays alive, so
        // GetDefaultSetting has to work its answer out at each call. A default cached at the start
        // would fail from the second case on.
        FRenderRecords::DesktopDisplay().RefreshRate = Case.RefreshRate;
        VSyncFPSLimit->Set(std::to_string(Case.VSyncFPSLimit));
        float FPS = 0.0f;
        float VSync = 0.0f;
        float Limit = 0.0f;
        EXPECT_TRUE(Settings()->GetDefaultSetting(S::Video_Display_FPS, FPS));
        EXPECT_TRUE(Settings()->GetDefaultSetting(S::Video_Display_VSync, VSync));
        EXPECT_TRUE(Settings()->GetDefaultSetting(S::Video_Display_LimitFramerate, Limit));
        EXPECT_EQ(FPS, Case.FPS) << Case.RefreshRate << " Hz";
        EXPECT_EQ(VSync, Case.VSync) << Case.VSyncFPSLimit;
        EXPECT_EQ(Limit, Case.LimitFramerate) << Case.VSyncFPSLimit;
    }
    // The console variable belongs to the process and not to the fixture, so a value left here
    // would change the defaults seen by later tests.
    VSyncFPSLimit->ResetToDefault();
    float Resolution = -1.0f;
    EXPECT_TRUE(Settings()->GetDefaultSetting(S::Video_Display_Resolution, Resolution));
    EXPECT_EQ(Resolution, 0.0f);
    float Initial = 0.0f;
    EXPECT_FALSE(Settings()->GetDefaultSetting(S::Invalid, Initial));
    EXPECT_TRUE(Settings()->GetInitialSetting(S::Game_Interface_SubtitleType, Initial));
    EXPECT_EQ(Initial, 2.0f);
}

// Needs no fixture: the choice is a static function and the rest is asked of the class default
// object, so no start, save or tick is involved.
TEST(SettingsLanguages, ACultureChoosesItsExactCodeElseTheClosestAndNormalisesItsRegion)
{
    const struct
    {
        std::vector<FString> Codes;
        const char* Culture;
        int32 Index;
    } Cases[] = {
        {{"en", "pt-BR", "pt"}, "pt-BR", 1}, // the exact match
        {{"en", "es", "de"}, "es-ES", 1},    // the culture contains the code
        {{"en", "de", "fr-CA"}, "fr-FR", 2}, // the code contains the culture's first two letters
        {{"de", "en-GB", "fr"}, "ja", 1},    // else English
        {{"de", "fr"}, "ja", 0},             // else the first
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UOstraGameUserSettings::ChooseLanguageIndex(Case.Codes, Case.Culture), Case.Index) << Case.Culture;
    }
    const UOstraGameUserSettings* Settings = GetDefault<UOstraGameUserSettings>();
    // The region is mapped to a supported one, es-AR to es-MX and zh-HK to zh-Hant. A name that
    // matches no entry comes back unchanged, as zh-cn does because of its lower-case region.
    EXPECT_EQ(Settings->NormalizeCultureName("es-AR"), "es-MX");
    EXPECT_EQ(Settings->NormalizeCultureName("zh-HK"), "zh-Hant");
    EXPECT_EQ(Settings->NormalizeCultureName("zh-cn"), "zh-cn") << "exact, case and all";
    EXPECT_EQ(Settings->GetSupportedLanguages(EOstraLanguageType::Text).size(), 14u);
    // Index 13 is the last of the 14 entries. The order matters because a language setting stores
    // its position in this list, so an entry inserted in the middle would give existing saves
    // another language.
    EXPECT_EQ(Settings->GetSupportedLanguages(EOstraLanguageType::Text)[13], EOstraLanguage::Czech);
    EXPECT_EQ(Settings->GetSupportedLanguages(EOstraLanguageType::Audio).size(), 6u);
}

// One culture gives two different numbers because text and audio each index their own list.
// Position 8 could not even exist among the six voices, so the audio setting falls back
// separately.
TEST_F(SettingsStartInBrazil, TheDefaultLanguagesFollowTheCulture)
{
    EXPECT_EQ(ValueOf(*Settings(), S::Game_Language_Text), 8.0f) << "Portuguese (Brazil) in the text list";
    EXPECT_EQ(ValueOf(*Settings(), S::Game_Language_Audio), 0.0f) << "not offered as a voice: English";
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Text), EOstraLanguage::PortugueseBrazil);
}

TEST_F(SettingsStart, ACultureChangeIsToldBeforeAndOneTickLaterAfter)
{
    std::vector<FString> Told;
    Settings()->OnPreCultureChangedNative.AddLambda([&](EOstraLanguage, EOstraLanguage) { Told.push_back("pre"); });
    Settings()->OnPostCultureChangedNative.AddLambda([&](EOstraLanguage, EOstraLanguage) { Told.push_back("post"); });
    // The first notice goes out inside this call, while the second waits for the tick. Code that
    // needs the new culture's state must therefore not expect it directly after the change.
    FInternationalization::SetCurrentCulture("de");
    EXPECT_EQ(Told, (std::vector<FString>{"pre"}));
    Tick();
    EXPECT_EQ(Told, (std::vector<FString>{"pre", "post"}));
}

TEST_F(SettingsStart, AMapLoadEndsEverySettingOverrideOnTheNextTick)
{
    Settings()->ActivateSettingOverride(S::Audio_Volume_Music, 10.0f);
    ReloadMap();
    // Checked between the load and the tick to show that the load itself ends nothing. Code
    // running in that gap still sees the override's 10, and the player's 100 returns only with the
    // tick.
    EXPECT_TRUE(Settings()->IsSettingOverrideActive(S::Audio_Volume_Music));
    Tick();
    EXPECT_FALSE(Settings()->IsSettingOverrideActive(S::Audio_Volume_Music));
    EXPECT_EQ(ValueOf(*Settings(), S::Audio_Volume_Music), 100.0f);
}

TEST_F(SettingsStart, ADesignersHookMayChangeInitialValuesButRemovingAnyIsFatal)
{
    // Set before the restart because the hook acts on the initial values while the settings start.
    // The settings that are already running are not touched by it.
    UTestGameUserSettings::InitialValuesChange() = [](std::map<EOstraSetting, float>& Values) { Values[S::Audio_Volume_UI] = 5.0f; };
    // The fixture's first start has already written a full save, and loaded values win over
    // initial ones. With the file left in place the restart would read 100 and the hook's 5 would
    // not show.
    std::filesystem::remove(SavePath());
    Restart();
    EXPECT_EQ(ValueOf(*Settings(), S::Audio_Volume_UI), 5.0f);
    // The hook's value counts as the confirmed starting point and not as a pending change by the
    // player.
    EXPECT_FALSE(Settings()->HasUnconfirmedSettings());

    UTestGameUserSettings::InitialValuesChange() = [](std::map<EOstraSetting, float>& Values) {
        Values.erase(S::Audio_Volume_UI);
        Values.erase(S::Audio_Volume_Music);
    };
    // The death test runs the restart in a child process, so the fatal error does not end the test
    // run. The text is a regular expression, hence the escaped parentheses, and the 2 matches the
    // two erased entries.
    EXPECT_DEATH(Restart(), "Settings have been removed during ModifyInitialSettings\\(\\). There must always be an initial value for every setting. "
                            "NumRemoved: 2");
}

TEST_F(SettingsStart, TheTickRequestsTheDefaultVideoPresetThroughTheHookOnce)
{
    int32 Handed = 0;
    Settings()->DefaultVideoPresetHook.BindLambda([&] { ++Handed; });
    Settings()->ResetSettingToDefault(S::Video_Quality_Fog, false);
    // Two ticks, because the first hands the request to the hook and the second must not hand it
    // over again while the answer is outstanding.
    Tick();
    Tick();
    EXPECT_EQ(Handed, 1);
    EXPECT_TRUE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::BenchmarkRunning)) << "waits for the hook's owner";
    // Stands for the hook's owner reporting back. The following tick finishes the request and
    // clears its flag, and the count stays at 1, so this call does not lead to the hook a second
    // time.
    Settings()->RequestApplyDefaultVideoPreset();
    Tick();
    EXPECT_EQ(Handed, 1);
    EXPECT_FALSE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::DefaultVideoPresetRequested));
}
