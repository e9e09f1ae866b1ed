/*
 * Builds action values, measures them and prints them, each by a switch on the value type. The
 * constructor clears the axes a type doesn't use, which the getters and the memberwise equality
 * then rely on.
 */
#include "Input/InputActionValue.h"
#include "Core/StringUtils.h"

FInputActionValue::FInputActionValue(EInputActionValueType InType, const FVector& InValue) : Type(InType), Value(InValue)
{
    switch (Type)
    {
    case EInputActionValueType::Boolean:
        // The whole vector is tested, not just X, so (0, 0, 1) becomes true and is stored as (1,
        // 0, 0).
        Value = FVector(InValue.IsNearlyZero() ? 0.0 : 1.0, 0, 0);
        break;
    case EInputActionValueType::Axis1D:
        // Dropped axes are lost for good: (0.5, 2, 0) turned into Axis1D and back to Axis2D gives
        // (0.5, 0).
        Value.Y = 0.0;
        Value.Z = 0.0;
        break;
    case EInputActionValueType::Axis2D:
        Value.Z = 0.0;
        break;
    case EInputActionValueType::Axis3D:
        break;
    }
}

double FInputActionValue::GetMagnitudeSq() const
{
    switch (Type)
    {
    case EInputActionValueType::Boolean:
    case EInputActionValueType::Axis1D:
        return Value.X * Value.X;
    case EInputActionValueType::Axis2D:
        return Value.SizeSquared2D();
    case EInputActionValueType::Axis3D:
        return Value.SizeSquared();
    }
    return 0.0;
}

double FInputActionValue::GetMagnitude() const { return std::sqrt(GetMagnitudeSq()); }

FString FInputActionValue::ToString() const
{
    switch (Type)
    {
    case EInputActionValueType::Boolean:
        return GetBool() ? "true" : "false";
    case EInputActionValueType::Axis1D:
        return QS::Printf("%.3f", Value.X);
    case EInputActionValueType::Axis2D:
        return QS::Printf("X=%.3f Y=%.3f", Value.X, Value.Y);
    case EInputActionValueType::Axis3D:
        return QS::Printf("X=%.3f Y=%.3f Z=%.3f", Value.X, Value.Y, Value.Z);
    }
    return FString();
}
