/*
 * Adjusts raw input by the player's settings through three independent modifiers: axis inversion,
 * sensitivity by device, and stick deadzone. Each call reads the user settings afresh, so a
 * changed option takes effect with the next input. Without a settings object, inversion and
 * sensitivity pass the value through, while the deadzone modifier still applies its base zone.
 */
#include "SettingsInputModifiers.h"
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputDeviceSubsystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(USettingsInvertInputModifier, "OstraSettings", [](auto& C) {
    QS_PROPERTY(C, bX);
    QS_PROPERTY(C, bY);
})
QS_IMPLEMENT_CLASS(USettingsSensitivityInputModifier, "OstraSettings")
QS_IMPLEMENT_CLASS(USettingsStickDeadzoneInputModifier, "OstraSettings")

namespace
{
TAutoConsoleVariable<float> CVarInputBaseDeadzone("ov.Input.BaseDeadzone", 0.2f, FConsoleVariableRange{0.0, 1.0}, "Base deadzone applied before deadzone from settings.");

const UOstraGameUserSettings* ModifierSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

float ModifierSettingOr(const UOstraGameUserSettings* Settings, EOstraSetting Setting, float Fallback)
{
    // A failed read returns Fallback itself, whatever the call may have left in Value.
    float Value = Fallback;
    return Settings && Settings->GetSetting(Setting, Value) ? Value : Fallback;
}

// sign(v) * clamp((|v| - Zone) / (1 - Zone), 0, 1). A zone of 1 or more leaves nothing outside it: 0, never the
// infinity or NaN of the division.
float ApplyAxisDeadzone(float V, float Zone)
{
    if (V == 0.0f || Zone >= 1.0f || !std::isfinite(Zone))
    {
        return 0.0f;
    }
    // Rescaling makes the output start from 0 at the edge of the zone instead of jumping. With a
    // zone of 0.2, an input of 0.6 gives 0.4 / 0.8 = 0.5, -0.6 gives -0.5, and 0.1 is clamped to
    // 0.
    const float Scaled = std::clamp((std::fabs(V) - Zone) / (1.0f - Zone), 0.0f, 1.0f);
    return V < 0.0f ? -Scaled : Scaled;
}

// Each axis is cut on its own, not by the stick's distance from the centre: (0.9, 0.1, 0) with a
// zone of 0.2 becomes (0.875, 0, 0).
FVector ApplyDeadzone(const FVector& Value, float Zone)
{
    return FVector(ApplyAxisDeadzone(float(Value.X), Zone), ApplyAxisDeadzone(float(Value.Y), Zone), ApplyAxisDeadzone(float(Value.Z), Zone));
}
} // namespace

FInputActionValue USettingsInvertInputModifier::ModifyRaw(const UEnhancedPlayerInput*, const FInputActionValue& CurrentValue, float)
{
    const UOstraGameUserSettings* Settings = ModifierSettings();
    if (!Settings)
    {
        return CurrentValue;
    }
    FVector Value = CurrentValue.GetAxis3D();
    // An axis flips only when both the modifier's flag and the player's setting ask for it; a
    // setting that cannot be read counts as off.
    if (bX && std::fabs(ModifierSettingOr(Settings, EOstraSetting::Controls_System_InvertX, 0.0f)) > 1e-8f)
    {
        Value.X = -Value.X;
    }
    if (bY && std::fabs(ModifierSettingOr(Settings, EOstraSetting::Controls_System_InvertY, 0.0f)) > 1e-8f)
    {
        Value.Y = -Value.Y;
    }
    return FInputActionValue(Value);
}

FInputActionValue USettingsSensitivityInputModifier::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float)
{
    const UInputDeviceSubsystem* Devices = GEngine ? GEngine->GetEngineSubsystem<UInputDeviceSubsystem>() : nullptr;
    // The modifier belongs to a controller when made for one; a modifier of shared content reaches it through the
    // player input that runs it.
    const APlayerController* Controller = Cast<APlayerController>(GetOuter());
    if (!Controller && PlayerInput)
    {
        Controller = Cast<APlayerController>(PlayerInput->GetOuter());
    }
    const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    const UOstraGameUserSettings* Settings = ModifierSettings();
    // The local player is needed for the platform user whose latest device is looked up, so input
    // without one stays unscaled.
    if (!Devices || !Player || !Settings)
    {
        return CurrentValue;
    }
    float Scale = 1.0f;
    // The device used last picks the factor, not the key that produced this value. Other device
    // types keep the factor 1.
    switch (Devices->GetMostRecentlyUsedHardwareDevice(Player->GetPlatformUserId()).PrimaryDeviceType)
    {
    case EHardwareDevicePrimaryType::KeyboardAndMouse:
        Scale = ModifierSettingOr(Settings, EOstraSetting::Controls_System_MouseSensitivity, 1.0f);
        break;
    case EHardwareDevicePrimaryType::Gamepad:
        Scale = ModifierSettingOr(Settings, EOstraSetting::Controls_Controller_Sensitivity, 1.0f);
        break;
    default:
        break;
    }
    // The factor multiplies all three axes: 1.5 turns (2, 0, 0) into (3, 0, 0). The incoming value
    // type is handed on with the result.
    return FInputActionValue(CurrentValue.GetValueType(), CurrentValue.GetAxis3D() * double(Scale));
}

FInputActionValue USettingsStickDeadzoneInputModifier::ModifyRaw(const UEnhancedPlayerInput*, const FInputActionValue& CurrentValue, float)
{
    // An on/off value has no travel to cut, so it skips both zones.
    if (CurrentValue.GetValueType() == EInputActionValueType::Boolean)
    {
        return CurrentValue;
    }
    FVector Value = ApplyDeadzone(CurrentValue.GetAxis3D(), CVarInputBaseDeadzone.GetValueOnGameThread());
    if (const UOstraGameUserSettings* Settings = ModifierSettings())
    {
        // The setting is a percentage, 5 when it cannot be read, and works on what the base zone
        // left. With a base of 0.2 and a setting of 5, raw input starts to count at 0.2 + 0.05 *
        // 0.8 = 0.24.
        Value = ApplyDeadzone(Value, ModifierSettingOr(Settings, EOstraSetting::Controls_Controller_Deadzone, 5.0f) * 0.01f);
    }
    return FInputActionValue(Value);
}
