#pragma once
// Keeps the interface on the device the player is using: the other device's incidental input (stick and mouse
// movement, the wheel, motion, a trigger touched lightly) is swallowed, so that only a deliberate press switches.
#include "OstraInputTypes.h"
#include "Input/InputPreProcessor.h"
#include "Object/WeakObjectPtr.h"

class UCommonInputSubsystem;
class UCommonUIActionRouterBase;

class FInputSwitchProcessor : public IInputProcessor
{
public:
    FInputSwitchProcessor(EOstraInputDeviceType InitialDevice, UCommonInputSubsystem* InCommonInput, UCommonUIActionRouterBase* InActionRouter);

    bool HandleKeyDownEvent(const FKeyEvent& InKeyEvent) override;
    bool HandleAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent) override;
    bool HandleMouseMoveEvent(const FPointerEvent& MouseEvent) override;
    bool HandleMouseButtonDownEvent(const FPointerEvent& MouseEvent) override;
    bool HandleMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent) override;
    bool HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent) override;
    bool HandleMotionDetectedEvent(const FMotionEvent& MotionEvent) override;

    EOstraInputDeviceType GetCurrentDevice() const { return CurrentDevice; }
    // Whether the player's menu has the input in a paused world.
    bool IsInPausedMenu() const;

private:
    bool IsEventFromCurrentDevice(const FKeyEvent& Event) const;
    bool IsEventFromCurrentDevice(const FPointerEvent& Event) const;

    EOstraInputDeviceType CurrentDevice = EOstraInputDeviceType::KeyboardMouse;
    TWeakObjectPtr<UCommonInputSubsystem> CommonInput;
    TWeakObjectPtr<UCommonUIActionRouterBase> ActionRouter;
};
