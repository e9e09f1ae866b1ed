#include "Input/CommonInputTypes.h"
#include "Framework/LocalPlayer.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonInputSubsystem, "CommonInput")
QS_IMPLEMENT_CLASS(UCommonUIActionRouterBase, "CommonUI")

ECommonInputType GetInputTypeOfKey(const FKey& Key)
{
    return Key.IsGamepadKey() ? ECommonInputType::Gamepad : Key.IsTouch() ? ECommonInputType::Touch : ECommonInputType::MouseAndKeyboard;
}

void UCommonInputSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    if (ULocalPlayer* Player = GetLocalPlayer())
    {
        RawInputHandle = Player->OnRawInput.AddUObject(this, &UCommonInputSubsystem::HandleRawInput);
    }
}

void UCommonInputSubsystem::Deinitialize()
{
    if (ULocalPlayer* Player = GetLocalPlayer())
    {
        Player->OnRawInput.Remove(RawInputHandle);
    }
    RawInputHandle.Reset();
}

void UCommonInputSubsystem::HandleRawInput(const FKey& Key, EInputEvent Event, float Value)
{
    // A stick resting near its centre is not the player picking up the gamepad.
    if (Event == EInputEvent::IE_Axis && std::abs(Value) < 0.25f && Key.IsGamepadKey())
    {
        return;
    }
    SetCurrentInputType(GetInputTypeOfKey(Key));
}

void UCommonInputSubsystem::SetCurrentInputType(ECommonInputType NewType)
{
    if (NewType == CurrentInputType || NewType == ECommonInputType::Count)
    {
        return;
    }
    CurrentInputType = NewType;
    OnInputMethodChangedNative.Broadcast(NewType);
}

void UCommonUIActionRouterBase::SetActiveInputMode(ECommonInputMode NewMode)
{
    if (NewMode == ActiveInputMode)
    {
        return;
    }
    ActiveInputMode = NewMode;
    OnActiveInputModeChanged.Broadcast(NewMode);
}
