#include "Framework/InputComponent.h"
#include "Object/ClassRegistration.h"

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
    return Binding;
}
