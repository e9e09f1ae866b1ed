#pragma once
// The arithmetic of the player's environment audio, apart from the component that applies it: how a biome mask's
// strength is snapped, how the global masks share the ambience with the default bed, when a game parameter is worth
// sending again, and how the rings of one-shots around the listener draw their timing and their place.
#include "Core/Math.h"

#include <optional>
#include <vector>

namespace AudioEnvironmentRules
{
// Within this of 0 or 1 a mask's strength counts as 0 or 1, and a parameter that moves by no more is not sent again.
constexpr float Tolerance = 0.0001f;

// At most the tolerance: 0; at least 1 − tolerance: 1; else the value.
float SnapMaskValue(float Value);

// One sampled mask as the ambience weighs it, in the data asset's order.
struct FWeightedMask
{
    float Value = 0.0f;
    bool bAffectGlobal = false;
};
struct FGlobalShare
{
    // 1 − the global masks' sum, never below 0.
    float RemainingWeight = 1.0f;
    // The masks (indices into the input) that take part: the global ones up to the one that brings the sum to 1.
    std::vector<int32> GlobalMasks;
};
// The global masks are summed in order; the one that brings the sum to 1 caps it and the later ones are left out.
// Masks without the global flag take nothing from the default bed.
FGlobalShare ShareOutGlobalWeight(const std::vector<FWeightedMask>& Masks);

// The default ambience parameter is sent when never sent, when it moved by more than the tolerance, or when it fell
// to exactly 0 from above (so the bed really closes).
bool ShouldSendDefaultAmbience(std::optional<float> LastSent, float Value);
// A mask's parameter: when never sent or moved by more than the tolerance.
bool ShouldSendMaskParameter(std::optional<float> LastSent, float Value);

// A whole number from the range (minimum X, maximum Y) for a draw of the shared generator (its low 15 bits count):
// X + min(trunc(r × (Y − X + 1)), Y − X) with r = draw ÷ 32767; X itself when Y is below X.
int32 DrawWhole(FIntPoint Range, int32 Draw);

// Where a ring one-shot sounds: the centre plus the radius at angle θ = draw × 2π ÷ 32767, shifted along X by the
// signed offset (−1 when trunc(2 × r) < 1 for the sign draw's r, else +1).
FVector RingPoint(const FVector& Centre, float Radius, int32 AngleDraw, int32 SignDraw, int32 Offset);

// Of the masks' strengths at a point (in the ring's order), the index of the strongest strictly above 0, the first of
// equals; none when every one is 0.
std::optional<size_t> DominantMask(const std::vector<float>& Values);

// Whether the map's name is one of the listed ones, without regard to case (two empty names are equal).
bool IsLevelListed(const std::vector<FString>& ValidLevelNames, const FString& LevelName);
} // namespace AudioEnvironmentRules
