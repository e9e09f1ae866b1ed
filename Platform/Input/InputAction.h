#pragma once
// An input action: what the player does (move, look, interact), independent of the keys that do it.
// Content document: { "Class": "InputAction", "ValueType": "Axis2D", "Triggers": [{"Class": "InputTriggerDown"}],
//                     "Modifiers": [{"Class": "InputModifierDeadZone", "LowerThreshold": 0.2}] }
#include "Content/DataAsset.h"
#include "Core/Text.h"
#include "Input/InputActionValue.h"

class UInputModifier;
class UInputTrigger;
class UPlayerMappableKeySettings;

class UInputAction : public UDataAsset
{
    QS_CLASS(UInputAction, UDataAsset)
public:
    EInputActionValueType ValueType = EInputActionValueType::Boolean;
    // Processed while the game is paused too.
    bool bTriggerWhenPaused = false;
    // Its keys are not seen by the mappings of lower-priority contexts.
    bool bConsumeInput = true;
    // Applied to the action's combined value, after the mappings' own; each player works on copies.
    std::vector<UInputTrigger*> Triggers;
    std::vector<UInputModifier*> Modifiers;
    // What the action is for, as prompts show it.
    FText ActionDescription;
    // Makes the action's mappings mappable by the player (PlayerMappableKeySettings.h); null for none.
    UPlayerMappableKeySettings* PlayerMappableKeySettings = nullptr;
    const UPlayerMappableKeySettings* GetPlayerMappableKeySettings() const { return PlayerMappableKeySettings; }
};
