#pragma once
// A value blended from a begin value to a desired value over a blend time, as the alpha runs from 0 to 1.
// The option shapes how the alpha maps onto the value; Custom maps it through a curve the owner supplies.
#include "Core/CoreTypes.h"

#include <functional>

enum class EAlphaBlendOption : uint8
{
    Linear, // the value follows the alpha in a straight line
    Cubic, // alpha cubed: slow start
    HermiteCubic, // smoothstep: slow start and end
    Sinusoidal, // half a sine wave: slow start and end
    QuadraticInOut,
    CubicInOut,
    QuarticInOut,
    QuinticInOut,
    CircularIn,
    CircularOut,
    CircularInOut,
    ExpIn,
    ExpOut,
    ExpInOut,
    Custom, // the custom curve of alpha (linear while none is set)
};

// How a blend is set up where it is configured: its time and shape.
struct FAlphaBlendArgs
{
    float BlendTime = 0.2f;
    EAlphaBlendOption BlendOption = EAlphaBlendOption::Linear;
};

class FAlphaBlend
{
public:
    // Maps the alpha (0 to 1) to the blend's fraction (normally 0 to 1).
    using FCustomCurve = std::function<float(float Alpha)>;

    explicit FAlphaBlend(float InBlendTime = 0.2f) : BlendTime(InBlendTime) {}

    void SetBlendOption(EAlphaBlendOption InOption);
    EAlphaBlendOption GetBlendOption() const { return Option; }
    // Used while the option is Custom; an empty curve blends linearly.
    void SetCustomCurve(FCustomCurve InCurve);
    bool HasCustomCurve() const { return bool(CustomCurve); }
    // The blend runs from Begin (alpha 0) to Desired (alpha 1).
    void SetValueRange(float Begin, float Desired);
    // Seconds for the whole blend; 0 or less completes it on the next update.
    void SetBlendTime(float InBlendTime) { BlendTime = InBlendTime; }
    void SetAlpha(float InAlpha);
    // Back to alpha 0.
    void Reset() { SetAlpha(0.0f); }

    // Advances the alpha by DeltaSeconds of the blend time; answers the part of DeltaSeconds left over once complete.
    float Update(float DeltaSeconds);

    float GetBlendedValue() const { return BlendedValue; }
    float GetAlpha() const { return Alpha; }
    bool IsComplete() const { return Alpha >= 1.0f; }
    float GetBeginValue() const { return BeginValue; }
    float GetDesiredValue() const { return DesiredValue; }
    float GetBlendTime() const { return BlendTime; }
    // Seconds left until the blend completes.
    float GetBlendTimeRemaining() const { return BlendTime > 0.0f ? (1.0f - Alpha) * BlendTime : 0.0f; }

    // The option's shape of an alpha (0 to 1), without the custom curve.
    static float AlphaToBlendOption(float InAlpha, EAlphaBlendOption InOption);

private:
    float AlphaToValue(float InAlpha) const;

    EAlphaBlendOption Option = EAlphaBlendOption::Linear;
    FCustomCurve CustomCurve;
    float BeginValue = 0.0f;
    float DesiredValue = 1.0f;
    float BlendTime;
    float Alpha = 0.0f;
    float BlendedValue = 0.0f;
};
