/*
 * Reshapes input values: each ModifyRaw takes a value and returns the result without touching its
 * argument. The value type is carried through unchanged, so modifiers can be chained, and their
 * order matters to the result. None of them reads PlayerInput or DeltaTime or keeps state between
 * calls, so the outcome depends on the value and the modifier's settings alone.
 */
#include "Input/InputModifiers.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInputModifier, "EnhancedInput")
QS_IMPLEMENT_CLASS(UInputModifierNegate, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, bX);
    QS_PROPERTY(C, bY);
    QS_PROPERTY(C, bZ);
})
QS_IMPLEMENT_CLASS(UInputModifierSwizzleAxis, "EnhancedInput", [](auto& C) { QS_PROPERTY(C, Order); })
QS_IMPLEMENT_CLASS(UInputModifierScalar, "EnhancedInput", [](auto& C) { QS_PROPERTY(C, Scalar); })
QS_IMPLEMENT_CLASS(UInputModifierDeadZone, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, LowerThreshold);
    QS_PROPERTY(C, UpperThreshold);
    QS_PROPERTY(C, Type);
})

FInputActionValue UInputModifier::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime)
{
    return CurrentValue;
}

FInputActionValue UInputModifierNegate::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime)
{
    const FVector& V = CurrentValue.GetAxis3D();
    return FInputActionValue(CurrentValue.GetValueType(), FVector(bX ? -V.X : V.X, bY ? -V.Y : V.Y, bZ ? -V.Z : V.Z));
}

FInputActionValue UInputModifierSwizzleAxis::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue,
                                                       float DeltaTime)
{
    const FVector& V = CurrentValue.GetAxis3D();
    FVector Out;
    // The letters name the source of X, Y and Z in turn: YZX turns (1, 2, 3) into (2, 3, 1).
    switch (Order)
    {
    case EInputAxisSwizzle::YXZ:
        Out = FVector(V.Y, V.X, V.Z);
        break;
    case EInputAxisSwizzle::ZYX:
        Out = FVector(V.Z, V.Y, V.X);
        break;
    case EInputAxisSwizzle::XZY:
        Out = FVector(V.X, V.Z, V.Y);
        break;
    case EInputAxisSwizzle::YZX:
        Out = FVector(V.Y, V.Z, V.X);
        break;
    case EInputAxisSwizzle::ZXY:
        Out = FVector(V.Z, V.X, V.Y);
        break;
    }
    return FInputActionValue(CurrentValue.GetValueType(), Out);
}

FInputActionValue UInputModifierScalar::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime)
{
    // An on/off value passes through as it is, whatever the scale.
    if (CurrentValue.GetValueType() == EInputActionValueType::Boolean)
    {
        return CurrentValue;
    }
    return FInputActionValue(CurrentValue.GetValueType(), CurrentValue.GetAxis3D() * Scalar);
}

FInputActionValue UInputModifierDeadZone::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue,
                                                    float DeltaTime)
{
    if (CurrentValue.GetValueType() == EInputActionValueType::Boolean)
    {
        return CurrentValue;
    }
    const double Lower = double(LowerThreshold);
    // The floor keeps Rescale from dividing by zero or a negative range when UpperThreshold is not
    // above LowerThreshold; the response is then nearly a step from 0 to 1.
    const double Range = FMath::Max(double(UpperThreshold) - Lower, 1e-6);
    // With the thresholds at 0.2 and 1.0, a magnitude of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The
    // clamp holds larger magnitudes at 1.
    auto Rescale = [&](double Magnitude) { return FMath::Clamp((Magnitude - Lower) / Range, 0.0, 1.0); };
    const FVector& V = CurrentValue.GetAxis3D();
    if (Type == EDeadZoneType::Axial)
    {
        // Rescale expects a magnitude, so the sign is taken off first and put back after: -0.6
        // gives -0.5.
        auto Axis = [&](double A) { return A < 0.0 ? -Rescale(-A) : Rescale(A); };
        return FInputActionValue(CurrentValue.GetValueType(), FVector(Axis(V.X), Axis(V.Y), Axis(V.Z)));
    }
    const double Magnitude = V.Size();
    // With a threshold of 0 or more, this also keeps a zero-length vector out of the division
    // below.
    if (Magnitude <= Lower)
    {
        return FInputActionValue(CurrentValue.GetValueType(), FVector());
    }
    // Only the length changes, not the direction: (0.36, 0.48, 0) has length 0.6, is scaled by 0.5
    // / 0.6 and becomes (0.3, 0.4, 0).
    return FInputActionValue(CurrentValue.GetValueType(), V * (Rescale(Magnitude) / Magnitude));
}
