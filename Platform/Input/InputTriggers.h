#pragma once
// Triggers decide, frame by frame, whether an input action fires, from the action's modified value.
//
// Explicit triggers: the action triggers when any of them does; implicit triggers: only when all of them
// do; blockers: never while one does. An action without triggers triggers whenever its value is not zero.
// The events bound on input components follow the changes of the combined state from frame to frame.
#include "Input/InputActionValue.h"
#include "Object/Object.h"

class UEnhancedPlayerInput;

QS_ENUM(ETriggerState, uint8, None, Ongoing, Triggered)

// The event of a state change: None to Ongoing starts, to Triggered triggers (and starts); Ongoing to None
// cancels; Triggered to None completes; Triggered or Ongoing to Ongoing is ongoing.
QS_ENUM(ETriggerEvent, uint8, None = 0, Triggered = 1, Started = 2, Ongoing = 4, Canceled = 8, Completed = 16)

QS_ENUM(ETriggerType, uint8, Explicit, Implicit, Blocker)

class UInputTrigger : public UObject
{
    QS_CLASS(UInputTrigger, UObject)
public:
    // The value's magnitude from which the input counts as actuated.
    float ActuationThreshold = 0.5f;

    virtual ETriggerType GetTriggerType() const { return ETriggerType::Explicit; }
    // This frame's state; LastValue is the previous frame's value (kept by the caller).
    virtual ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime);
    bool IsActuated(const FInputActionValue& Value) const { return Value.GetMagnitudeSq() >= double(ActuationThreshold) * ActuationThreshold; }

    FInputActionValue LastValue;
};

// Triggers every frame while actuated.
class UInputTriggerDown : public UInputTrigger
{
    QS_CLASS(UInputTriggerDown, UInputTrigger)
public:
    ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

// Triggers once, on the frame the input becomes actuated.
class UInputTriggerPressed : public UInputTrigger
{
    QS_CLASS(UInputTriggerPressed, UInputTrigger)
public:
    ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

// Ongoing while actuated; triggers once on release.
class UInputTriggerReleased : public UInputTrigger
{
    QS_CLASS(UInputTriggerReleased, UInputTrigger)
public:
    ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

// Ongoing while actuated for less than HoldTimeThreshold seconds, then triggers (once with bIsOneShot).
class UInputTriggerHold : public UInputTrigger
{
    QS_CLASS(UInputTriggerHold, UInputTrigger)
public:
    ETriggerState UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime) override;
    float HoldTimeThreshold = 1.0f;
    bool bIsOneShot = false;

private:
    float HeldDuration = 0.0f;
    bool bTriggeredOnce = false;
};

// Combines the trigger states of one action for one frame.
class FTriggerStateTracker
{
public:
    void Add(ETriggerType Type, ETriggerState State);
    // With no trigger added: Triggered when the value is not zero.
    ETriggerState GetState(const FInputActionValue& Value) const;

private:
    bool bFoundTrigger = false;
    bool bFoundExplicit = false;
    bool bAnyExplicitTriggered = false;
    bool bAllImplicitsTriggered = true;
    bool bBlocked = false;
    ETriggerState MaxState = ETriggerState::None;
};

// The event of going from one state to the next; bStartedToo when Started fires before Triggered.
ETriggerEvent GetTriggerStateChangeEvent(ETriggerState Previous, ETriggerState Current, bool& bStartedToo);
