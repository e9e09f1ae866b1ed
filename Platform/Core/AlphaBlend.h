#pragma once
// A value blended from a begin value to a desired value over a blend time, as the alpha runs from 0 to 1.
#include "Core/CoreTypes.h"

enum class EAlphaBlendOption : uint8
{
    Linear, // the value follows the alpha in a straight line
};

class FAlphaBlend
{
public:
    explicit FAlphaBlend(float InBlendTime = 0.2f) : BlendTime(InBlendTime) {}

    void SetBlendOption(EAlphaBlendOption InOption) { Option = InOption; }
    EAlphaBlendOption GetBlendOption() const { return Option; }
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

private:
    float AlphaToValue(float InAlpha) const;

    EAlphaBlendOption Option = EAlphaBlendOption::Linear;
    float BeginValue = 0.0f;
    float DesiredValue = 1.0f;
    float BlendTime;
    float Alpha = 0.0f;
    float BlendedValue = 0.0f;
};
