#pragma once
// An input component that binds handlers to input actions by trigger event (besides key bindings).
#include "Framework/InputComponent.h"
#include "Input/InputActionValue.h"
#include "Input/InputTriggers.h"

class UInputAction;
class UInputModifier;

// The state of one action for one player, as the frame's processing left it.
struct FInputActionInstance
{
    const UInputAction* GetSourceAction() const { return SourceAction; }
    ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
    const FInputActionValue& GetValue() const { return Value; }
    // Seconds since the action left the None state, and since it last started triggering.
    float GetElapsedTime() const { return ElapsedProcessedTime; }
    float GetTriggeredTime() const { return ElapsedTriggeredTime; }
    // This player's copies of the action's own triggers and modifiers.
    const std::vector<UInputTrigger*>& GetTriggers() const { return Triggers; }
    const std::vector<UInputModifier*>& GetModifiers() const { return Modifiers; }

    const UInputAction* SourceAction = nullptr;
    ETriggerEvent TriggerEvent = ETriggerEvent::None;
    ETriggerState TriggerState = ETriggerState::None;
    // Started fires just before Triggered this frame.
    bool bStartedThisFrame = false;
    FInputActionValue Value;
    float ElapsedProcessedTime = 0.0f;
    float ElapsedTriggeredTime = 0.0f;
    std::vector<UInputTrigger*> Triggers;
    std::vector<UInputModifier*> Modifiers;
};

struct FEnhancedInputActionEventBinding
{
    const UInputAction* Action = nullptr;
    ETriggerEvent TriggerEvent = ETriggerEvent::Triggered;
    uint32 Handle = 0;
    // May be unbound: the binding then only marks the action as bound on this component.
    TDelegate<void(const FInputActionInstance&)> Delegate;
};

class UEnhancedInputComponent : public UInputComponent
{
    QS_CLASS(UEnhancedInputComponent, UInputComponent)
public:
    // The returned binding stays valid until a binding is removed (a deque keeps its address meanwhile).
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 TDelegate<void(const FInputActionInstance&)> Delegate = {});
    template <typename T>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, T* Object, void (T::*Method)())
    {
        return BindAction(Action, TriggerEvent,
                          TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(Object, [Object, Method](const FInputActionInstance&) {
                              (Object->*Method)();
                          }));
    }
    template <typename T>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, T* Object,
                                                 void (T::*Method)(const FInputActionValue&))
    {
        return BindAction(Action, TriggerEvent,
                          TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(Object, [Object, Method](const FInputActionInstance& Instance) {
                              (Object->*Method)(Instance.GetValue());
                          }));
    }
    template <typename T>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, T* Object,
                                                 void (T::*Method)(const FInputActionInstance&))
    {
        return BindAction(Action, TriggerEvent, TDelegate<void(const FInputActionInstance&)>::CreateUObject(Object, Method));
    }

    // With a payload handed to the method after the action's value at every trigger (a slot number, a direction).
    template <typename T, typename TPayload>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, T* Object,
                                                 void (T::*Method)(const FInputActionValue&, TPayload), TPayload Payload)
    {
        return BindAction(Action, TriggerEvent,
                          TDelegate<void(const FInputActionInstance&)>::CreateWeakLambda(Object, [Object, Method, Payload](const FInputActionInstance& Instance) {
                              (Object->*Method)(Instance.GetValue(), Payload);
                          }));
    }

    bool RemoveBindingByHandle(uint32 Handle);
    void ClearActionEventBindings() { ActionEventBindings.clear(); }
    const std::deque<FEnhancedInputActionEventBinding>& GetActionEventBindings() const { return ActionEventBindings; }
    bool HasBindings() const override { return !ActionEventBindings.empty() || UInputComponent::HasBindings(); }

private:
    std::deque<FEnhancedInputActionEventBinding> ActionEventBindings;
    uint32 NextHandle = 1;
};
