/*
 * Registers the mapping types' properties with the object system and resolves a mapping's player
 * settings; GetMappingName builds on GetPlayerMappableKeySettings, and IsPlayerMappable in turn on
 * that name.
 */
#include "Input/InputMappingContext.h"
#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FEnhancedActionKeyMapping, "EnhancedInput", [](auto& S) {
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, Key);
    QS_PROPERTY(S, Triggers, EPropertyFlags::Instanced);
    QS_PROPERTY(S, Modifiers, EPropertyFlags::Instanced);
    QS_PROPERTY(S, PlayerMappableKeySettings, EPropertyFlags::Instanced);
})

const UPlayerMappableKeySettings* FEnhancedActionKeyMapping::GetPlayerMappableKeySettings() const
{
    // Own settings replace the action's as a whole: if theirs is named None, the mapping is not
    // player-mappable even when the action's settings have a name.
    if (PlayerMappableKeySettings)
    {
        return PlayerMappableKeySettings;
    }
    return Action ? Action->GetPlayerMappableKeySettings() : nullptr;
}

FName FEnhancedActionKeyMapping::GetMappingName() const
{
    const UPlayerMappableKeySettings* Settings = GetPlayerMappableKeySettings();
    return Settings ? Settings->Name : NAME_None;
}

QS_IMPLEMENT_CLASS(UInputMappingContext, "EnhancedInput", [](auto& C) { QS_PROPERTY(C, Mappings); })

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey Key)
{
    // The returned reference points into Mappings, so fill in triggers and modifiers before the
    // next MapKey, which may move the elements. A repeated key is appended, not replaced.
    FEnhancedActionKeyMapping& Mapping = Mappings.emplace_back();
    Mapping.Action = Action;
    Mapping.Key = Key;
    return Mapping;
}
