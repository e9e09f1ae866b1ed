#include "Core/AlphaBlend.h"
#include "Core/Math.h"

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
    if (IsComplete())
    {
        return DeltaSeconds;
    }
    float Left = 0.0f;
    if (BlendTime <= 0.0f)
    {
        Alpha = 1.0f;
        Left = DeltaSeconds;
    }
    else
    {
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

float FAlphaBlend::AlphaToValue(float InAlpha) const
{
    switch (Option)
    {
    case EAlphaBlendOption::Linear:
        break;
    }
    return BeginValue + (DesiredValue - BeginValue) * InAlpha;
}
