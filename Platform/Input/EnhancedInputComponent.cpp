/*
 * Stores action bindings in the order they are made and gives each a handle by which it can be
 * removed. The templated overloads wrap an object's method in a delegate and end in the BindAction
 * defined here.
 */
#include "Input/EnhancedInputComponent.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

#include "Input/InputLog.h"

QS_IMPLEMENT_CLASS(UEnhancedInputComponent, "EnhancedInput")

FEnhancedInputActionEventBinding& UEnhancedInputComponent::BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                                      TDelegate<void(const FInputActionInstance&)> Delegate)
{
    // A null action is only warned about: the binding is still added, so the caller gets a valid
    // reference and a handle either way.
    if (!Action)
    {
        QS_LOG(LogEnhancedInput, Warning, "BindAction: no action given on %s; the binding never fires", GetPathName().c_str());
    }
    FEnhancedInputActionEventBinding& Binding = ActionEventBindings.emplace_back();
    Binding.Action = Action;
    Binding.TriggerEvent = TriggerEvent;
    // Counting starts at 1, so the first handles differ from the 0 of a default binding. Removing
    // other bindings does not change a handle, unlike a position in the list.
    Binding.Handle = NextHandle++;
    Binding.Delegate = std::move(Delegate);
    return Binding;
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32 Handle)
{
    auto It = std::find_if(ActionEventBindings.begin(), ActionEventBindings.end(),
                           [Handle](const FEnhancedInputActionEventBinding& Binding) { return Binding.Handle == Handle; });
    if (It == ActionEventBindings.end())
    {
        return false;
    }
    ActionEventBindings.erase(It);
    return true;
}
