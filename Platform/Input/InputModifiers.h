#pragma once
// Modifiers change an input's raw value before the triggers see it (on a key mapping, then on the action).
#include "Input/InputActionValue.h"
#include "Object/Object.h"

class UEnhancedPlayerInput;

class UInputModifier : public UObject
{
    QS_CLASS(UInputModifier, UObject)
public:
    // The modified value; the base returns it unchanged. PlayerInput may be null (a value modified outside a player).
    virtual FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime);
};

// Flips the sign of the chosen axes.
class UInputModifierNegate : public UInputModifier
{
    QS_CLASS(UInputModifierNegate, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
    bool bX = true;
    bool bY = true;
    bool bZ = true;
};

QS_ENUM(EInputAxisSwizzle, uint8, YXZ, ZYX, XZY, YZX, ZXY)

// Reorders the axes (YXZ turns a key's 1-D value into the Y axis of a 2-D action).
class UInputModifierSwizzleAxis : public UInputModifier
{
    QS_CLASS(UInputModifierSwizzleAxis, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
    EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;
};

// Multiplies each axis.
class UInputModifierScalar : public UInputModifier
{
    QS_CLASS(UInputModifierScalar, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
    FVector Scalar = FVector(1.0, 1.0, 1.0);
};

QS_ENUM(EDeadZoneType, uint8, Axial, Radial)

// Values below LowerThreshold become 0; the rest is rescaled to reach 1 at UpperThreshold.
class UInputModifierDeadZone : public UInputModifier
{
    QS_CLASS(UInputModifierDeadZone, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;
    float LowerThreshold = 0.2f;
    float UpperThreshold = 1.0f;
    EDeadZoneType Type = EDeadZoneType::Radial;
};
