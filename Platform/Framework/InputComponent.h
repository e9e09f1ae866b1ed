#pragma once
// An input component holds the input bindings of an actor; the player controller keeps a stack of them.
//
// Each frame the player input visits the stack from the top (highest priority) down and fires the bindings
// that match the frame's key events; a key that a binding consumed is not seen further down, and a component
// that blocks input hides everything below it.
#include "Framework/ActorComponent.h"
#include "Framework/InputCoreTypes.h"

#include <deque>

struct FInputKeyBinding
{
    FInputChord Chord;
    EInputEvent KeyEvent = EInputEvent::IE_Pressed;
    TDelegate<void()> Delegate;
    // The key is not seen by components below once this binding fired.
    bool bConsumeInput = true;
    // Fires while the game is paused too.
    bool bExecuteWhenPaused = false;
    // Names the binding for RemoveKeyBinding; unique within its component, never 0.
    uint32 Handle = 0;
};

class UInputComponent : public UActorComponent
{
    QS_CLASS(UInputComponent, UActorComponent)
public:
    // Place on the controller's stack among pushed components: higher is visited first.
    int32 Priority = 0;
    // Components below this one on the stack receive nothing while it is there.
    bool bBlockInput = false;

    // The returned binding stays valid until a binding is removed (a deque keeps its address meanwhile).
    FInputKeyBinding& BindKey(const FInputChord& Chord, EInputEvent KeyEvent, TDelegate<void()> Delegate);
    template <typename T>
    FInputKeyBinding& BindKey(const FInputChord& Chord, EInputEvent KeyEvent, T* Object, void (T::*Method)())
    {
        return BindKey(Chord, KeyEvent, TDelegate<void()>::CreateUObject(Object, Method));
    }
    const std::deque<FInputKeyBinding>& GetKeyBindings() const { return KeyBindings; }
    std::deque<FInputKeyBinding>& GetKeyBindings() { return KeyBindings; }
    // Answers whether a binding had the handle.
    bool RemoveKeyBinding(uint32 Handle);
    void ClearKeyBindings() { KeyBindings.clear(); }
    virtual bool HasBindings() const { return !KeyBindings.empty(); }

private:
    std::deque<FInputKeyBinding> KeyBindings;
    uint32 NextKeyHandle = 1;
};
