#include "Framework/InputComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInputComponent, "Engine", [](auto& C) {
    C.Property("Priority", &UInputComponent::Priority);
    C.Property("bBlockInput", &UInputComponent::bBlockInput);
})

FInputKeyBinding& UInputComponent::BindKey(const FInputChord& Chord, EInputEvent KeyEvent, TDelegate<void()> Delegate)
{
    FInputKeyBinding& Binding = KeyBindings.emplace_back();
    Binding.Chord = Chord;
    Binding.KeyEvent = KeyEvent;
    Binding.Delegate = std::move(Delegate);
    return Binding;
}
