/*
 * Holds an 8-bit colour and a float one, both opaque black by default and with no conversion
 * between them. The float arithmetic covers all four channels, alpha included, and clamps nothing,
 * so results can leave the 0 to 1 range.
 */
#pragma once
// Colours: linear RGBA in floats (lighting, post-process tints), 0 to 1 per channel for displayable colours.
#include "Core/CoreTypes.h"

#include <iosfwd>

// An 8-bit colour.
struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 255;
    bool operator==(const FColor&) const = default;
};

struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}

    static constexpr FLinearColor White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr FLinearColor Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Adding two opaque colours gives alpha 2, not 1.
    constexpr FLinearColor operator+(const FLinearColor& C) const { return {R + C.R, G + C.G, B + C.B, A + C.A}; }
    constexpr FLinearColor operator-(const FLinearColor& C) const { return {R - C.R, G - C.G, B - C.B, A - C.A}; }
    constexpr FLinearColor operator*(float S) const { return {R * S, G * S, B * S, A * S}; }
    // Exact, so values that differ only by rounding are unequal; Equals takes a tolerance.
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    bool Equals(const FLinearColor& C, float Tolerance = 1.e-4f) const;
};

std::ostream& operator<<(std::ostream& Stream, const FLinearColor& Color);
