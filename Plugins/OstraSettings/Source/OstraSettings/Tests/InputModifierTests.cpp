// The settings-driven input modifiers: inversion, sensitivity by the device used last, and the two-stage dead zone.
#include "SettingsTestFixture.h"
#include "SettingsInputModifiers.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/InputDeviceSubsystem.h"

#include <gtest/gtest.h>

namespace
{
class InputModifierTest : public FSettingsTest
{
protected:
    // Writes the setting through the model and reads it back, so a value that the model clamps or
    // refuses stops here instead of skewing a later check. ASSERT_EQ returns from this helper
    // alone, and the calling test carries on after a failure.
    void Set(EOstraSetting Setting, float Value)
    {
        Settings()->SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
        ASSERT_EQ(SettingValue(*Settings(), Setting), Value);
    }
    // A fresh modifier is made for each call, so consecutive calls differ only in the settings and
    // the console variable in force.
    static FVector Deadzone(const FVector& Value)
    {
        return NewObject<USettingsStickDeadzoneInputModifier>()->ModifyRaw(nullptr, FInputActionValue(Value), 0.0f).GetAxis3D();
    }
};
} // namespace

TEST_F(InputModifierTest, InversionFlipsOnlyTheChosenAxesThatTheSettingsInvert)
{
    auto* Modifier = NewObject<USettingsInvertInputModifier>();
    // bY keeps its default, so InvertY being on has to leave Y alone. An axis flips only when its
    // flag and its setting agree.
    Modifier->bX = true;
    const FInputActionValue In(FVector2D(0.5, -0.25));
    Set(EOstraSetting::Controls_System_InvertX, 0.0f);
    Set(EOstraSetting::Controls_System_InvertY, 1.0f);
    EXPECT_EQ(Modifier->ModifyRaw(nullptr, In, 0.0f).GetAxis3D(), FVector(0.5, -0.25, 0)) << "InvertX off; bY unset";
    Set(EOstraSetting::Controls_System_InvertX, 1.0f);
    const FInputActionValue Out = Modifier->ModifyRaw(nullptr, In, 0.0f);
    EXPECT_EQ(Out.GetAxis3D(), FVector(-0.5, -0.25, 0));
    // The 2D input comes back as a 3D value, unlike the sensitivity modifier, which keeps the type
    // it was given.
    EXPECT_EQ(Out.GetValueType(), EInputActionValueType::Axis3D);
}

TEST_F(InputModifierTest, TheDeadzoneRunsTheBaseStageThenTheSettingsStage)
{
    Set(EOstraSetting::Controls_Controller_Deadzone, 5.0f);
    // The setting is a percentage. The base stage has to turn 0.6 into 0.5, as a dead zone of 0.2
    // does with the same rescaling (0.4 / 0.8), and the settings stage then gives 0.45 / 0.95,
    // about 0.474.
    const float Expected = (0.5f - 0.05f) / 0.95f;
    struct FCase
    {
        FVector In;
        FVector Out;
    };
    // The axes are treated singly: Y at 0.2 falls to 0 although X is far out. The sign survives
    // the rescaling, and a full 1.0 on Z stays 1.0.
    const FCase Cases[] = {{FVector(0.6, 0.2, 1.0), FVector(Expected, 0, 1.0)}, {FVector(-0.6, -0.1, 0), FVector(-Expected, 0, 0)}};
    for (const FCase& Case : Cases)
    {
        const FVector Out = Deadzone(Case.In);
        EXPECT_NEAR(Out.X, Case.Out.X, 1e-6);
        EXPECT_NEAR(Out.Y, Case.Out.Y, 1e-6);
        EXPECT_NEAR(Out.Z, Case.Out.Z, 1e-6);
    }
    const FInputActionValue Pressed(true);
    EXPECT_TRUE(NewObject<USettingsStickDeadzoneInputModifier>()->ModifyRaw(nullptr, Pressed, 0.0f).GetBool()) << "a button passes";
}

TEST_F(InputModifierTest, AFullDeadzoneGivesZeroRatherThanInfinity)
{
    Set(EOstraSetting::Controls_Controller_Deadzone, 100.0f);
    // With a dead zone of 1.0 the rescaling would divide 0 by 0 for a full push, so the stage has
    // to answer zero itself.
    EXPECT_EQ(Deadzone(FVector(1.0, -1.0, 0.5)), FVector(0, 0, 0));
    // Back to a small settings dead zone, so that the zero expected below must come from the base
    // stage.
    Set(EOstraSetting::Controls_Controller_Deadzone, 5.0f);
    FScopedSettingsVariable Base("ov.Input.BaseDeadzone", "1");
    // The value reads back as 1.0 rather than the text 1 that was written, which shows that the
    // variable took it as a number.
    ASSERT_EQ(ConsoleValue("ov.Input.BaseDeadzone"), "1.0");
    EXPECT_EQ(Deadzone(FVector(1.0, -1.0, 0.5)), FVector(0, 0, 0));
}

TEST_F(InputModifierTest, SensitivityFollowsTheDeviceUsedLast)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    // ModifyRaw gets null below, so the outer object is the link through which this modifier can
    // reach its player.
    auto* Modifier = NewObject<USettingsSensitivityInputModifier>(Controller);
    Set(EOstraSetting::Controls_System_MouseSensitivity, 2.0f);
    Set(EOstraSetting::Controls_Controller_Sensitivity, 0.5f);
    const FInputActionValue In(FVector(1.0, -2.0, 3.0));
    // Both sensitivities differ from 1, so an unchanged value shows that neither applies before a
    // device is known.
    EXPECT_EQ(Modifier->ModifyRaw(nullptr, In, 0.0f).GetAxis3D(), In.GetAxis3D()) << "no device used yet";

    auto* Devices = GEngine->GetEngineSubsystem<UInputDeviceSubsystem>();
    const FPlatformUserId User = Controller->GetLocalPlayer()->GetPlatformUserId();
    // The key tells the kind of device: a mouse axis brings in the factor 2, and the gamepad axis
    // further down brings in 0.5.
    Devices->NotifyInput(User, FInputDeviceId::CreateFromInternalId(0), EKeys::MouseX);
    EXPECT_EQ(Modifier->ModifyRaw(nullptr, In, 0.0f).GetAxis3D(), FVector(2.0, -4.0, 6.0));
    Devices->NotifyInput(User, FInputDeviceId::CreateFromInternalId(1), EKeys::Gamepad_LeftX);
    const FInputActionValue Out = Modifier->ModifyRaw(nullptr, FInputActionValue(FVector2D(1.0, -2.0)), 0.0f);
    EXPECT_EQ(Out.GetAxis3D(), FVector(0.5, -1.0, 0));
    EXPECT_EQ(Out.GetValueType(), EInputActionValueType::Axis2D);
}
