/*
 * Keeps a state per key (down, value, event counts, consumed mark) and turns a frame's recorded
 * events into calls of the bindings on the input stack. InputKey and InputAxis only record, and
 * the query methods read those records. ProcessInputStack then walks the stack from its last
 * element down, runs the delegates that matched and clears the per-frame part of each state. "Just
 * pressed" and "just released" therefore hold from the recording of the event until that clearing.
 */
#include "Framework/PlayerInput.h"
#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogPlayerInput);
QS_DEFINE_LOG_CATEGORY(LogPlayerInput, Log);

QS_IMPLEMENT_CLASS(UPlayerInput, "Engine", [](auto& C) { C.Config("Input"); })

APlayerController* UPlayerInput::GetOuterAPlayerController() const { return Cast<APlayerController>(GetOuter()); }

bool UPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float Amount)
{
    if (!Key.IsValid())
    {
        QS_LOG(LogPlayerInput, Warning, "InputKey: unknown key %s", Key.ToString().c_str());
        return false;
    }
    if (Event != EInputEvent::IE_Pressed && Event != EInputEvent::IE_Released && Event != EInputEvent::IE_Repeat)
    {
        QS_LOG(LogPlayerInput, Warning, "InputKey: %s is not a key event", StaticEnum<EInputEvent>()->GetNameStringByValue(int64(Event)).c_str());
        return false;
    }
    // Indexing creates the entry on a key's first event, so the checks above must come first: a
    // refused key or event leaves no state behind.
    FKeyState& State = KeyStates[Key];
    // Counted rather than flagged, so several presses within one frame all reach the bindings. A
    // repeat changes only this count, not the down state or the value.
    ++State.EventCounts[size_t(Event)];
    if (Event == EInputEvent::IE_Pressed)
    {
        State.bDown = true;
        State.Value = Amount;
        State.PressedAmount = Amount;
    }
    else if (Event == EInputEvent::IE_Released)
    {
        State.bDown = false;
        State.Value = 0.0f;
    }
    return true;
}

bool UPlayerInput::InputAxis(const FKey& Key, float Value)
{
    if (!Key.IsAxis1D())
    {
        QS_LOG(LogPlayerInput, Warning, "InputAxis: %s is not an axis key", Key.ToString().c_str());
        return false;
    }
    FKeyState& State = KeyStates[Key];
    State.Value = Value;
    // Any nonzero deflection counts as down, negative ones included: -0.5 is down, 0 is not.
    State.bDown = Value != 0.0f;
    ++State.EventCounts[size_t(EInputEvent::IE_Axis)];
    return true;
}

const UPlayerInput::FKeyState* UPlayerInput::FindKeyState(const FKey& Key) const
{
    auto It = KeyStates.find(Key);
    // The pointer refers into the map, so it must not be kept across FlushPressedKeys, which
    // destroys the entries.
    return It == KeyStates.end() ? nullptr : &It->second;
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
    const FKeyState* State = FindKeyState(Key);
    return State && State->bDown;
}

float UPlayerInput::GetKeyValue(const FKey& Key) const
{
    const FKeyState* State = FindKeyState(Key);
    if (!State)
    {
        return 0.0f;
    }
    // A tap that began and ended within one frame still reports its strength: pressed with 1.0 and
    // released, Value is already 0, but this returns 1.0 until FinishFrame clears the counts.
    if (!State->bDown && State->HasEvent(EInputEvent::IE_Pressed))
    {
        return State->PressedAmount;
    }
    return State->Value;
}

bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
    const FKeyState* State = FindKeyState(Key);
    return State && State->HasEvent(EInputEvent::IE_Pressed);
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
    const FKeyState* State = FindKeyState(Key);
    return State && State->HasEvent(EInputEvent::IE_Released);
}

bool UPlayerInput::IsShiftPressed() const { return IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift); }
bool UPlayerInput::IsCtrlPressed() const { return IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl); }
bool UPlayerInput::IsAltPressed() const { return IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt); }
bool UPlayerInput::IsCmdPressed() const { return IsPressed(EKeys::LeftCommand) || IsPressed(EKeys::RightCommand); }

void UPlayerInput::ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused)
{
    ProcessKeyBindings(Stack, bGamePaused);
    // Must come last: the delegates run by the line above can still ask WasJustPressed or
    // GetKeyValue about this frame.
    FinishFrame();
}

void UPlayerInput::ProcessKeyBindings(const std::vector<UInputComponent*>& Stack, bool bGamePaused)
{
    const bool bShift = IsShiftPressed();
    const bool bCtrl = IsCtrlPressed();
    const bool bAlt = IsAltPressed();
    const bool bCmd = IsCmdPressed();
    // Gathered first and run after the walk: a binding may change the stack it came from. Kept between frames (taken
    // out while in use, for a binding that processes input again).
    std::vector<TDelegate<void()>> ToRun;
    ToRun.swap(KeyRunScratch);
    ToRun.clear();
    std::vector<FKey> ConsumedHere;
    ConsumedHere.swap(KeyConsumedScratch);
    for (size_t Index = Stack.size(); Index-- > 0;)
    {
        UInputComponent* Component = Stack[Index];
        if (!IsValid(Component))
        {
            continue;
        }
        ConsumedHere.clear();
        for (const FInputKeyBinding& Binding : Component->GetKeyBindings())
        {
            // A binding skipped for the pause does not consume its key either, so components
            // further down can still get it.
            if (bGamePaused && !Binding.bExecuteWhenPaused)
            {
                continue;
            }
            auto It = KeyStates.find(Binding.Chord.Key);
            if (It == KeyStates.end() || It->second.bConsumed || !It->second.HasEvent(Binding.KeyEvent))
            {
                continue;
            }
            const FInputChord& Chord = Binding.Chord;
            // Modifiers must match exactly, both ways: a Ctrl+S chord does not fire while Shift is
            // held too, nor does a plain S while Ctrl is down.
            if (Chord.bShift != bShift || Chord.bCtrl != bCtrl || Chord.bAlt != bAlt || Chord.bCmd != bCmd)
            {
                continue;
            }
            // One call per recorded event: two presses in a frame queue the delegate twice.
            for (int32 Count = It->second.EventCounts[size_t(Binding.KeyEvent)]; Count > 0; --Count)
            {
                ToRun.push_back(Binding.Delegate);
            }
            if (Binding.bConsumeInput)
            {
                ConsumedHere.push_back(Binding.Chord.Key);
            }
        }
        // Consumed after the whole component, so that its other bindings of the same key fire too.
        for (const FKey& Key : ConsumedHere)
        {
            // The mark covers the key, not one event: consuming a press also hides a release of
            // the same frame from lower components. IsPressed and the other queries ignore it.
            KeyStates[Key].bConsumed = true;
        }
        // Blocks everything below even if this component had no matching binding.
        if (Component->bBlockInput)
        {
            break;
        }
    }
    for (const TDelegate<void()>& Delegate : ToRun)
    {
        if (Delegate.IsBound())
        {
            Delegate.Execute();
        }
    }
    ToRun.clear();
    KeyRunScratch.swap(ToRun);
    KeyConsumedScratch.swap(ConsumedHere);
}

void UPlayerInput::FinishFrame()
{
    for (auto& [Key, State] : KeyStates)
    {
        std::fill(std::begin(State.EventCounts), std::end(State.EventCounts), 0);
        State.bConsumed = false;
        // Mouse movement is a per-frame amount, so without this the last movement would repeat
        // while the mouse rests. Other axes keep their value until the next InputAxis.
        if (Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::MouseWheelAxis)
        {
            State.Value = 0.0f;
            State.bDown = false;
        }
    }
}

// Drops pending event counts along with the down states, so no release binding fires for the keys
// let go here.
void UPlayerInput::FlushPressedKeys() { KeyStates.clear(); }
