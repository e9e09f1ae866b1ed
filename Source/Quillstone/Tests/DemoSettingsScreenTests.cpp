// The bundled settings screen: its audio page's lines under their section titles, up and down between lines, left and
// right as value steps through the settings model, and the confirm key's confirmation and save; the step rules of a
// line on their edges.
#include "EngineTestFixture.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsSubsystem.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "UI/DemoSettingsScreen.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/PanelWidget.h"
#include "UI/TextBlock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

namespace
{
// The step rule is a static function of plain numbers, so it is tested without an engine or a
// widget. A step is the fraction times the width of the range, and the result is held between the
// two ends.
TEST(DemoSettingRowSteps, ASliderStepsByItsShareOfTheRangeAndStaysInside)
{
    struct FCase
    {
        const char* Name;
        float Current, Minimum, Maximum, Fraction;
        int32 Direction;
        // Empty means that no step is taken, which is different from a step that lands on some
        // value.
        std::optional<float> Expected;
    };
    const float Inf = std::numeric_limits<float>::infinity();
    // The offset range shows that the step comes from the width and not from the maximum: 120 - 30
    // is 90, a tenth is 9, and 35 becomes 44. From 95 a step of 10 would reach 105 and is cut to
    // 100. The value 140 is first brought back to 100 and then stepped down to 90; stepping first
    // would give 130 and end at 100.
    const FCase Cases[] = {
        {"down a tenth", 100.0f, 0.0f, 100.0f, 0.1f, -1, 90.0f},
        {"up a tenth", 30.0f, 0.0f, 100.0f, 0.1f, 1, 40.0f},
        {"held at the top", 100.0f, 0.0f, 100.0f, 0.1f, 1, std::nullopt},
        {"held at the bottom", 0.0f, 0.0f, 100.0f, 0.1f, -1, std::nullopt},
        {"a part step to the end", 95.0f, 0.0f, 100.0f, 0.1f, 1, 100.0f},
        {"a value above the range comes back inside", 140.0f, 0.0f, 100.0f, 0.1f, -1, 90.0f},
        {"an offset range", 35.0f, 30.0f, 120.0f, 0.1f, 1, 44.0f},
        {"no range", 5.0f, 5.0f, 5.0f, 0.1f, 1, std::nullopt},
        {"an upside-down range", 5.0f, 10.0f, 0.0f, 0.1f, -1, std::nullopt},
        {"no step", 50.0f, 0.0f, 100.0f, 0.0f, 1, std::nullopt},
        {"a value not finite", std::nanf(""), 0.0f, 100.0f, 0.1f, 1, std::nullopt},
        {"a range not finite", 50.0f, 0.0f, Inf, 0.1f, 1, std::nullopt},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<float> Next = UDemoSettingRow::SteppedSliderValue(Case.Current, Case.Minimum, Case.Maximum, Case.Fraction, Case.Direction);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(Next.has_value(), Case.Expected.has_value()) << Case.Name;
        if (Next)
        {
            // A tenth has no exact binary form, so the comparison allows for float rounding.
            EXPECT_FLOAT_EQ(*Next, *Case.Expected) << Case.Name;
        }
    }
}

// The picker looks for the current value among the choices and walks from there in the given
// direction until it meets an enabled one. Running off either end gives no value.
TEST(DemoSettingRowSteps, APickerMovesToTheNearestEnabledChoiceWithoutWrapping)
{
    // The disabled choice lies between two enabled ones, so it has to be skipped both ways. The
    // last value is 7 at index 3, so a mix-up of index and value would show.
    const std::vector<FPickerSetting> Choices = {{0, FText::FromString("Low"), true},
                                                 {1, FText::FromString("Medium"), false},
                                                 {2, FText::FromString("High"), true},
                                                 {7, FText::FromString("Ultra"), true}};
    struct FCase
    {
        const char* Name;
        int32 Current, Direction;
        std::optional<int32> Expected;
    };
    // The value 5 belongs to no choice. A step right then enters the list from the front and gives
    // 0, and a step left enters from the back and gives 7.
    const FCase Cases[] = {
        {"a disabled choice is skipped", 0, 1, 2},
        {"and on the way back", 2, -1, 0},
        {"values are the choices' own", 2, 1, 7},
        {"no wrap past the last", 7, 1, std::nullopt},
        {"no wrap before the first", 0, -1, std::nullopt},
        {"a value of no choice goes right to the first", 5, 1, 0},
        {"and left to the last", 5, -1, 7},
    };
    for (const FCase& Case : Cases)
    {
        // Comparing the optionals checks presence and value in one go.
        EXPECT_EQ(UDemoSettingRow::SteppedPickerValue(Choices, Case.Current, Case.Direction), Case.Expected) << Case.Name;
    }
    EXPECT_EQ(UDemoSettingRow::SteppedPickerValue({}, 0, 1), std::nullopt);
}

// Starts the engine with the game's own settings class, describes one audio page in the UI
// settings defaults, loads it, and makes the screen without activating it. Lines are built on
// activation, so a test can still change values or pages first.
class DemoSettingsScreenTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // The tag has to be registered before the category below requests it by name.
        FConfigCache::Get().SetFileText("DemoSettingsScreenTags", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                                  "+GameplayTagList=(Tag=\"UI.Settings.Audio\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("DemoSettingsScreenTags");
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // The page table and the string table are soft paths under /Game, so the content root must
        // be set before the pages are loaded.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        // The bundled page and texts, as the game's configuration names them.
        auto* UISettings = ChangeDefaults<UOstraSettingsUIDeveloperSettings>();
        FSettingCategory Audio;
        Audio.SettingTabTag = UGameplayTagsManager::Get().RequestGameplayTag(FName("UI.Settings.Audio"));
        Audio.CategoryName = FText::FromString("Audio");
        Audio.SettingsTable = TSoftObjectPtr<UDataTable>(FSoftObjectPath("/Game/UI/Settings/DT_DemoAudioSettings.DT_DemoAudioSettings"));
        // Assigning the whole list leaves audio as the only page, whatever the defaults held
        // before.
        UISettings->Settings = {Audio};
        UISettings->GenericOptionsStringTable =
            TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/UI/Settings/ST_SettingsGenericOptions.ST_SettingsGenericOptions"));
        // Reads the defaults changed above, so it has to come after them; a later change to the
        // list needs another call.
        GameInstance()->GetSubsystem<UOstraSettingsSubsystem>()->LoadSettingsPages();
        Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
        ASSERT_NE(Settings, nullptr);
        ASSERT_TRUE(Settings->IsInitialized());
        UClass* Class = TSoftClassPtr<UDemoSettingsScreen>(FSoftObjectPath("/Game/UI/Settings/WBP_DemoSettingsScreen.WBP_DemoSettingsScreen_C")).LoadSynchronous();
        ASSERT_NE(Class, nullptr);
        Screen = CreateWidget<UDemoSettingsScreen>(World()->GetFirstPlayerController(), Class);
        ASSERT_NE(Screen, nullptr);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Counts setting lines only, not section titles. An index past the end throws and fails the
    // test instead of reading beyond the list.
    UDemoSettingRow* Row(size_t Index) const { return Cast<UDemoSettingRow>(Screen->GetRowWidgets().at(Index)); }
    float Value(EOstraSetting Setting) const
    {
        // Starts at a value that no volume check expects, so a read that leaves it untouched fails
        // the comparison.
        float Out = -1.0f;
        Settings->GetSetting(Setting, Out);
        return Out;
    }

    UOstraGameUserSettings* Settings = nullptr;
    UDemoSettingsScreen* Screen = nullptr;
};

// The page holds four setting lines and two titles, six children in all. Only the lines are linked
// for navigation, and the chain ends in null at both ends, so focus does not wrap.
TEST_F(DemoSettingsScreenTest, TheAudioPageShowsOneLinkedLinePerSettingUnderItsSections)
{
    Screen->ActivateWidget();
    EXPECT_EQ(Screen->GetPageName().ToString(), "Audio");
    std::vector<FString> Names;
    for (const UOstraSettingEntryWidgetBase* Each : Screen->GetRowWidgets())
    {
        Names.push_back(Cast<UDemoSettingRow>(Each)->Label->GetText().ToString());
    }
    EXPECT_THAT(Names, testing::ElementsAre("Play in the background", "Master volume", "Music volume", "Effects volume"));
    // The two section titles go between them.
    EXPECT_EQ(Screen->Rows->GetChildrenCount(), 6);
    EXPECT_EQ(Screen->GetDesiredFocusTarget(), Row(0));
    EXPECT_EQ(Row(0)->AboveNavNeighbor.Get(), nullptr);
    EXPECT_EQ(Row(0)->BelowNavNeighbor.Get(), Row(1));
    EXPECT_EQ(Row(3)->AboveNavNeighbor.Get(), Row(2));
    EXPECT_EQ(Row(3)->BelowNavNeighbor.Get(), nullptr);

    // Activated again, the page is built afresh, not appended to.
    Screen->DeactivateWidget();
    Screen->ActivateWidget();
    // Appending would have given 8 lines and 12 children.
    EXPECT_EQ(Screen->GetRowWidgets().size(), 4u);
    EXPECT_EQ(Screen->Rows->GetChildrenCount(), 6);
}

TEST_F(DemoSettingsScreenTest, LeftAndRightStepTheLineAndTheConfirmKeySavesIt)
{
    // Starts from a confirmed 100, so that the unconfirmed state checked below can only come from
    // the line's own step.
    Settings->SetSetting(EOstraSetting::Audio_Volume_Master, 100.0f, EOstraSettingChangeMode::Regular);
    Settings->ConfirmSettings(false);
    ASSERT_FLOAT_EQ(Value(EOstraSetting::Audio_Volume_Master), 100.0f);
    Screen->ActivateWidget();
    UDemoSettingRow* Master = Row(1);

    // One step is a tenth of the range, 100 to 90. It reaches the settings model and the line's
    // text at once but stays unconfirmed until the screen confirms it.
    Master->ChangeValueByNavigation(EUINavigation::Left);
    EXPECT_FLOAT_EQ(Value(EOstraSetting::Audio_Volume_Master), 90.0f);
    EXPECT_TRUE(Settings->IsSettingUnconfirmed(EOstraSetting::Audio_Volume_Master));
    EXPECT_EQ(Master->Value->GetText().ToString(), "90");
    // Up and down are the page's, not a value change.
    Master->ChangeValueByNavigation(EUINavigation::Up);
    EXPECT_FLOAT_EQ(Value(EOstraSetting::Audio_Volume_Master), 90.0f);
    // The first step right returns to 100 and the second is held at the top.
    Master->ChangeValueByNavigation(EUINavigation::Right);
    Master->ChangeValueByNavigation(EUINavigation::Right);
    EXPECT_FLOAT_EQ(Value(EOstraSetting::Audio_Volume_Master), 100.0f);
    // Steps back to 90 so that a change is pending for the confirmation.
    Master->ChangeValueByNavigation(EUINavigation::Left);

    std::vector<FString> Saved;
    // Added after the confirmation at the start of the test, so only the save made by the screen
    // is counted.
    Settings->OnSettingsSavedNative.AddLambda([&Saved](const FString& Slot) { Saved.push_back(Slot); });
    Screen->ConfirmChanges();
    EXPECT_FALSE(Settings->HasUnconfirmedSettings());
    EXPECT_FLOAT_EQ(Value(EOstraSetting::Audio_Volume_Master), 90.0f);
    EXPECT_EQ(Saved.size(), 1u);

    // The picker line: the setting's value moves to the other choice and shows its label.
    UDemoSettingRow* Background = Row(0);
    const auto IsOn = [this] {
        bool bOn = false;
        Settings->GetSettingAsBool(EOstraSetting::Audio_Settings_PlayInBackground, bOn);
        return bOn;
    };
    // The picker does not wrap, so the direction depends on the starting state: left turns it off
    // when it was on, right turns it on when it was off.
    const bool bWasOn = IsOn();
    Background->ChangeValueByNavigation(bWasOn ? EUINavigation::Left : EUINavigation::Right);
    EXPECT_NE(IsOn(), bWasOn);
    EXPECT_EQ(Background->Value->GetText().ToString(), bWasOn ? "Off" : "On");
    // The picker's change was not confirmed and can be dropped. The volume was confirmed at 90, so
    // dropping pending changes does not undo it and it is reset on its own.
    Settings->ResetUnconfirmedSettings();
    Settings->ResetSettingToDefault(EOstraSetting::Audio_Volume_Master, true);
}
} // namespace

namespace
{
TEST_F(DemoSettingsScreenTest, APageTheSettingsDoNotHaveShowsNoLinesUnderItsTagsName)
{
    // With no page to supply a name, the screen falls back to this tag's full name as its title.
    Screen->SettingsTabTag = UGameplayTagsManager::Get().RequestGameplayTag(FName("UI.Settings.Audio"));
    // Emptying the list takes effect only through the reload, and both must come before activation
    // builds the lines.
    ChangeDefaults<UOstraSettingsUIDeveloperSettings>()->Settings.clear();
    GameInstance()->GetSubsystem<UOstraSettingsSubsystem>()->LoadSettingsPages();
    Screen->ActivateWidget();
    EXPECT_EQ(Screen->GetPageName().ToString(), "UI.Settings.Audio");
    EXPECT_TRUE(Screen->GetRowWidgets().empty());
    EXPECT_EQ(Screen->Rows->GetChildrenCount(), 0);
    EXPECT_EQ(Screen->GetDesiredFocusTarget(), nullptr);
    // Confirming a page without lines must be harmless and leave nothing pending.
    Screen->ConfirmChanges();
    EXPECT_FALSE(Settings->HasUnconfirmedSettings());
}
} // namespace
