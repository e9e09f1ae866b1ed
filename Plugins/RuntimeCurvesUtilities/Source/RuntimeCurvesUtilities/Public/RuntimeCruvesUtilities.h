#pragma once
// Reading and writing run-time curves from blueprints.
#include "Content/Curves.h"
#include "Object/BlueprintFunctionLibrary.h"

class URuntimeCruvesUtilities : public UBlueprintFunctionLibrary
{
    QS_CLASS(URuntimeCruvesUtilities, UBlueprintFunctionLibrary)
public:
    // The curve (the external asset's when one is set) at the time; 0 for an empty curve.
    static float GetValueForTimeInFloatCurve(const FRuntimeFloatCurve& Curve, float Time);
    // Each component from the external vector curve when set, else from the curve's own three curves.
    static FVector GetValueForTimeInVectorCurve(const FRuntimeVectorCurve& Curve, float Time);
    // Per component X, Y, Z: the key at the time (within 0.0001) takes the value, or a key is added.
    static void SetValueForTimeInVectorCurve(FRuntimeVectorCurve& Curve, float Time, FVector Vector);
};
