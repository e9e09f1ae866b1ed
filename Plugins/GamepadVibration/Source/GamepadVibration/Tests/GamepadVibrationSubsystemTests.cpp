// Gamepad vibration of the first local player: what reaches the controller under the setting, the input method and
// slow motion, and the behaviours of the presets and the table.
#include "BasicForceFeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "OstraGameUserSettings.h"

#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/ForceFeedbackEffect.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Input/CommonInputSubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Runs each test on an engine whose game configuration names the test table and one preset, with
// the setting on and the gamepad active, so that a test has to change only the condition it is
// about.
class GamepadVibrationTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"},
                {"Game", "[/Script/GamepadVibration.GamepadVibrationSettings]\nVibrationsConfig=/GamepadVibrationTests/Vibration/DT_Vibrations\n"
                         "+VibrationPresetMap=(StrongShortConstant,/GamepadVibrationTests/Vibration/DA_Strong)\n"}};
    }
    void SetUp() override
    {
        // The test content is mounted before the base set-up, so that the configured paths can
        // resolve when the service loads them.
        FAssetRegistry::Get().MountContent("/GamepadVibrationTests/", FPaths::SourceRoot() + "/Plugins/GamepadVibration/Source/GamepadVibration/Tests/Content");
        FEngineTest::SetUp();
        // Both gates are opened after the base set-up, since they need the engine and the player
        // it makes.
        SetVibrationSetting(true);
        Input()->SetCurrentInputType(ECommonInputType::Gamepad);
    }
    ULocalPlayer* Player() const { return GameInstance()->GetFirstGamePlayer(); }
    UGamepadVibrationSubsystem* Vibration() const { return UGamepadVibrationSubsystem::Get(World()); }
    UCommonInputSubsystem* Input() const { return Player()->GetSubsystem<UCommonInputSubsystem>(); }
    APlayerController* PC() const { return Player()->PlayerController; }
    static void SetVibrationSetting(bool bOn)
    {
        Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings())
            ->SetSetting(EOstraSetting::Controls_Controller_Vibration, bOn ? 1.0f : 0.0f, EOstraSettingChangeMode::Regular);
    }
    // The tags of the controller's running plays, in play order.
    std::vector<FString> Playing() const
    {
        std::vector<FString> Tags;
        for (const auto& Play : PC()->GetActiveForceFeedbackEffects())
        {
            // A looping play under the tag Strong that also runs while paused reads "Strong
            // looping paused".
            Tags.push_back(Play.Parameters.Tag.ToString() + (Play.Parameters.bLooping ? " looping" : "") + (Play.Parameters.bPlayWhilePaused ? " paused" : ""));
        }
        return Tags;
    }
    // The at call throws on an unknown name, so a missing row fails the test instead of handing
    // out null.
    UFeedbackBehavior* Behavior(FName Name) const { return Vibration()->GetDataTableAssets().at(Name); }
};
} // namespace

// Checks what Initialize keeps: the two usable names of the table, the first row for a repeated
// name, and the one preset in the configuration.
TEST_F(GamepadVibrationTest, EveryLocalPlayerHasTheServiceWithThePresetsAndTheFirstRowOfEachName)
{
    ASSERT_NE(Vibration(), nullptr);
    ASSERT_NE(PC(), nullptr);
    const auto& Named = Vibration()->GetDataTableAssets();
    EXPECT_THAT(Named, testing::SizeIs(2)) << "rows of no name or no behaviour are skipped";
    EXPECT_EQ(Behavior("Hit")->GetName(), "DA_Strong") << "the first row of a name wins";
    EXPECT_EQ(Behavior("Block")->GetName(), "DA_Weak");
    ASSERT_EQ(Vibration()->GetPresets().size(), 1u);
    EXPECT_EQ(Vibration()->GetPresets().at(EVibrationPreset::StrongShortConstant)->GetName(), "DA_Strong");
}

// DA_Strong sits behind both Hit and the preset, DA_Weak behind Block, so three valid plays leave
// two: the looping preset play replaces the plain Hit play under the tag Strong. The three calls
// after them have no behaviour and change nothing.
TEST_F(GamepadVibrationTest, PlaysByAssetPresetAndNameReachTheControllerAndStopsEndOnlyTheirOwn)
{
    Vibration()->PlayDataTableVibration("Hit", false, false);
    Vibration()->PlayPresetVibration(EVibrationPreset::StrongShortConstant, true, false);
    Vibration()->PlayVibration(Behavior("Block"), false, true);
    Vibration()->PlayPresetVibration(EVibrationPreset::WeakLongConstant, false, false);
    Vibration()->PlayDataTableVibration("Nothing", false, false);
    Vibration()->PlayVibration(nullptr, false, false);
    // A play of a tag replaces the earlier one of that tag.
    EXPECT_THAT(Playing(), testing::ElementsAre("Strong looping", "Weak paused")) << "a preset or name with no behaviour plays nothing";

    Vibration()->StopDataTableVibration("Block");
    EXPECT_THAT(Playing(), testing::ElementsAre("Strong looping"));
    // These three stops find no behaviour, so the Strong play has to survive them.
    Vibration()->StopPresetVibration(EVibrationPreset::WeakLongConstant);
    Vibration()->StopDataTableVibration("Nothing");
    Vibration()->StopVibration(nullptr);
    EXPECT_THAT(Playing(), testing::ElementsAre("Strong looping"));
    Vibration()->StopPresetVibration(EVibrationPreset::StrongShortConstant);
    EXPECT_THAT(Playing(), testing::IsEmpty());

    Vibration()->PlayDataTableVibration("Hit", true, false);
    Vibration()->PlayDataTableVibration("Block", true, false);
    Vibration()->StopAllVibrations();
    EXPECT_THAT(Playing(), testing::IsEmpty());
}

TEST_F(GamepadVibrationTest, WithTheSettingOffNothingPlaysButStopsStillReachTheController)
{
    SetVibrationSetting(false);
    Vibration()->PlayDataTableVibration("Block", true, false);
    Vibration()->PlayPresetVibration(EVibrationPreset::StrongShortConstant, true, false);
    EXPECT_THAT(Playing(), testing::IsEmpty());
    // A play the controller holds whatever the setting (started elsewhere) still ends on the behaviour's stop.
    FForceFeedbackParameters Parameters;
    Parameters.Tag = "Weak";
    // Going straight to the controller passes by the setting check in PlayVibration; the
    // behaviour's own effect and the tag Weak are used so that its stop matches the play.
    PC()->ClientPlayForceFeedback(Cast<UBasicForceFeedbackBehavior>(Behavior("Block"))->ForceFeedback, Parameters);
    EXPECT_THAT(Playing(), testing::ElementsAre("Weak"));
    Vibration()->StopDataTableVibration("Block");
    EXPECT_THAT(Playing(), testing::IsEmpty());
}

TEST_F(GamepadVibrationTest, OnKeyboardAndMouseNothingPlaysAndAChangeOfInputMethodStopsEverything)
{
    Vibration()->PlayDataTableVibration("Hit", true, false);
    Vibration()->PlayDataTableVibration("Block", true, false);
    // The change runs HandleInputMethodChanged, which stops both loops; the play after it is
    // refused by the input type.
    Input()->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    EXPECT_THAT(Playing(), testing::IsEmpty());
    Vibration()->PlayDataTableVibration("Hit", true, false);
    EXPECT_THAT(Playing(), testing::IsEmpty());
    // Going back to the gamepad resumes nothing: only the play asked for afterwards is running,
    // and it is not looping.
    Input()->SetCurrentInputType(ECommonInputType::Gamepad);
    Vibration()->PlayDataTableVibration("Hit", false, false);
    EXPECT_THAT(Playing(), testing::ElementsAre("Strong"));
}

TEST_F(GamepadVibrationTest, SlowMotionDampsTheControllersScale)
{
    struct FCase
    {
        float TimeDilation;
        float Expected;
    };
    // The configuration sets no modifier, so the default 0.2 applies: 0.5 * 0.2 = 0.1 and 0.25 *
    // 0.2 = 0.05, while 1 and 2 keep the full console scale of 1.
    for (const FCase Case : {FCase{0.5f, 0.1f}, FCase{1.0f, 1.0f}, FCase{2.0f, 1.0f}, FCase{0.25f, 0.05f}})
    {
        World()->GetWorldSettings()->SetTimeDilation(Case.TimeDilation);
        // The scale is set only by a play, so each case needs one after its dilation.
        Vibration()->PlayDataTableVibration("Hit", false, false);
        EXPECT_FLOAT_EQ(PC()->ForceFeedbackScale, Case.Expected) << Case.TimeDilation;
    }
    IConsoleVariable* PScale = FConsoleManager::Get().FindVariable("ov.GamepadVibration.VibrationPScale");
    ASSERT_NE(PScale, nullptr);
    // Both dampings multiply: 0.5 * 0.2 * 0.5 = 0.05.
    PScale->Set("0.5");
    World()->GetWorldSettings()->SetTimeDilation(0.5f);
    Vibration()->PlayDataTableVibration("Hit", false, false);
    // The variable is global and outlives the test, so it is restored before the check; the
    // controller keeps the scale of the play above.
    PScale->Set("1");
    EXPECT_FLOAT_EQ(PC()->ForceFeedbackScale, 0.05f);
}
