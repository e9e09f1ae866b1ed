/*
 * Keeps a slider's value within its bounds and steps it from gamepad sticks; every change here
 * goes through SetValue, which clamps and broadcasts.
 */
#include "UI/Slider.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(USlider, "UMG", [](auto& C) {
    QS_PROPERTY(C, Value);
    QS_PROPERTY(C, MinValue);
    QS_PROPERTY(C, MaxValue);
    QS_PROPERTY(C, StepSize);
    QS_PROPERTY(C, bMouseUsesStep);
})

void USlider::SetValue(float InValue)
{
    // std::clamp needs ordered bounds; with MinValue 10 and MaxValue 0, 12 still becomes 10.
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
    // Clamps again: with MaxValue 10, raising the minimum to 5 moves 2 to 5 and broadcasts.
    SetValue(Value);
}

void USlider::SetMaxValue(float InMaxValue)
{
    MaxValue = InMaxValue;
    SetValue(Value);
}

FReply USlider::NativeOnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent& InAnalogEvent)
{
    const FKey& Key = InAnalogEvent.GetKey();
    const float Push = InAnalogEvent.GetAnalogValue();
    if ((Key != EKeys::Gamepad_LeftX && Key != EKeys::Gamepad_RightX) || std::fabs(Push) <= 0.5f)
    {
        return FReply::Unhandled();
    }
    SetValue(Value + (Push > 0.0f ? StepSize : -StepSize));
    return FReply::Handled();
}
