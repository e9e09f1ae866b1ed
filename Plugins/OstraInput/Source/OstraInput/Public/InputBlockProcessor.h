#pragma once
// Swallows every input event while a block runs (menus' transitions, scripted pauses): the time left counts down with
// the UI's tick.
#include "Input/InputPreProcessor.h"

class FInputBlockProcessor : public IInputProcessor
{
public:
    void Tick(float DeltaTime) override;
    bool HandleKeyDownEvent(const FKeyEvent&) override { return IsBlocking(); }
    bool HandleKeyUpEvent(const FKeyEvent&) override { return IsBlocking(); }
    bool HandleAnalogInputEvent(const FAnalogInputEvent&) override { return IsBlocking(); }
    bool HandleMouseMoveEvent(const FPointerEvent&) override { return IsBlocking(); }
    bool HandleMouseButtonDownEvent(const FPointerEvent&) override { return IsBlocking(); }
    bool HandleMouseButtonUpEvent(const FPointerEvent&) override { return IsBlocking(); }
    bool HandleMouseButtonDoubleClickEvent(const FPointerEvent&) override { return IsBlocking(); }
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent&) override { return IsBlocking(); }
    bool HandleMotionDetectedEvent(const FMotionEvent&) override { return IsBlocking(); }
    const char* GetDebugName() const override { return "InputBlockProcessor"; }

    bool IsBlocking() const { return BlockTimeRemaining > 0.0f; }

    // Seconds; may end slightly below 0.
    float BlockTimeRemaining = 0.0f;
};
