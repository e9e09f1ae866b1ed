#pragma once
// Input modifiers that apply the player's control settings to raw values on every call: axis inversion, sensitivity
// by the device used last, and a per-axis stick dead zone (a fixed base, then the player's percentage). Stateless.
#include "Input/InputModifiers.h"

class USettingsInvertInputModifier : public UInputModifier
{
    QS_CLASS(USettingsInvertInputModifier, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
    bool bX = false;
    bool bY = false;
};

class USettingsSensitivityInputModifier : public UInputModifier
{
    QS_CLASS(USettingsSensitivityInputModifier, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
};

class USettingsStickDeadzoneInputModifier : public UInputModifier
{
    QS_CLASS(USettingsStickDeadzoneInputModifier, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
};
