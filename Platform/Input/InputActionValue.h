#pragma once
// The value of an input action: a bool, a 1-D, 2-D or 3-D value, held as a vector whose unused axes are 0.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

QS_ENUM(EInputActionValueType, uint8, Boolean, Axis1D, Axis2D, Axis3D)

struct FInputActionValue
{
    FInputActionValue() = default;
    // The unused axes of the type are dropped; a Boolean keeps 1 or 0 on X.
    FInputActionValue(EInputActionValueType InType, const FVector& InValue);
    explicit FInputActionValue(bool bValue) : FInputActionValue(EInputActionValueType::Boolean, FVector(bValue ? 1.0 : 0.0, 0, 0)) {}
    explicit FInputActionValue(float Value) : FInputActionValue(EInputActionValueType::Axis1D, FVector(Value, 0, 0)) {}
    explicit FInputActionValue(const FVector2D& Value) : FInputActionValue(EInputActionValueType::Axis2D, FVector(Value.X, Value.Y, 0)) {}
    explicit FInputActionValue(const FVector& Value) : FInputActionValue(EInputActionValueType::Axis3D, Value) {}

    EInputActionValueType GetValueType() const { return Type; }
    bool GetBool() const { return IsNonZero(); }
    float GetAxis1D() const { return float(Value.X); }
    FVector2D GetAxis2D() const { return FVector2D(Value.X, Value.Y); }
    const FVector& GetAxis3D() const { return Value; }
    template <typename T>
    T Get() const;

    // The first axis for boolean and 1-D values, the length for 2-D and 3-D values (squared: its square).
    double GetMagnitudeSq() const;
    double GetMagnitude() const;
    bool IsNonZero(double Tolerance = FMath::KindaSmallNumber) const { return GetMagnitudeSq() >= Tolerance * Tolerance; }
    // The same value as another type (axes beyond the new type's are dropped).
    FInputActionValue ConvertTo(EInputActionValueType NewType) const { return FInputActionValue(NewType, Value); }
    // Zero of the same type.
    void Reset() { Value = FVector(); }
    FString ToString() const;
    bool operator==(const FInputActionValue&) const = default;

private:
    EInputActionValueType Type = EInputActionValueType::Boolean;
    FVector Value;
};

template <>
inline bool FInputActionValue::Get<bool>() const
{
    return GetBool();
}
template <>
inline float FInputActionValue::Get<float>() const
{
    return GetAxis1D();
}
template <>
inline FVector2D FInputActionValue::Get<FVector2D>() const
{
    return GetAxis2D();
}
template <>
inline FVector FInputActionValue::Get<FVector>() const
{
    return GetAxis3D();
}
