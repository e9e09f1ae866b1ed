#pragma once
// The colour a widget draws with: one given to it, or (unspecified) the foreground its style supplies.
#include "Core/Color.h"

struct FSlateColor
{
    // Unspecified: the style's foreground.
    FSlateColor() = default;
    FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor), bSpecified(true) {}

    bool IsColorSpecified() const { return bSpecified; }
    // White when unspecified.
    const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
    bool operator==(const FSlateColor&) const = default;

private:
    FLinearColor SpecifiedColor = FLinearColor::White();
    bool bSpecified = false;
};
