/*
 * Adds and removes key bindings, naming each with a handle from a rising counter, so removing a
 * binding does not free its handle for the next one.
 */
#include "Framework/InputComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UInputComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, bBlockInput);
})

FInputKeyBinding& UInputComponent::BindKey(const FInputChord& Chord, EInputEvent KeyEvent, TDelegate<void()> Delegate)
{
    FInputKeyBinding& Binding = KeyBindings.emplace_back();
    Binding.Chord = Chord;
    Binding.KeyEvent = KeyEvent;
    Binding.Delegate = std::move(Delegate);
    Binding.Handle = NextKeyHandle++;
    return Binding;
}

bool UInputComponent::RemoveKeyBinding(uint32 Handle)
{
    auto Found = std::find_if(KeyBindings.begin(), KeyBindings.end(), [Handle](const FInputKeyBinding& B) { return B.Handle == Handle; });
    // The counter starts at 1, so 0 means no handle and is refused even if an entry carries it.
    if (Handle == 0 || Found == KeyBindings.end())
    {
        return false;
    }
    KeyBindings.erase(Found);
    return true;
}
