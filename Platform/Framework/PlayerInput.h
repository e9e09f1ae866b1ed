#pragma once
// The player input of a player controller: the state of every key of the player's devices, and the frame's
// processing of the controller's stack of input components.
//
// Devices report key presses, releases and axis values at any time, through the UI application's input path
// (UI/SlateApplication.h, which also tells the local player's raw input) or, in tests, straight to the controller;
// ProcessInputStack, once per frame from the controller's tick, fires
// the bindings that the frame's events match and then forgets the events. Mouse axes carry the movement of
// one frame and fall back to 0 after it; gamepad axes keep their position until the next value.
#include "Core/Delegate.h"
#include "Framework/InputCoreTypes.h"
#include "Object/Object.h"

#include <map>
#include <vector>

class APlayerController;
class UInputComponent;

class UPlayerInput : public UObject
{
    QS_CLASS(UPlayerInput, UObject)
public:
    APlayerController* GetOuterAPlayerController() const;

    // A key pressed (Amount: how far, 1 for a button) or released. False for a key this platform does not know.
    virtual bool InputKey(const FKey& Key, EInputEvent Event, float Amount = 1.0f);
    // The value of an axis key for this frame. False for a key that is not an axis.
    virtual bool InputAxis(const FKey& Key, float Value);

    bool IsPressed(const FKey& Key) const;
    // The key's value as this frame sees it: a key pressed and released within the frame counts as pressed.
    float GetKeyValue(const FKey& Key) const;
    bool WasJustPressed(const FKey& Key) const;
    bool WasJustReleased(const FKey& Key) const;
    bool IsShiftPressed() const;
    bool IsCtrlPressed() const;
    bool IsAltPressed() const;
    bool IsCmdPressed() const;

    // The frame's processing; Stack is ordered from the lowest priority to the highest.
    virtual void ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused);
    // Releases every key at once without firing any binding and forgets the frame's events.
    virtual void FlushPressedKeys();

protected:
    struct FKeyState
    {
        float Value = 0.0f;
        float PressedAmount = 0.0f; // of the last press of this frame
        bool bDown = false;
        bool bConsumed = false;
        int32 EventCounts[5] = {};
        bool HasEvent(EInputEvent Event) const { return EventCounts[size_t(Event)] > 0; }
    };
    const FKeyState* FindKeyState(const FKey& Key) const;
    // Fires the key bindings of the stack that the frame's events match; derived inputs call it from their processing.
    void ProcessKeyBindings(const std::vector<UInputComponent*>& Stack, bool bGamePaused);
    // Forgets the frame's events and consumption; mouse axes return to 0.
    void FinishFrame();

    std::map<FKey, FKeyState> KeyStates;

private:
    std::vector<TDelegate<void()>> KeyRunScratch;
    std::vector<FKey> KeyConsumedScratch;
};
