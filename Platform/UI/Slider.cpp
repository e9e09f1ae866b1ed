#include "UI/Slider.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USlider, "UMG", [](auto& C) {
    QS_PROPERTY(C, Value);
    QS_PROPERTY(C, MinValue);
    QS_PROPERTY(C, MaxValue);
    QS_PROPERTY(C, StepSize);
    QS_PROPERTY(C, bMouseUsesStep);
})

void USlider::SetValue(float InValue)
{
    const float Clamped = std::clamp(InValue, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    if (Clamped != Value)
    {
        Value = Clamped;
        OnValueChanged.Broadcast(Value);
    }
}

void USlider::SetMinValue(float InMinValue)
{
    MinValue = InMinValue;
    SetValue(Value);
}

void USlider::SetMaxValue(float InMaxValue)
{
    MaxValue = InMaxValue;
    SetValue(Value);
}
