/*
 * Checks the setting identifiers against a reference table, then the number conversions, the rules
 * for values entering a setting, and the order of the confirmation events. Each table row is
 * compared with the reflected enum and with the model's group lookup, so the table, the enum and
 * the groups have to change together. The quality and difficulty conversions refuse what is out of
 * range, whereas entering a value clamps it and refuses only what is not finite. The entry cases
 * run each value through the static checks first and then through the settings object, which has
 * to end with the same result.
 */
#include "SettingTable.h"
#include "SettingsTestFixture.h"
#include "Core/Log.h"
#include "Object/Class.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
using SettingIdentifiers = FSettingsTest;
} // namespace

TEST_F(SettingIdentifiers, OnlyOneToNinetySevenAreValidEachWithItsStoredNameAndItsGroup)
{
    EXPECT_FALSE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::Invalid));
    EXPECT_FALSE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::MAX));
    EXPECT_TRUE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::System_ConfirmedEULA));
    // The 97 settings plus Invalid and MAX. A new setting changes this number and the table's size
    // below.
    EXPECT_EQ(StaticEnum<EOstraSetting>()->NumEnums(), 99);
    ASSERT_EQ(std::size(SettingTable), 97u);
    for (const FSettingRow& Row : SettingTable)
    {
        const EOstraSetting Setting = EOstraSetting(Row.Id);
        EXPECT_EQ(StaticEnum<EOstraSetting>()->GetNameStringByValue(Row.Id), Row.Name);
        // Asked apart from the loop below, so that a row whose group lies beyond System is still
        // checked.
        EXPECT_TRUE(Settings()->IsSettingFromSettingGroup(Setting, Row.Group)) << Row.Name;
        // Relies on the groups being numbered without gaps from 0 and on System being the last of
        // them.
        for (int32 Group = 0; Group <= int32(EOstraSettingGroup::System); ++Group)
        {
            // Tests the other groups as well, so a setting that belongs to two groups fails.
            EXPECT_EQ(Settings()->IsSettingFromSettingGroup(Setting, EOstraSettingGroup(Group)), EOstraSettingGroup(Group) == Row.Group) << Row.Name;
        }
    }
}

TEST_F(SettingIdentifiers, GroupMembershipFollowsTheTableNotTheNames)
{
    EXPECT_TRUE(Settings()->IsSettingFromSettingGroup(EOstraSetting::Game_Accessibility_CameraShakes, EOstraSettingGroup::Game_Accessibility));
    EXPECT_FALSE(Settings()->IsSettingFromSettingGroup(EOstraSetting::Game_Accessibility_CameraShakes, EOstraSettingGroup::Game_Interface));
    // The name says Accessibility, but the group is the display group: membership cannot be worked
    // out from the name.
    EXPECT_TRUE(Settings()->IsSettingFromSettingGroup(EOstraSetting::Video_Accessibility_ColorblindMode, EOstraSettingGroup::Video_Display));
    EXPECT_TRUE(Settings()->IsSettingFromSettingGroup(EOstraSetting::Video_Quality_Fog, EOstraSettingGroup::Video_Quality));
    EXPECT_FALSE(Settings()->IsSettingFromSettingGroup(EOstraSetting::Video_PostProcess_Bloom, EOstraSettingGroup::Video_Quality));
    // Starts with an entry of another group, so that an empty result shows the list is cleared
    // rather than added to.
    std::vector<EOstraSetting> Members{EOstraSetting::Audio_Volume_UI};
    Settings()->GetSettingsForSettingGroup(EOstraSettingGroup::Controls_Game, Members);
    EXPECT_TRUE(Members.empty());
    // A number outside the named groups has to behave like a group without settings.
    Settings()->GetSettingsForSettingGroup(EOstraSettingGroup(200), Members);
    EXPECT_TRUE(Members.empty());
    Settings()->GetSettingsForSettingGroup(EOstraSettingGroup::Video_Upscaler, Members);
    // ElementsAre compares the order too, so the group has to list its settings in this sequence.
    EXPECT_THAT(Members, testing::ElementsAre(EOstraSetting::Video_Upscaler_Technology, EOstraSetting::Video_Upscaler_Mode,
                                              EOstraSetting::Video_Upscaler_DLSS_Mode, EOstraSetting::Video_Upscaler_FSR_Mode,
                                              EOstraSetting::Video_Upscaler_TSR_Mode, EOstraSetting::Video_Upscaler_XeSS_Mode));
}

TEST_F(SettingIdentifiers, QualityAndDifficultyConversionsRefuseOutOfRangeValues)
{
    EOstraQuality Quality = EOstraQuality::Never;
    // The fraction is cut, not rounded: 2.7 gives 2, High, where rounding would give 3, Epic.
    EXPECT_TRUE(UOstraGameUserSettings::ConvertFloatToQuality(2.7f, Quality));
    EXPECT_EQ(Quality, EOstraQuality::High);
    // Cutting first would turn -0.5 into 0, so the range has to be checked on the float before the
    // conversion.
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToQuality(-0.5f, Quality));
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToQuality(6.5f, Quality));
    float Value = -1.0f;
    // Never is a quality without a number, so it has no way back to a float.
    EXPECT_FALSE(UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality::Never, Value));
    EXPECT_TRUE(UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality::Epic, Value));
    EXPECT_EQ(Value, 3.0f);
    EOstraGameDifficulty Difficulty = EOstraGameDifficulty::Story;
    EXPECT_TRUE(UOstraGameUserSettings::ConvertFloatToDifficulty(4.9f, Difficulty));
    EXPECT_EQ(Difficulty, EOstraGameDifficulty::Nightmare);
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToDifficulty(5.5f, Difficulty));
    // NaN is neither below nor above any bound, so a check that only looks for values outside the
    // range would let it through.
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToDifficulty(std::numeric_limits<float>::quiet_NaN(), Difficulty));
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToQuality(std::numeric_limits<float>::quiet_NaN(), Quality));
}

TEST_F(SettingIdentifiers, AValueEntersOnlyAsFarAsItsSettingCanHoldIt)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct FCase
    {
        EOstraSetting Setting;
        float Value;
        std::optional<float> Entered; // none: refused
        int32 AsInteger;              // of the value as it came
    };
    // Stepped settings lose their fraction, so 4.9 becomes 4, and 100.5 is held to 100. The huge
    // values would overflow a plain cast to int32, so they have to be clamped before it. A shadow
    // quality of -0.5 enters as 0, although ConvertFloatToQuality refuses the same number.
    const FCase Cases[] = {
        {EOstraSetting::Game_Difficulty_Combat, 2.0f, 2.0f, 2},
        {EOstraSetting::Game_Difficulty_Combat, 4.9f, 4.0f, 4},
        {EOstraSetting::Game_Difficulty_Combat, -1e38f, 0.0f, 0},
        {EOstraSetting::Game_Difficulty_CombatAction, NaN, std::nullopt, 0},
        {EOstraSetting::Game_Interface_ExplorationCameraDistance, 2.0f, 1.0f, 1},
        {EOstraSetting::Game_Interface_CombatCameraDistance, -Inf, std::nullopt, 0},
        {EOstraSetting::Game_Interface_CombatCameraDistance, 1.7e38f, 2.0f, 2},
        {EOstraSetting::Audio_Volume_Music, 100.5f, 100.0f, 100},
        {EOstraSetting::Video_Quality_Shadow, -0.5f, 0.0f, 0},
        {EOstraSetting::Game_Accessibility_CameraShakes, 1.0f, 1.0f, 1},
        // The lines' sliders and pickers: the FPS from 30 (a cap above this display's rate is kept), the
        // colour-blind severity 0 to 10 and its mode 0 to 3.
        {EOstraSetting::Video_Display_FPS, 10.0f, 30.0f, 30},
        {EOstraSetting::Video_Display_FPS, 240.0f, 240.0f, 240},
        {EOstraSetting::Video_Accessibility_ColorblindSeverity, 11.0f, 10.0f, 10},
        {EOstraSetting::Video_Accessibility_ColorblindMode, 4.0f, 3.0f, 3},
        // No known kind: any finite value, held to int32 as an integer.
        {EOstraSetting::Video_Display_Resolution, 3e9f, 3e9f, std::numeric_limits<int32>::max()},
        {EOstraSetting::Video_Display_Resolution, Inf, std::nullopt, std::numeric_limits<int32>::max()},
    };
    for (const FCase& Case : Cases)
    {
        const FString Where = StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(Case.Setting)) + QS::Printf(" %g", double(Case.Value));
        // A capture for each case, so that a message from the case before cannot satisfy this one.
        FLogCapture Capture;
        EXPECT_EQ(UOstraGameUserSettings::CheckSettingValue(Case.Setting, Case.Value, "test"), Case.Entered) << Where;
        // An empty optional differs from any float, NaN included, so a refused value counts as
        // changed here.
        EXPECT_EQ(Capture.Contains("test: "), Case.Entered != Case.Value) << Where << ": a changed or refused value is said";
        // The integer is taken from the raw value even when entry is refused: infinity gives the
        // largest int32 for the resolution and NaN gives 0.
        EXPECT_EQ(UOstraGameUserSettings::SettingValueToInteger(Case.Setting, Case.Value), Case.AsInteger) << Where;
        // Set as a script would: a refused value changes nothing.
        Settings()->SetSetting(Case.Setting, 1.0f, EOstraSettingChangeMode::Regular);
        Settings()->SetSetting(Case.Setting, Case.Value, EOstraSettingChangeMode::Regular);
        float Value = 0.0f;
        EXPECT_TRUE(Settings()->GetSetting(Case.Setting, Value)) << Where;
        // A refused value leaves the 1 written before. This fallback fits because the settings
        // refused here take 1 as it is; the FPS would have raised it to 30.
        EXPECT_EQ(Value, Case.Entered.value_or(1.0f)) << Where;
    }
}



TEST_F(SettingIdentifiers, ConfirmingRaisesTheNativeEventBeforeTheScriptEvent)
{
    auto* Recorder = NewObject<USettingsEventRecorder>();
    Recorder->Listen(*Settings());
    Settings()->ConfirmSetting(EOstraSetting::Video_Quality_Shadow, false);
    Settings()->ConfirmSetting(EOstraSetting::Invalid, false);
    // The list is matched whole, so confirming Invalid must not add a line of either kind.
    EXPECT_THAT(Recorder->Lines, testing::ElementsAre("native confirmed Video_Quality_Shadow", "script confirmed Video_Quality_Shadow"));
}
