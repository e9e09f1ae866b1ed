// Display choices and languages: the supported resolutions and their queries, dynamic resolution on handhelds, the
// window-mode choices; the voice languages by installed chunk, a text language becoming the engine's culture on the
// next tick, the command line's culture that wins, and indices outside the lists.
#include "OstraHardware.h"
#include "SettingsTestFixture.h"
#include "Core/ContentChunks.h"
#include "Core/Internationalization.h"
#include "Core/PlatformProperties.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using S = EOstraSetting;
using M = EOstraSettingChangeMode;
using L = EOstraLanguage;

class Display : public FSettingsTest
{
protected:
    void TearDown() override
    {
        // The display list and the hardware override are static, so without these resets one
        // test's display would last into the next. The shared teardown runs first.
        FSettingsTest::TearDown();
        FRenderRecords::FullscreenResolutions().clear();
        OstraHardware::SetHandheldApuHardwareOverride(std::nullopt);
    }
};

class Languages : public FSettingsTest
{
protected:
    void TearDown() override
    {
        FSettingsTest::TearDown();
        FPlatformProperties::SetPlatformNameForTests("");
        FContentChunks::ResetForTests();
    }
};

class LanguagesWithCultureOnTheCommandLine : public FSettingsTest
{
protected:
    LanguagesWithCultureOnTheCommandLine()
    {
        // Both are set in the constructor because googletest runs it before SetUp, so they are in
        // place before the fixture starts anything.
        CommandLine = "-Culture=xx-YY";
        SaveAtStart = SaveDocument({{"Game_Language_Text", 2.0f}});
    }
};
} // namespace

TEST_F(Display, TheSupportedResolutionsAreTheDisplaysWithTheDesktopsAndAnswerByExactPoint)
{
    EXPECT_EQ(Settings()->GetSupportedResolutionIndex({0, 0}), INDEX_NONE);
    FRenderRecords::FullscreenResolutions() = {{1280, 720}, {2560, 1440}};
    // The desktop's 1920 by 1080 is missing from the display's two modes, so it is appended behind
    // them and gets index 2.
    EXPECT_THAT(Settings()->GetSupportedResolutions(), testing::ElementsAre(FIntPoint(1280, 720), FIntPoint(2560, 1440), FIntPoint(1920, 1080)));
    EXPECT_EQ(Settings()->GetSupportedResolutionIndex({1920, 1080}), 2);
    EXPECT_TRUE(Settings()->IsResolutionSupported({1920, 1080}));
    // One line of height too many finds nothing: a point has to match exactly and is not rounded
    // to the nearest mode.
    EXPECT_EQ(Settings()->GetSupportedResolutionIndex({2560, 1441}), INDEX_NONE);
    EXPECT_FALSE(Settings()->IsResolutionSupported({0, 0}));
    // No refresh is called between this change and the query, so the count of 2 also shows that
    // the list is built from the display's modes at the time of asking.
    FRenderRecords::FullscreenResolutions() = {{1920, 1080}, {1280, 720}};
    EXPECT_EQ(Settings()->GetSupportedResolutions().size(), 2u) << "the desktop's is there already";

    std::vector<std::vector<FIntPoint>> Told;
    Settings()->OnSupportedResolutionsChangedNative.AddLambda([&Told](std::vector<FIntPoint> List) { Told.push_back(std::move(List)); });
    // The refresh tells its listeners once and hands them the full list, the appended desktop
    // resolution included.
    Settings()->RefreshSupportedResolutions();
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0], Settings()->GetSupportedResolutions());
}

TEST_F(Display, AResolutionIndexOutsideTheListAppliesNothing)
{
    FRenderRecords::FullscreenResolutions() = {{1280, 720}};
    // Taken before the loop because the start may have applied a resolution already; only the
    // difference counts.
    const int32 Applies = Settings()->GetNumResolutionApplies();
    // The list holds 1280 by 720 and the desktop's 1920 by 1080, so 0 and 1 are valid: -1 lies
    // just below, 2 just past the end and 9 far outside.
    for (float Index : {-1.0f, 2.0f, 9.0f})
    {
        Settings()->SetSetting(S::Video_Display_Resolution, Index, M::Regular);
        // The refused confirmation also leaves no video mode waiting for the player's answer.
        EXPECT_FALSE(Settings()->ConfirmSetting(S::Video_Display_Resolution, false)) << Index;
        EXPECT_FALSE(Settings()->GetInitializationState().Has(EOstraSettingsInitState::VideoModeConfirmationPending)) << Index;
    }
    EXPECT_EQ(Settings()->GetNumResolutionApplies(), Applies);
    EXPECT_EQ(Settings()->GetScreenResolution(), FIntPoint(1920, 1080));
}

TEST_F(Display, AHandheldRendersBelowFullHDWithDynamicResolutionAndADesktopKeepsThePlayersChoice)
{
    Settings()->bUseDynamicResolution = true;
    // False means that the function decided nothing: off a handheld it returns without touching
    // the flag.
    EXPECT_FALSE(Settings()->UpdateDynamicResolution());
    EXPECT_TRUE(Settings()->bUseDynamicResolution) << "the desktop's own choice";
    OstraHardware::SetHandheldApuHardwareOverride(true);
    // The height decides: 2560 by 1000 is wider than 1920 by 1080 and has more pixels, yet it
    // counts as below because 1000 is less than 1080. The first size comes again at the end to
    // show that the flag is switched back on after it went off.
    for (const auto& [Resolution, bDynamic] : {std::pair{FIntPoint(1280, 800), true}, std::pair{FIntPoint(1920, 1080), false},
                                               std::pair{FIntPoint(2560, 1000), true}, std::pair{FIntPoint(1280, 800), true}})
    {
        Settings()->SetScreenResolution(Resolution);
        EXPECT_TRUE(Settings()->UpdateDynamicResolution());
        EXPECT_EQ(Settings()->bUseDynamicResolution, bDynamic) << Resolution.X << "x" << Resolution.Y;
    }

    // The start of a handheld whose screen is 1280 by 800 switches it on.
    FRenderRecords::DesktopDisplay().Resolution = {1280, 800};
    // The desktop's size has to be in the records before the restart, since the new start takes
    // its resolution from there.
    Restart();
    EXPECT_EQ(Settings()->GetScreenResolution(), FIntPoint(1280, 800));
    EXPECT_TRUE(Settings()->bUseDynamicResolution);
}

TEST_F(Display, TheWindowModeChoicesAreTheEnginesModesInOrder)
{
    std::vector<FOstraSettingChoice> Choices;
    UOstraGameUserSettings::GetWindowModeChoices(Choices);
    EXPECT_THAT(Choices, testing::ElementsAre(FOstraSettingChoice{0, "WindowMode_Fullscreen"}, FOstraSettingChoice{1, "WindowMode_WindowedFullscreen"},
                                              FOstraSettingChoice{2, "WindowMode_Windowed"}));
    EXPECT_EQ(UOstraGameUserSettings::GetWindowModeShortName(2), "Windowed");
}

TEST_F(Languages, AConsoleWithoutAVoiceChunkLosesThatLanguageAndTheLaterIndicesMoveDown)
{
    const auto Audio = [this] { return Settings()->GetSupportedLanguages(EOstraLanguageType::Audio); };
    FContentChunks::SetChunkPresentForTests(103, false);
    EXPECT_THAT(Audio(), testing::ElementsAre(L::English, L::Spanish, L::German, L::French, L::Polish, L::Italian)) << "the desktop has no chunks";
    FPlatformProperties::SetPlatformNameForTests("XSX");
    // Without chunk 103 German drops out, and French moves from index 3 to index 2.
    EXPECT_THAT(Audio(), testing::ElementsAre(L::English, L::Spanish, L::French, L::Polish, L::Italian));
    // Index 2 means French here but German in the full list, so a stored audio index has a meaning
    // only together with the chunks installed at that time.
    Settings()->SetSetting(S::Game_Language_Audio, 2.0f, M::Regular);
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Audio), L::French);
    FContentChunks::SetChunkPresentForTests(103, true);
    EXPECT_EQ(Audio().size(), 6u) << "installed later, offered again";
    std::vector<FOstraSettingChoice> Choices;
    Settings()->GetLanguageChoices(EOstraLanguageType::Audio, Choices);
    EXPECT_EQ(Choices[2], (FOstraSettingChoice{2, "de"}));

    // The vector still holds the six audio choices. It ends with 14 entries and not 20, so the
    // call replaces what it is given.
    Settings()->GetLanguageChoices(EOstraLanguageType::Text, Choices);
    ASSERT_EQ(Choices.size(), 14u);
    EXPECT_EQ(Choices[13], (FOstraSettingChoice{13, "cs"}));
}

TEST_F(Languages, ATextLanguageBecomesTheCultureOnTheNextTickAndIsToldOneTickLater)
{
    // Lets the work left over from the start run first, so that the listeners below hear only this
    // test's change.
    Tick();
    std::vector<FString> Told;
    Settings()->OnPreCultureChangedNative.AddLambda([&](L Text, L) { Told.push_back("pre " + StaticEnum<L>()->GetNameStringByValue(int64(Text))); });
    Settings()->OnPostCultureChangedNative.AddLambda([&](L Text, L) { Told.push_back("post " + StaticEnum<L>()->GetNameStringByValue(int64(Text))); });
    // The setting changes at once, but the culture is only noted as pending: \"es\" waits while
    // the engine still answers \"en\".
    Settings()->SetSetting(S::Game_Language_Text, 1.0f, M::Regular);
    EXPECT_EQ(Settings()->GetPendingCulture(), "es");
    EXPECT_EQ(FInternationalization::GetCurrentCulture(), "en");
    // This tick tells the \"pre\" listeners, switches the culture and empties the pending one; the
    // \"post\" listeners have to wait for another tick.
    Tick();
    EXPECT_EQ(FInternationalization::GetCurrentCulture(), "es");
    EXPECT_TRUE(Settings()->GetPendingCulture().empty());
    EXPECT_THAT(Told, testing::ElementsAre("pre Spanish"));
    Tick();
    EXPECT_THAT(Told, testing::ElementsAre("pre Spanish", "post Spanish"));

    // An index outside the list changes no culture and reads as English.
    Settings()->SetSetting(S::Game_Language_Text, 20.0f, M::Regular);
    EXPECT_TRUE(Settings()->GetPendingCulture().empty());
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Text), L::English);
    Tick();
    EXPECT_EQ(FInternationalization::GetCurrentCulture(), "es");
}

TEST_F(LanguagesWithCultureOnTheCommandLine, TheCommandLinesCultureHoldsForTheRunAndTheLanguagesStayAtTheirSettings)
{
    // The saved index 2 is German, yet the start keeps the culture given on the command line.
    EXPECT_EQ(FInternationalization::GetCurrentCulture(), "xx-YY");
    EXPECT_EQ(SettingValue(*Settings(), S::Game_Language_Text), 2.0f);
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Text), L::German);
    // The new value is stored and read back as Spanish, but it leaves no pending culture, so the
    // tick has nothing to switch.
    Settings()->SetSetting(S::Game_Language_Text, 1.0f, M::Regular);
    EXPECT_TRUE(Settings()->GetPendingCulture().empty());
    Tick();
    EXPECT_EQ(FInternationalization::GetCurrentCulture(), "xx-YY");
    EXPECT_EQ(Settings()->GetCurrentLanguage(EOstraLanguageType::Text), L::Spanish);
}
