/*
 * Follows which kind of device the player last used and keeps, per input type, the list of reasons
 * that filter it. Raw input arrives through a delegate bound to the local player in Initialize, is
 * reduced to an input type, and reaches listeners only when that type differs from the current
 * one. The filters are only recorded here; the raw input path does not consult them.
 */
#include "Input/CommonInputSubsystem.h"
#include "Framework/LocalPlayer.h"
#include "Input/InputLog.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UCommonInputSubsystem, "CommonInput")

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
    if (Event == EInputEvent::IE_Axis && std::abs(Value) < RestingStickThreshold && Key.IsGamepadKey())
    {
        return;
    }
    // Only axis events are held to the threshold, so a gamepad button switches the type whatever
    // its value.
    SetCurrentInputType(GetInputTypeOfKey(Key));
}

void UCommonInputSubsystem::SetCurrentInputType(ECommonInputType NewType)
{
    if (NewType == CurrentInputType || NewType == ECommonInputType::Count)
    {
        return;
    }
    // Stored before the broadcast, so a listener that asks for the current type gets the new one,
    // and setting the same type again from a listener ends at the check above.
    CurrentInputType = NewType;
    OnInputMethodChangedNative.Broadcast(NewType);
}

bool UCommonInputSubsystem::SetInputTypeFilter(ECommonInputType InputType, FName Reason, bool bFilter)
{
    // Count is also the length of FilterReasons, so it must be refused before it is used as an
    // index.
    if (Reason.IsNone() || InputType == ECommonInputType::Count)
    {
        QS_LOG(LogEnhancedInput, Warning, "SetInputTypeFilter: %s", Reason.IsNone() ? "a filter needs a reason" : "no input type given");
        return false;
    }
    std::vector<FName>& Reasons = FilterReasons[size_t(InputType)];
    // A reason is held at most once per type, so one lift undoes any number of sets by it. With
    // reasons A and B set, lifting A leaves the type filtered until B is lifted too. Repeating a
    // set or a lift changes nothing and still answers true.
    const auto Found = std::find(Reasons.begin(), Reasons.end(), Reason);
    if (bFilter && Found == Reasons.end())
    {
        Reasons.push_back(Reason);
    }
    else if (!bFilter && Found != Reasons.end())
    {
        Reasons.erase(Found);
    }
    return true;
}

bool UCommonInputSubsystem::GetInputTypeFilter(ECommonInputType InputType) const
{
    return InputType != ECommonInputType::Count && !FilterReasons[size_t(InputType)].empty();
}

float UCommonInputSubsystem::ConvertAnalogToWheelDelta(float AnalogValue, float DeltaSeconds)
{
    const float Magnitude = std::abs(AnalogValue);
    // The finite checks are needed because a NaN compares false with everything and would slip
    // past the other conditions.
    if (!std::isfinite(AnalogValue) || !std::isfinite(DeltaSeconds) || DeltaSeconds <= 0.0f || Magnitude <= AnalogScrollDeadZone)
    {
        return 0.0f;
    }
    // Rescales the range from dead zone to full tilt to 0..1, so scrolling starts from zero at the
    // edge instead of jumping. A value of -0.625 held for 0.1 s gives a tilt of (0.625 - 0.25) /
    // 0.75 = 0.5, then 0.5 * 10 * 0.1 = 0.5 notches, returned as -0.5.
    const float Tilt = (std::min(Magnitude, 1.0f) - AnalogScrollDeadZone) / (1.0f - AnalogScrollDeadZone);
    return std::copysign(Tilt * AnalogScrollNotchesPerSecond * DeltaSeconds, AnalogValue);
}
