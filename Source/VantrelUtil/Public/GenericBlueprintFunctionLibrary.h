#pragma once
// Colour-space conversion, display gamma and build facts for designers' scripts.
#include "Core/Color.h"
#include "Core/Text.h"
#include "Object/BlueprintFunctionLibrary.h"

class UGenericBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UGenericBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The sRGB transfer function (IEC 61966-2-1) on red, green and blue; alpha unchanged.
    static FLinearColor ConvertLinearToSRGB(const FLinearColor& LinearColor);
    static FLinearColor ConvertSRGBToLinear(const FLinearColor& Color);
    static float GetDisplayGamma();
    static void SetDisplayGamma(float Gamma);
    static int32 GetNetCompatibleChangelist();
    static void WorldDistanceToText(const float& Distance, FText& OutText);
};
