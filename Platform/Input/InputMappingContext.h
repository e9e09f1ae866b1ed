#pragma once
// A mapping context: a set of keys mapped to input actions, applied to a player with a priority.
// Content document: { "Class": "InputMappingContext", "Mappings": [
//     { "Action": "/Game/Input/IA_Move", "Key": "W", "Modifiers": [{"Class": "InputModifierSwizzleAxis"}] } ] }
#include "Content/DataAsset.h"
#include "Framework/InputCoreTypes.h"

class UInputAction;
class UInputModifier;
class UInputTrigger;
class UPlayerMappableKeySettings;

struct FEnhancedActionKeyMapping
{
    QS_STRUCT(FEnhancedActionKeyMapping)
    const UInputAction* Action = nullptr;
    FKey Key;
    // Applied to this key's value before the action's own.
    std::vector<UInputTrigger*> Triggers;
    std::vector<UInputModifier*> Modifiers;
    // The mapping's own player-mappable settings, in place of its action's; null for none.
    UPlayerMappableKeySettings* PlayerMappableKeySettings = nullptr;

    // The mapping's settings, else its action's; null when it is not player-mappable.
    const UPlayerMappableKeySettings* GetPlayerMappableKeySettings() const;
    // The settings' name; None when the mapping is not player-mappable.
    FName GetMappingName() const;
    bool IsPlayerMappable() const { return !GetMappingName().IsNone(); }
};

class UInputMappingContext : public UDataAsset
{
    QS_CLASS(UInputMappingContext, UDataAsset)
public:
    std::vector<FEnhancedActionKeyMapping> Mappings;
    const std::vector<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }
    FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey Key);
};
