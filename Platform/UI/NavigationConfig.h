#pragma once
// The rules that turn keys and sticks into focus navigation in menus: which key moves the focus in which direction,
// which keys accept and go back, and how far a stick must be pushed. The UI application holds one at a time
// (FSlateApplication::SetNavigationConfig, which tells the old one it is unregistered and the new one it is
// registered); a new config holds the standard rules:
//   directions  the arrow keys, the gamepad's d-pad and its left stick's four buttons; Tab moves to the next
//               widget, Shift+Tab to the previous one
//   actions     Enter, the space bar and the gamepad's bottom face button accept; Escape and its right face button
//               go back
//   analog      the left stick's axes past 0.5 (right and up are positive)
#include "Input/InputEvents.h"
#include "UI/WidgetTypes.h"

#include <optional>
#include <unordered_map>

QS_ENUM(EUINavigationAction, uint8, Accept, Back, Num)

class FNavigationConfig
{
public:
    FNavigationConfig();
    virtual ~FNavigationConfig() = default;

    // The application made it the one it uses, or stopped using it.
    virtual void OnRegister() {}
    virtual void OnUnregister() {}

    // The direction a key press moves the focus, if any (none while key or tab navigation is off).
    std::optional<EUINavigation> GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const;
    // Accept, Back or Num (no action).
    EUINavigationAction GetNavigationActionForKey(const FKey& InKey) const;
    // The direction a stick's value points past its threshold, if any (none while analog navigation is off).
    std::optional<EUINavigation> GetNavigationDirectionFromAnalog(const FAnalogInputEvent& InAnalogEvent) const;

    bool bTabNavigation = true;
    bool bKeyNavigation = true;
    bool bAnalogNavigation = true;
    float AnalogNavigationHorizontalThreshold = 0.5f;
    float AnalogNavigationVerticalThreshold = 0.5f;
    std::unordered_map<FKey, EUINavigation> KeyEventRules;
    std::unordered_map<FKey, EUINavigationAction> KeyActionRules;
};
