/*
 * Turns an action's modified value into trigger events in three steps. Each trigger's UpdateState
 * gives its state for the frame, an FTriggerStateTracker merges those states by trigger type, and
 * GetTriggerStateChangeEvent compares the merged state with the previous one. The caller keeps the
 * previous merged state and each trigger's LastValue, which must still hold the earlier value
 * while UpdateState runs. A hold trigger also keeps its own timer, so it must be updated exactly
 * once a frame.
 */
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInputTrigger, "EnhancedInput", [](auto& C) { QS_PROPERTY(C, ActuationThreshold); })
QS_IMPLEMENT_CLASS(UInputTriggerDown, "EnhancedInput")
QS_IMPLEMENT_CLASS(UInputTriggerPressed, "EnhancedInput")
QS_IMPLEMENT_CLASS(UInputTriggerReleased, "EnhancedInput")
QS_IMPLEMENT_CLASS(UInputTriggerHold, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, HoldTimeThreshold);
    QS_PROPERTY(C, bIsOneShot);
})

ETriggerState UInputTrigger::UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime)
{
    return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerDown::UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime)
{
    return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerPressed::UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime)
{
    // The edge is found against LastValue: with a threshold of 0.5, the values 0.2, 0.7, 0.9
    // trigger only at 0.7.
    return IsActuated(ModifiedValue) && !IsActuated(LastValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerReleased::UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime)
{
    if (IsActuated(ModifiedValue))
    {
        return ETriggerState::Ongoing;
    }
    // One frame after the release LastValue is below the threshold too, so the state falls back to
    // None.
    return IsActuated(LastValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerHold::UpdateState(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& ModifiedValue, float DeltaTime)
{
    if (!IsActuated(ModifiedValue))
    {
        // Any frame below the threshold restarts the hold from zero and lets a one-shot trigger
        // again.
        HeldDuration = 0.0f;
        bTriggeredOnce = false;
        return ETriggerState::None;
    }
    // This frame's time counts before the test: with a threshold of 1.0 and frames of 0.25
    // seconds, three frames are Ongoing and the fourth triggers.
    HeldDuration += DeltaTime;
    if (HeldDuration < HoldTimeThreshold)
    {
        return ETriggerState::Ongoing;
    }
    if (bIsOneShot && bTriggeredOnce)
    {
        // None, although the input is still held: for an action with this trigger alone, Triggered
        // is followed by Completed on the next frame.
        return ETriggerState::None;
    }
    bTriggeredOnce = true;
    return ETriggerState::Triggered;
}

void FTriggerStateTracker::Add(ETriggerType Type, ETriggerState State)
{
    bFoundTrigger = true;
    switch (Type)
    {
    case ETriggerType::Explicit:
        bFoundExplicit = true;
        bAnyExplicitTriggered |= State == ETriggerState::Triggered;
        break;
    case ETriggerType::Implicit:
        bAllImplicitsTriggered &= State == ETriggerState::Triggered;
        break;
    case ETriggerType::Blocker:
        bBlocked |= State == ETriggerState::Triggered;
        // Leaves before MaxState is raised, so a blocker can suppress the action but not make it
        // active.
        return;
    }
    // Relies on the enum's order: None, Ongoing, Triggered.
    if (uint8(State) > uint8(MaxState))
    {
        MaxState = State;
    }
}

ETriggerState FTriggerStateTracker::GetState(const FInputActionValue& Value) const
{
    if (!bFoundTrigger)
    {
        return Value.IsNonZero() ? ETriggerState::Triggered : ETriggerState::None;
    }
    if (bBlocked)
    {
        return ETriggerState::None;
    }
    // Implicit triggers alone are enough when there is no explicit one, because
    // bAllImplicitsTriggered starts out true and a single failing trigger clears it.
    if ((!bFoundExplicit || bAnyExplicitTriggered) && bAllImplicitsTriggered && MaxState != ETriggerState::None)
    {
        return ETriggerState::Triggered;
    }
    // Some trigger is active but the conditions are not all met: an explicit one at Triggered
    // beside an implicit one at None gives Ongoing.
    return MaxState == ETriggerState::None ? ETriggerState::None : ETriggerState::Ongoing;
}

ETriggerEvent GetTriggerStateChangeEvent(ETriggerState Previous, ETriggerState Current, bool& bStartedToo)
{
    bStartedToo = false;
    switch (Previous)
    {
    case ETriggerState::None:
        if (Current == ETriggerState::Ongoing)
        {
            return ETriggerEvent::Started;
        }
        if (Current == ETriggerState::Triggered)
        {
            // A single state change stands for two events here, and only one can be returned; the
            // flag carries the other.
            bStartedToo = true;
            return ETriggerEvent::Triggered;
        }
        return ETriggerEvent::None;
    case ETriggerState::Ongoing:
        if (Current == ETriggerState::None)
        {
            return ETriggerEvent::Canceled;
        }
        return Current == ETriggerState::Ongoing ? ETriggerEvent::Ongoing : ETriggerEvent::Triggered;
    case ETriggerState::Triggered:
        if (Current == ETriggerState::None)
        {
            return ETriggerEvent::Completed;
        }
        return Current == ETriggerState::Ongoing ? ETriggerEvent::Ongoing : ETriggerEvent::Triggered;
    }
    return ETriggerEvent::None;
}
