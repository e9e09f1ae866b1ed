/*
 * Stateless helpers for Blueprints that convert colours, read and set the engine's display gamma,
 * and forward to other code for the network changelist and distance text.
 */
#include "GenericBlueprintFunctionLibrary.h"
#include "Core/BuildConfiguration.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "VantrelBlueprintFunctionLibrary.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UGenericBlueprintFunctionLibrary, "VantrelUtil")

namespace
{
// Piecewise sRGB curve: 0.5 becomes about 0.735. Small and negative values take the linear branch,
// so pow gets no negative base.
float LinearToSRGB(float Value) { return Value <= 0.0031308f ? Value * 12.92f : 1.055f * std::pow(Value, 1.0f / 2.4f) - 0.055f; }
float SRGBToLinear(float Value) { return Value <= 0.04045f ? Value / 12.92f : std::pow((Value + 0.055f) / 1.055f, 2.4f); }
} // namespace

FLinearColor UGenericBlueprintFunctionLibrary::ConvertLinearToSRGB(const FLinearColor& LinearColor)
{
    // Alpha carries no gamma curve and passes through unchanged, here and in the reverse
    // conversion.
    return FLinearColor(LinearToSRGB(LinearColor.R), LinearToSRGB(LinearColor.G), LinearToSRGB(LinearColor.B), LinearColor.A);
}

FLinearColor UGenericBlueprintFunctionLibrary::ConvertSRGBToLinear(const FLinearColor& Color)
{
    return FLinearColor(SRGBToLinear(Color.R), SRGBToLinear(Color.G), SRGBToLinear(Color.B), Color.A);
}

// Falls back to 2.2 while there is no engine; the setter then does nothing.
float UGenericBlueprintFunctionLibrary::GetDisplayGamma() { return GEngine ? GEngine->GetDisplayGamma() : 2.2f; }

void UGenericBlueprintFunctionLibrary::SetDisplayGamma(float Gamma)
{
    if (GEngine)
    {
        GEngine->DisplayGamma = Gamma;
    }
}

int32 UGenericBlueprintFunctionLibrary::GetNetCompatibleChangelist() { return int32(FNetworkVersion::GetNetworkCompatibleChangelist()); }

void UGenericBlueprintFunctionLibrary::WorldDistanceToText(const float& Distance, FText& OutText)
{
    UVantrelBlueprintFunctionLibrary::WorldDistanceToText(Distance, OutText);
}
