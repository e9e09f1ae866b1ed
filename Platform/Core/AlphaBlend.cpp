/*
 * Advances a clamped alpha over a blend time and maps it through an easing curve onto a value
 * range. The blended value is cached, so each setter here and each step that moves alpha
 * recomputes it through AlphaToValue. Changing the curve or range midway therefore shifts the
 * value at once while alpha stays put.
 */
#include "Core/AlphaBlend.h"
#include "Core/Math.h"

#include <cmath>

void FAlphaBlend::SetBlendOption(EAlphaBlendOption InOption)
{
    Option = InOption;
    BlendedValue = AlphaToValue(Alpha);
}

void FAlphaBlend::SetCustomCurve(FCustomCurve InCurve)
{
    CustomCurve = std::move(InCurve);
    BlendedValue = AlphaToValue(Alpha);
}

void FAlphaBlend::SetValueRange(float Begin, float Desired)
{
    BeginValue = Begin;
    DesiredValue = Desired;
    BlendedValue = AlphaToValue(Alpha);
}

void FAlphaBlend::SetAlpha(float InAlpha)
{
    Alpha = FMath::Clamp(InAlpha, 0.0f, 1.0f);
    BlendedValue = AlphaToValue(Alpha);
}

float FAlphaBlend::Update(float DeltaSeconds)
{
    // A finished blend uses up no time, so the whole step goes back to the caller.
    if (IsComplete())
    {
        return DeltaSeconds;
    }
    float Left = 0.0f;
    // An instant blend finishes here, which also keeps the division by BlendTime below away from
    // zero.
    if (BlendTime <= 0.0f)
    {
        Alpha = 1.0f;
        Left = DeltaSeconds;
    }
    else
    {
        // With BlendTime 2 and Alpha 0.75, 0.5 seconds remain; a step of 0.8 completes the blend
        // and returns about 0.3.
        const float Remaining = (1.0f - Alpha) * BlendTime;
        if (DeltaSeconds >= Remaining)
        {
            Alpha = 1.0f;
            Left = DeltaSeconds - Remaining;
        }
        else
        {
            Alpha = FMath::Clamp(Alpha + DeltaSeconds / BlendTime, 0.0f, 1.0f);
        }
    }
    BlendedValue = AlphaToValue(Alpha);
    return Left;
}

float FAlphaBlend::AlphaToBlendOption(float A, EAlphaBlendOption InOption)
{
    const auto InOut = [A](float Power) {
        // The second half mirrors the first, meeting at 0.5: with Power 3, 0.25 gives 0.0625 and
        // 0.75 gives 0.9375.
        return A < 0.5f ? 0.5f * std::pow(2.0f * A, Power) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - A), Power);
    };
    // The Max keeps the root's argument from going negative when X exceeds 1.
    const auto Circ = [](float X) { return 1.0f - std::sqrt(FMath::Max(0.0f, 1.0f - X * X)); };
    // The power alone would give 2^-10 at X = 0, so zero is returned explicitly to start the curve
    // exactly there.
    const auto Exp = [](float X) { return X <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (X - 1.0f)); };
    switch (InOption)
    {
    case EAlphaBlendOption::Linear:
    case EAlphaBlendOption::Custom:
        return A;
    case EAlphaBlendOption::Cubic:
        return A * A * A;
    case EAlphaBlendOption::HermiteCubic:
        return A * A * (3.0f - 2.0f * A);
    case EAlphaBlendOption::Sinusoidal:
        return 0.5f - 0.5f * std::cos(A * float(FMath::Pi));
    case EAlphaBlendOption::QuadraticInOut:
        return InOut(2.0f);
    case EAlphaBlendOption::CubicInOut:
        return InOut(3.0f);
    case EAlphaBlendOption::QuarticInOut:
        return InOut(4.0f);
    case EAlphaBlendOption::QuinticInOut:
        return InOut(5.0f);
    case EAlphaBlendOption::CircularIn:
        return Circ(A);
    case EAlphaBlendOption::CircularOut:
        return 1.0f - Circ(1.0f - A);
    case EAlphaBlendOption::CircularInOut:
        return A < 0.5f ? 0.5f * Circ(2.0f * A) : 1.0f - 0.5f * Circ(2.0f * (1.0f - A));
    case EAlphaBlendOption::ExpIn:
        return Exp(A);
    case EAlphaBlendOption::ExpOut:
        return A >= 1.0f ? 1.0f : 1.0f - Exp(1.0f - A);
    case EAlphaBlendOption::ExpInOut:
        return A < 0.5f ? 0.5f * Exp(2.0f * A) : 1.0f - 0.5f * Exp(2.0f * (1.0f - A));
    }
    return A;
}

float FAlphaBlend::AlphaToValue(float InAlpha) const
{
    // Custom with no curve set falls through to AlphaToBlendOption, which treats it as linear.
    const float Shaped = Option == EAlphaBlendOption::Custom && CustomCurve ? CustomCurve(InAlpha) : AlphaToBlendOption(InAlpha, Option);
    return BeginValue + (DesiredValue - BeginValue) * Shaped;
}
