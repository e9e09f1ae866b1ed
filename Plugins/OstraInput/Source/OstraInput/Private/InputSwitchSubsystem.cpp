/*
 * Filters Slate input so that a stray stick or mouse movement does not flip the UI between gamepad
 * and keyboard with mouse. The subsystem registers one preprocessor that remembers the current
 * device; its handlers return true to swallow an event and false to let it travel on. Key, analog
 * and pointer events from the current device pass, while those from the other device either make
 * it current or are swallowed. A switch only changes CurrentDevice, and the event that caused it
 * still passes, so the press or click is not lost.
 */
#include "InputSwitchSubsystem.h"
#include "InputSwitchProcessor.h"
#include "Core/ConsoleManager.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/SlateApplicationBase.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UInputSwitchSubsystem, "OstraInput")

namespace
{
TAutoConsoleVariable<bool> CVarUseInputSwitcher("ov.Input.UseInputSwitcher", true,
                                                "When set to true (1) will require a button press instead of analog or mouse move to switch input "
                                                "over to new device. Otherwise the change is instant.");

bool InputSwitcherOn() { return CVarUseInputSwitcher.GetValueOnGameThread(); }
} // namespace

void UInputSwitchSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    auto* CommonInput = Collection.InitializeDependency<UCommonInputSubsystem>();
    auto* ActionRouter = Collection.InitializeDependency<UCommonUIActionRouterBase>();
    // The common-input layer starts on the platform's default input type.
    const EOstraInputDeviceType Initial = CommonInput && CommonInput->GetCurrentInputType() == ECommonInputType::Gamepad
                                              ? EOstraInputDeviceType::Gamepad
                                              : EOstraInputDeviceType::KeyboardMouse;
    if (FSlateApplicationBase::IsInitialized())
    {
        Processor = std::make_shared<FInputSwitchProcessor>(Initial, CommonInput, ActionRouter);
        if (!FSlateApplicationBase::Get().RegisterInputPreProcessor(Processor, {EInputPreProcessorType::Editor, 100}))
        {
            // A refused registration leaves Processor null, the same state as a run without Slate,
            // so Deinitialize has nothing to unregister.
            Processor.reset();
        }
    }
}

void UInputSwitchSubsystem::Deinitialize()
{
    // Slate can be shut down before this subsystem, so the application is checked again before it
    // is asked for.
    if (Processor && FSlateApplicationBase::IsInitialized())
    {
        FSlateApplicationBase::Get().UnregisterInputPreProcessor(Processor);
    }
    Processor.reset();
}

FInputSwitchProcessor::FInputSwitchProcessor(EOstraInputDeviceType InitialDevice, UCommonInputSubsystem* InCommonInput,
                                             UCommonUIActionRouterBase* InActionRouter)
    : CurrentDevice(InitialDevice), CommonInput(InCommonInput), ActionRouter(InActionRouter)
{
}

bool FInputSwitchProcessor::IsEventFromCurrentDevice(const FKeyEvent& Event) const
{
    const FKey& Key = Event.GetKey();
    const bool bGamepad = Key.IsGamepadKey() || Key.IsAnalog();
    return (bGamepad ? EOstraInputDeviceType::Gamepad : EOstraInputDeviceType::KeyboardMouse) == CurrentDevice;
}

bool FInputSwitchProcessor::IsEventFromCurrentDevice(const FPointerEvent&) const
{
    const UCommonInputSubsystem* Input = CommonInput.Get();
    // Common input can turn a gamepad press into a mouse click; such a pointer event counts as
    // gamepad input and must not pull the player over to the mouse.
    const bool bGamepad = Input && Input->GetIsGamepadSimulatedClick();
    return (bGamepad ? EOstraInputDeviceType::Gamepad : EOstraInputDeviceType::KeyboardMouse) == CurrentDevice;
}

bool FInputSwitchProcessor::IsInPausedMenu() const
{
    const UCommonUIActionRouterBase* Router = ActionRouter.Get();
    // A router already being destroyed is treated like a missing one, since its world and input
    // config may no longer be usable.
    if (!Router || Router->HasAnyFlags(EObjectFlags::BeginDestroyed))
    {
        return false;
    }
    // Without an active config the mode falls back to All, which can never satisfy the Menu test
    // below.
    const ECommonInputMode Mode = Router->GetActiveInputConfig() ? Router->GetActiveInputMode() : ECommonInputMode::All;
    const UWorld* World = Router->GetWorld();
    return Mode == ECommonInputMode::Menu && World && World->IsPaused();
}

bool FInputSwitchProcessor::HandleKeyDownEvent(const FKeyEvent& InKeyEvent)
{
    if (!InputSwitcherOn() || IsEventFromCurrentDevice(InKeyEvent))
    {
        return false;
    }
    const FKey& Key = InKeyEvent.GetKey();
    if (Key.IsGamepadKey())
    {
        // With the keyboard current, a plain digital button switches at once, but a button that
        // reports an axis does so only in a paused menu. Elsewhere it is swallowed and the device
        // stays as it was.
        const bool bDigitalButton = Key.GetAxisType() == EInputAxisType::Button && !Key.IsButtonAxis();
        if (bDigitalButton || (Key.IsButtonAxis() && IsInPausedMenu()))
        {
            CurrentDevice = EOstraInputDeviceType::Gamepad;
            return false;
        }
        return true;
    }
    CurrentDevice = EOstraInputDeviceType::KeyboardMouse;
    return false;
}

bool FInputSwitchProcessor::HandleAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
    if (!InputSwitcherOn())
    {
        return false;
    }
    const FKey& Key = InAnalogInputEvent.GetKey();
    // A trigger has to be pulled to at least 0.75 to count as intent: 0.8 makes the gamepad
    // current, while 0.5 falls through and is swallowed if the keyboard is current. Stick movement
    // never switches, however far it goes.
    if ((Key == EKeys::Gamepad_LeftTriggerAxis || Key == EKeys::Gamepad_RightTriggerAxis) && std::fabs(InAnalogInputEvent.GetAnalogValue()) >= 0.75f)
    {
        CurrentDevice = EOstraInputDeviceType::Gamepad;
        return false;
    }
    return !IsEventFromCurrentDevice(InAnalogInputEvent);
}

bool FInputSwitchProcessor::HandleMouseMoveEvent(const FPointerEvent& MouseEvent)
{
    if (!InputSwitcherOn() || IsEventFromCurrentDevice(MouseEvent))
    {
        return false;
    }
    // In a paused menu moving the mouse is enough to take over from the gamepad; during play the
    // move is swallowed until a mouse button or key is pressed.
    if (IsInPausedMenu())
    {
        CurrentDevice = EOstraInputDeviceType::KeyboardMouse;
        return false;
    }
    return true;
}

bool FInputSwitchProcessor::HandleMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
    if (InputSwitcherOn() && !IsEventFromCurrentDevice(MouseEvent))
    {
        CurrentDevice = EOstraInputDeviceType::KeyboardMouse;
    }
    return false;
}

bool FInputSwitchProcessor::HandleMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent) { return HandleMouseButtonDownEvent(MouseEvent); }

bool FInputSwitchProcessor::HandleMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent)
{
    // The wheel never switches devices; it is only swallowed while the gamepad is current.
    return InputSwitcherOn() && !IsEventFromCurrentDevice(WheelEvent);
}

bool FInputSwitchProcessor::HandleMotionDetectedEvent(const FMotionEvent&) { return InputSwitcherOn(); }
