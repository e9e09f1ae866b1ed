#pragma once
// A slider: a value between a minimum and a maximum that the player drags (nothing is drawn; the value is kept for
// the screen that reads it and for tests).
#include "Core/Delegate.h"
#include "UI/Widget.h"

class USlider : public UWidget
{
    QS_CLASS(USlider, UWidget)
public:
    float GetValue() const { return Value; }
    // Kept within the range; OnValueChanged on a change.
    void SetValue(float InValue);
    void SetMinValue(float InMinValue);
    void SetMaxValue(float InMaxValue);
    float GetMinValue() const { return MinValue; }
    float GetMaxValue() const { return MaxValue; }
    // How far a key press or (with bMouseUsesStep) a drag moves the value.
    void SetStepSize(float InStepSize) { StepSize = InStepSize; }
    float GetStepSize() const { return StepSize; }
    void SetMouseUsesStep(bool bInMouseUsesStep) { bMouseUsesStep = bInMouseUsesStep; }
    bool GetMouseUsesStep() const { return bMouseUsesStep; }

    TMulticastDelegate<void(float Value)> OnValueChanged;

    // A horizontal stick (Gamepad_LeftX, Gamepad_RightX) pushed past half its travel moves the value one step that way;
    // other analog input is not the slider's.
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;

protected:
    // A bar of the usual slider size.
    FVector2D ComputeDesiredSize() const override { return FVector2D(200.0, 32.0); }

private:
    float Value = 0.0f;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    float StepSize = 0.01f;
    bool bMouseUsesStep = false;
};
