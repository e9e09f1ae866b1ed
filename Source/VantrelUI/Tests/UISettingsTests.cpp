/*
 * Pins the names, defaults and flags of the UI console variables and the default values of the UI
 * settings, so that an accidental change shows up as a failed test. The first two tests are plain
 * ones that read the registered variables and the settings' default object without starting an
 * engine. The last uses a fixture that supplies configuration text before the engine starts, then
 * reads the same kind of default object to see the text turned into references, maps and localised
 * names.
 */
#include "EngineTestFixture.h"
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "UISystem/UIConsoleVariables.h"
#include "UISystem/VantrelUISettings.h"
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

TEST(UIConsoleVariables, RegisterOnceWithTheirDefaultsAndFlags)
{
    struct FCase
    {
        const char* Name;
        // Held as text because it is compared with the start of the variable's printed value and
        // not with a number.
        FString Default;
        bool bScalability;
    };
    const FCase Cases[] = {
        {"ov.AllowPauseMenuOnFocusLoss", "1", false},
        {"ov.fade.forcefade", "0", false},
        {"ov.ui.KeepGameplayWidgetsWhenHidingUi", "0", false},
        {"ov.ui.CityCompassDisplayDistanceMultiplierOverride", "-1", false},
        {"ov.ui.CompassDistanceLimitOverride", "-1", false},
        {"ov.UI.MaxPaperdollTextureSize", "2048", true},
        {"ov.UI.PaperdollTextureSizeScreenHeightThreshold", "900", true},
        {"ov.UI.SuppressNotifications", "0", false},
        {"ov.UI.SuppressCorvantAlertNotification", "0", false},
    };
    const auto All = VantrelUIConsoleVariables::All();
    // A new variable fails here until it gets a row in the table. The check also has to stop the
    // test, since the loop indexes All by the table's positions.
    ASSERT_EQ(All.size(), std::size(Cases));
    for (size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        const FCase& Case = Cases[Index];
        SCOPED_TRACE(Case.Name);
        // Looked up in another spelling: the registry ignores case, so "ov.UI." and "ov.ui." are one family.
        FString Lower = Case.Name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        for (char& Character : Lower)
            Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Lower);
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable, All[Index]) << "registration order";
        // Only the leading characters are compared, so "-1" accepts a float variable that prints
        // itself as "-1.000000". The price is that "0" would accept "0.5" as well.
        EXPECT_EQ(Variable->GetString().substr(0, Case.Default.size()), Case.Default);
        // Masks out the one flag under test, so other flags on a variable do not disturb the
        // comparison.
        EXPECT_EQ((Variable->GetFlags() & static_cast<uint32>(EConsoleVariableFlags::Scalability)) != 0, Case.bScalability);
    }
    EXPECT_NE(VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->GetHelp().find("\n true (default)"), FString::npos);
}

TEST(UISettings, NumbersAndSwitchesDefaultAsTheGameShipsThem)
{
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    EXPECT_FLOAT_EQ(Settings->CompassScaleSize, 3000.0f);
    EXPECT_FLOAT_EQ(Settings->DefaultNotificationDuration, 1.0f);
    EXPECT_FLOAT_EQ(Settings->InputNotificationTimeExtension, 1.0f);
    EXPECT_TRUE(Settings->ShowDamageNotifications);
    EXPECT_FLOAT_EQ(Settings->RichTextBlockInputSizeOffset, 0.0f);
    EXPECT_FLOAT_EQ(Settings->OverheadDialoguePadding, 5.0f);
    EXPECT_FLOAT_EQ(Settings->OverheadDialogueHorizontalOverlap, 5.0f);
    EXPECT_FLOAT_EQ(Settings->OverheadDialogueInterpSpeed, 10.0f);
    EXPECT_FLOAT_EQ(Settings->OverheadDialogueMaxHorizontalDistance, 10000.0f);
    EXPECT_FLOAT_EQ(Settings->OverheadDialogueMaxVerticalDistance, 2000.0f);
    EXPECT_FLOAT_EQ(Settings->VampireUrgeChoiceFadeInterval, 0.3f);
    EXPECT_FLOAT_EQ(Settings->FadeOutToLoadingDelaySeconds, 3.0f);
    EXPECT_FLOAT_EQ(Settings->SubtitlesHideDelay, 1.0f);
    // An unset handle is the expected default: there is no pause action until one is configured.
    EXPECT_TRUE(Settings->PauseActionHandle.IsNull());
    // Compares the path as text only, so the assets need not exist or be loaded for this test.
    EXPECT_EQ(Settings->PauseMenuWidgetClass.ToString(), "/Game/UI/WBP_DemoPauseMenu.WBP_DemoPauseMenu_C");
    EXPECT_EQ(Settings->DefaultFrontendWidget.ToString(), "/Game/UI/WBP_Frontend.WBP_Frontend_C");
}

namespace
{
class UISettingsFromConfig : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Both sections belong to the Game configuration. A map is written as one outer pair of
        // brackets around a (key,value) pair for each entry, and its text values may be an
        // NSLOCTEXT or a plain quoted string, so both forms are tried.
        return {{"Game", "[/Script/VantrelUI.VantrelUISettings]\n"
                         "WatermarkWidget=/Game/UI/WBP_Watermark.WBP_Watermark_C\n"
                         "GenericOptionsStringTable=/Game/UI/ST_GenericOptions.ST_GenericOptions\n"
                         "CreditsData=/Game/UI/DA_Credits.DA_Credits\n"
                         "ItemTypeToLocalizedText=((CharDev,NSLOCTEXT(\"UI\",\"CharDev\",\"Manual\")),(Junk,\"Junk\"))\n"
                         "NotificationDurationByType=((Quest,4.5))\n"
                         "[/Script/VantrelUI.VantrelUIAudioSettings]\n"
                         "UIAudioConnection=/Game/UI/DT_Sounds.DT_Sounds\n"}};
    }
};
} // namespace

TEST_F(UISettingsFromConfig, ReferencesAndLocalisedNamesComeFromTheGameConfiguration)
{
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    EXPECT_EQ(Settings->WatermarkWidget.ToString(), "/Game/UI/WBP_Watermark.WBP_Watermark_C");
    EXPECT_EQ(Settings->GenericOptionsStringTable.ToString(), "/Game/UI/ST_GenericOptions.ST_GenericOptions");
    EXPECT_EQ(Settings->CreditsData.ToString(), "/Game/UI/DA_Credits.DA_Credits");
    ASSERT_EQ(Settings->ItemTypeToLocalizedText.size(), 2u);
    // The displayed text is the third argument of NSLOCTEXT. "CharDev" appears twice in the entry,
    // once as the map's key and once as the localisation key, and neither may show up as the text.
    EXPECT_EQ(Settings->ItemTypeToLocalizedText.at(FName("CharDev")).ToString(), "Manual");
    EXPECT_EQ(Settings->ItemTypeToLocalizedText.at(FName("Junk")).ToString(), "Junk");
    EXPECT_FLOAT_EQ(Settings->NotificationDurationByType.at(FName("Quest")), 4.5f);
    EXPECT_TRUE(Settings->DefaultDialogWidget.IsNull()) << "unnamed references stay empty";
    EXPECT_TRUE(Settings->GameplayAttributeDisplayType.empty());
    // Read from a second settings class with its own section, which shows that the first section
    // ends where the next heading begins.
    EXPECT_EQ(GetDefault<UVantrelUIAudioSettings>()->UIAudioConnection.ToString(), "/Game/UI/DT_Sounds.DT_Sounds");
}
