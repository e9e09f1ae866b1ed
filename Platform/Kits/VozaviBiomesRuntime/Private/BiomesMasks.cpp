/*
 * Answers a mask's strength at a location as a half-precision float. SampleMask first looks for a
 * sampler set at run time and turns to the asset's painted rectangles only when there is none.
 * Either answer is packed by FFloat16, whose constructor and GetFloat convert between the 32-bit
 * and 16-bit layouts. An empty optional passes through both paths, so having no data stays
 * distinct from a strength of 0.
 */
#include "BiomesMaskAsset.h"
#include "BiomesMaskWorldSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <bit>
#include <cmath>

QS_IMPLEMENT_STRUCT(FBiomesMaskPatch, "VozaviBiomesRuntime", [](auto& S) {
    QS_PROPERTY(S, Min);
    QS_PROPERTY(S, Max);
    QS_PROPERTY(S, Strength);
    QS_PROPERTY(S, Falloff);
})
QS_IMPLEMENT_CLASS(UBiomesMaskAsset, "VozaviBiomesRuntime", [](auto& C) { QS_PROPERTY(C, PaintedPatches); })

std::optional<float> UBiomesMaskAsset::SamplePainted(const FVector& Location) const
{
    if (PaintedPatches.empty())
    {
        return std::nullopt;
    }
    float Best = 0.0f;
    for (const FBiomesMaskPatch& Patch : PaintedPatches)
    {
        // How far outside the rectangle, on the ground.
        const double DX = std::max({Patch.Min.X - Location.X, 0.0, Location.X - Patch.Max.X});
        // With Y painted from 0 to 100, a location at 130 gives 30, one at -20 gives 20 and one at
        // 50 gives 0.
        const double DY = std::max({Patch.Min.Y - Location.Y, 0.0, Location.Y - Patch.Max.Y});
        // The straight distance rounds the fade at the corners: 30 out in X and 40 in Y count as
        // 50.
        const double Outside = std::sqrt(DX * DX + DY * DY);
        double Share = 1.0;
        if (Outside > 0.0)
        {
            // With a Falloff of 200, a point 50 outside keeps a share of 0.75. A Falloff of 0
            // gives a hard edge and must not reach the division.
            Share = Patch.Falloff > 0.0f ? std::max(0.0, 1.0 - Outside / double(Patch.Falloff)) : 0.0;
        }
        Best = std::max(Best, float(Share) * std::clamp(Patch.Strength, 0.0f, 1.0f));
    }
    return Best;
}
QS_IMPLEMENT_CLASS(UBiomesMaskWorldSubsystem, "VozaviBiomesRuntime")

FFloat16::FFloat16(float Value)
{
    const uint32 Bits = std::bit_cast<uint32>(Value);
    const uint16 Sign = uint16((Bits >> 16) & 0x8000u);
    // Moves the exponent from the float's bias of 127 to the half's 15: for 1.0 the stored 127
    // becomes 15.
    const int32 Exponent = int32((Bits >> 23) & 0xFFu) - 127 + 15;
    uint32 Mantissa = Bits & 0x7FFFFFu;
    // Tested first because a NaN has the same top exponent as infinity and would otherwise be
    // encoded as one.
    if (std::isnan(Value))
    {
        Encoded = uint16(Sign | 0x7E00u);
    }
    else if (Exponent >= 0x1F)
    {
        // Too large (or infinite): infinity.
        Encoded = uint16(Sign | 0x7C00u);
    }
    else if (Exponent <= 0)
    {
        // A subnormal half, or zero, rounded to nearest.
        if (Exponent < -10)
        {
            // Below 2^-25 a value is under half of the smallest half, 2^-24, so only the signed
            // zero is left. The early return also keeps the shift below at 24 or less.
            Encoded = Sign;
            return;
        }
        // Subnormal halves have no implied leading 1, so it is written out before shifting. For
        // 2^-15 the exponent is 0 and the shift 14, which gives 512, and 512 times 2^-24 is 2^-15
        // again.
        Mantissa |= 0x800000u;
        const int32 Shift = 14 - Exponent;
        uint32 Half = Mantissa >> Shift;
        if ((Mantissa >> (Shift - 1)) & 1u)
        {
            ++Half;
        }
        Encoded = uint16(Sign | Half);
    }
    else
    {
        // For 0.75 the exponent is 14 and the top mantissa bits are 0x200, which gives 0x3A00.
        uint32 Half = (uint32(Exponent) << 10) | (Mantissa >> 13);
        // Round to nearest; a carry into the exponent is still the right value.
        if (Mantissa & 0x1000u)
        {
            ++Half;
        }
        Encoded = uint16(Sign | Half);
    }
}

float FFloat16::GetFloat() const
{
    const uint32 Sign = uint32(Encoded & 0x8000u) << 16;
    const uint32 Exponent = (Encoded >> 10) & 0x1Fu;
    const uint32 Mantissa = Encoded & 0x3FFu;
    if (Exponent == 0)
    {
        // Zero and subnormals count in steps of 2^-24; negating afterwards keeps the sign of a
        // negative zero.
        const float Magnitude = std::ldexp(float(Mantissa), -24);
        return Sign ? -Magnitude : Magnitude;
    }
    if (Exponent == 0x1F)
    {
        // A zero mantissa stays infinity, any other stays NaN.
        return std::bit_cast<float>(Sign | 0x7F800000u | (Mantissa << 13));
    }
    // The subtraction may wrap for small exponents, but it is unsigned and adding 127 brings it
    // back: 1 becomes 113.
    return std::bit_cast<float>(Sign | ((Exponent - 15 + 127) << 23) | (Mantissa << 13));
}

UBiomesMaskWorldSubsystem* UBiomesMaskWorldSubsystem::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UBiomesMaskWorldSubsystem>() : nullptr;
}

std::optional<FFloat16> UBiomesMaskWorldSubsystem::SampleMask(const UBiomesMaskAsset* Mask, const FVector& Location) const
{
    const auto Found = Mask ? Masks.find(Mask) : Masks.end();
    if (Found == Masks.end())
    {
        // Data given at run time stand in for what the content painted.
        const std::optional<float> Painted = Mask ? Mask->SamplePainted(Location) : std::nullopt;
        return Painted ? std::optional(FFloat16(*Painted)) : std::nullopt;
    }
    // A sampler that answers none is final; the painted patches are not asked after it.
    const std::optional<float> Value = Found->second(Location);
    return Value ? std::optional(FFloat16(*Value)) : std::nullopt;
}

void UBiomesMaskWorldSubsystem::SetMaskData(const UBiomesMaskAsset* Mask, FMaskSampler Sampler)
{
    if (!Mask)
    {
        return;
    }
    if (Sampler)
    {
        Masks[Mask] = std::move(Sampler);
    }
    else
    {
        // The entry is erased rather than left empty because SampleMask calls whatever it finds,
        // and calling an empty std::function throws. Afterwards the mask answers from its painted
        // patches again.
        Masks.erase(Mask);
    }
}
