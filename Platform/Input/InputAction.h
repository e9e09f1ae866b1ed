#pragma once
// An input action: what the player does (move, look, interact), independent of the keys that do it.
// Content document: { "Class": "InputAction", "ValueType": "Axis2D", "Triggers": [{"Class": "InputTriggerDown"}],
//                     "Modifiers": [{"Class": "InputModifierDeadZone", "LowerThreshold": 0.2}] }
#include "Content/DataAsset.h"
#include "Input/InputActionValue.h"

class UInputModifier;
class UInputTrigger;

class UInputAction : public UDataAsset
{
    QS_CLASS(UInputAction, UDataAsset)
public:
    EInputActionValueType ValueType = EInputActionValueType::Boolean;
    // Processed while the game is paused too.
    bool bTriggerWhenPaused = false;
    // Applied to the action's combined value, after the mappings' own; each player works on copies.
    std::vector<UInputTrigger*> Triggers;
    std::vector<UInputModifier*> Modifiers;
};
