#include "OstraGameUserSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class SettingIdentifiers : public testing::Test
{
protected:
    void TearDown() override { DestroyAllObjects(); }
    UOstraGameUserSettings* Settings = NewObject<UOstraGameUserSettings>();
};
} // namespace

TEST_F(SettingIdentifiers, OnlyOneToNinetySevenAreValid)
{
    EXPECT_FALSE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::Invalid));
    EXPECT_FALSE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::MAX));
    EXPECT_TRUE(UOstraGameUserSettings::IsSettingValid(EOstraSetting::System_ConfirmedEULA));
    EXPECT_EQ(StaticEnum<EOstraSetting>()->GetNameStringByValue(86), "Game_Accessibility_CameraShakes");
    EXPECT_EQ(StaticEnum<EOstraSetting>()->NumEnums(), 99);
}

TEST_F(SettingIdentifiers, GroupMembershipFollowsTheTableNotTheNames)
{
    EXPECT_TRUE(Settings->IsSettingFromSettingGroup(EOstraSetting::Game_Accessibility_CameraShakes, EOstraSettingGroup::Game_Accessibility));
    EXPECT_FALSE(Settings->IsSettingFromSettingGroup(EOstraSetting::Game_Accessibility_CameraShakes, EOstraSettingGroup::Game_Interface));
    EXPECT_TRUE(Settings->IsSettingFromSettingGroup(EOstraSetting::Video_Accessibility_ColorblindMode, EOstraSettingGroup::Video_Display));
    EXPECT_TRUE(Settings->IsSettingFromSettingGroup(EOstraSetting::Video_Quality_Fog, EOstraSettingGroup::Video_Quality));
    EXPECT_FALSE(Settings->IsSettingFromSettingGroup(EOstraSetting::Video_PostProcess_Bloom, EOstraSettingGroup::Video_Quality));
    std::vector<EOstraSetting> Members{EOstraSetting::Audio_Volume_UI};
    Settings->GetSettingsForSettingGroup(EOstraSettingGroup::Controls_Game, Members);
    EXPECT_TRUE(Members.empty());
    Settings->GetSettingsForSettingGroup(EOstraSettingGroup(200), Members);
    EXPECT_TRUE(Members.empty());
    Settings->GetSettingsForSettingGroup(EOstraSettingGroup::Video_Upscaler, Members);
    EXPECT_THAT(Members, testing::ElementsAre(EOstraSetting::Video_Upscaler_Technology, EOstraSetting::Video_Upscaler_Mode,
                                              EOstraSetting::Video_Upscaler_DLSS_Mode, EOstraSetting::Video_Upscaler_FSR_Mode,
                                              EOstraSetting::Video_Upscaler_TSR_Mode, EOstraSetting::Video_Upscaler_XeSS_Mode));
}

TEST_F(SettingIdentifiers, QualityAndDifficultyConversionsRefuseOutOfRangeValues)
{
    EOstraQuality Quality = EOstraQuality::Never;
    EXPECT_TRUE(UOstraGameUserSettings::ConvertFloatToQuality(2.7f, Quality));
    EXPECT_EQ(Quality, EOstraQuality::High);
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToQuality(-0.5f, Quality));
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToQuality(6.5f, Quality));
    float Value = -1.0f;
    EXPECT_FALSE(UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality::Never, Value));
    EXPECT_TRUE(UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality::Epic, Value));
    EXPECT_EQ(Value, 3.0f);
    EOstraGameDifficulty Difficulty = EOstraGameDifficulty::Story;
    EXPECT_TRUE(UOstraGameUserSettings::ConvertFloatToDifficulty(4.9f, Difficulty));
    EXPECT_EQ(Difficulty, EOstraGameDifficulty::Nightmare);
    EXPECT_FALSE(UOstraGameUserSettings::ConvertFloatToDifficulty(5.5f, Difficulty));
}

TEST_F(SettingIdentifiers, ConfirmingRaisesTheNativeEventBeforeTheScriptEvent)
{
    std::vector<FString> Order;
    Settings->OnSettingConfirmed.AddLambda([&](EOstraSetting) { Order.push_back("script"); });
    Settings->OnSettingConfirmedNative.AddLambda([&](EOstraSetting S) { Order.push_back(S == EOstraSetting::Video_Quality_Shadow ? "native" : "?"); });
    Settings->ConfirmSetting(EOstraSetting::Video_Quality_Shadow);
    Settings->ConfirmSetting(EOstraSetting::Invalid);
    EXPECT_THAT(Order, testing::ElementsAre("native", "script"));
}
