#pragma once
// The player's input type as the common UI toolkit sees it: the kind of device of the player's latest input (from the
// local player's raw input, which the UI application feeds), with an event on each real change; a stick resting near
// its centre changes nothing.
//
// Input-type filters: while any reason filters a type, the UI application lets no input of that type reach the player
// (not the UI, not the game, not this subsystem); a type is free again when every reason that filtered it has lifted
// its filter. Reasons are names ("PushingWidgetToLayer_3"); an empty one is refused.
#include "Framework/Subsystems.h"
#include "Input/CommonInputTypes.h"

#include <vector>

class UCommonInputSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UCommonInputSubsystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    ECommonInputType GetCurrentInputType() const { return CurrentInputType; }
    // Raises OnInputMethodChangedNative when the type changes.
    void SetCurrentInputType(ECommonInputType NewType);
    TMulticastDelegate<void(ECommonInputType)> OnInputMethodChangedNative;

    // The name of the kind of gamepad the player holds ("Generic" until one tells it).
    FName GetCurrentGamepadName() const { return GamepadInputType; }
    void SetGamepadInputType(FName InGamepadInputType) { GamepadInputType = InGamepadInputType; }

    // Sets or lifts Reason's filter of the type; false (with a warning, changing nothing) for an empty reason or no type.
    bool SetInputTypeFilter(ECommonInputType InputType, FName Reason, bool bFilter);
    // Whether any reason filters the type.
    bool GetInputTypeFilter(ECommonInputType InputType) const;

    // Whether the click going on now was made by the gamepad's accept button on a focused button (not the mouse).
    bool GetIsGamepadSimulatedClick() const { return bIsGamepadSimulatedClick; }
    void SetIsGamepadSimulatedClick(bool bSimulated) { bIsGamepadSimulatedClick = bSimulated; }

    // The wheel's turn (notches) that a stick held at AnalogValue (-1 to 1) for DeltaSeconds makes: nothing within the
    // dead zone (0.25), then rising linearly to 10 notches a second at full tilt, in the stick's direction.
    static float ConvertAnalogToWheelDelta(float AnalogValue, float DeltaSeconds);
    static constexpr float AnalogScrollDeadZone = 0.25f;
    // A gamepad axis below this is the stick resting: no change of the input type.
    static constexpr float RestingStickThreshold = 0.25f;
    static constexpr float AnalogScrollNotchesPerSecond = 10.0f;

private:
    void HandleRawInput(const FKey& Key, EInputEvent Event, float Value);

    ECommonInputType CurrentInputType = ECommonInputType::MouseAndKeyboard;
    FName GamepadInputType = FName("Generic");
    std::vector<FName> FilterReasons[size_t(ECommonInputType::Count)];
    bool bIsGamepadSimulatedClick = false;
    FDelegateHandle RawInputHandle;
};
