/*
 * Answers navigation queries from two editable key tables, three on/off flags and two stick
 * thresholds. The constructor fills the tables; each query only reads them and returns a direction
 * or action, leaving the caller to move the focus. No state is kept between calls, so a held key
 * or stick gives the same answer each time it is asked about.
 */
#include "UI/NavigationConfig.h"

#include <cmath>


FNavigationConfig::FNavigationConfig()
{
    KeyEventRules = {
        {EKeys::Left, EUINavigation::Left},
        {EKeys::Right, EUINavigation::Right},
        {EKeys::Up, EUINavigation::Up},
        {EKeys::Down, EUINavigation::Down},
        {EKeys::Gamepad_DPad_Left, EUINavigation::Left},
        {EKeys::Gamepad_DPad_Right, EUINavigation::Right},
        {EKeys::Gamepad_DPad_Up, EUINavigation::Up},
        {EKeys::Gamepad_DPad_Down, EUINavigation::Down},
        {EKeys::Gamepad_LeftStick_Left, EUINavigation::Left},
        {EKeys::Gamepad_LeftStick_Right, EUINavigation::Right},
        {EKeys::Gamepad_LeftStick_Up, EUINavigation::Up},
        {EKeys::Gamepad_LeftStick_Down, EUINavigation::Down},
    };
    KeyActionRules = {
        {EKeys::Enter, EUINavigationAction::Accept},
        {EKeys::SpaceBar, EUINavigationAction::Accept},
        {EKeys::Gamepad_FaceButton_Bottom, EUINavigationAction::Accept},
        {EKeys::Escape, EUINavigationAction::Back},
        {EKeys::Gamepad_FaceButton_Right, EUINavigationAction::Back},
    };
}

std::optional<EUINavigation> FNavigationConfig::GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const
{
    if (bKeyNavigation)
    {
        // The table is searched before the Tab rule, so an entry added for Tab wins over it while
        // bKeyNavigation is on. With that flag off, Tab still navigates if bTabNavigation is on.
        if (const auto It = KeyEventRules.find(InKeyEvent.GetKey()); It != KeyEventRules.end())
        {
            return It->second;
        }
    }
    if (bTabNavigation && InKeyEvent.GetKey() == EKeys::Tab)
    {
        return InKeyEvent.IsShiftDown() ? EUINavigation::Previous : EUINavigation::Next;
    }
    return std::nullopt;
}

EUINavigationAction FNavigationConfig::GetNavigationActionForKey(const FKey& InKey) const
{
    // No flag is consulted here: accept and back keys keep working with all navigation switched
    // off.
    const auto It = KeyActionRules.find(InKey);
    return It == KeyActionRules.end() ? EUINavigationAction::Num : It->second;
}

std::optional<EUINavigation> FNavigationConfig::GetNavigationDirectionFromAnalog(const FAnalogInputEvent& InAnalogEvent) const
{
    if (!bAnalogNavigation)
    {
        return std::nullopt;
    }
    const float Value = InAnalogEvent.GetAnalogValue();
    // The threshold itself counts: at 0.5, a value of 0.5 gives Right, -0.7 gives Left and 0.3
    // gives nothing. The sign is looked at only after the size has passed.
    if (InAnalogEvent.GetKey() == EKeys::Gamepad_LeftX && std::abs(Value) >= AnalogNavigationHorizontalThreshold)
    {
        return Value > 0.0f ? EUINavigation::Right : EUINavigation::Left;
    }
    if (InAnalogEvent.GetKey() == EKeys::Gamepad_LeftY && std::abs(Value) >= AnalogNavigationVerticalThreshold)
    {
        return Value > 0.0f ? EUINavigation::Up : EUINavigation::Down;
    }
    return std::nullopt;
}
