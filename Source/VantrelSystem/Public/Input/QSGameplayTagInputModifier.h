#pragma once
// An input modifier that turns an input held past a threshold into loose gameplay tags and gameplay events on
// the player, so that abilities can react to held input. It leaves the value as it is.
#include "Input/InputModifiers.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;

class UQSGameplayTagInputModifier : public UInputModifier
{
    QS_CLASS(UQSGameplayTagInputModifier, UInputModifier)
public:
    FInputActionValue ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float DeltaTime) override;

    // Held while the value's magnitude is above Threshold: each tag gets one event and one count more; released,
    // one event and one count less. Nothing changes while the player carries "Player.Input.Disabled".
    void ApplyInputTags(UAbilitySystemComponent& AbilitySystem, const FInputActionValue& Value);
    // Takes back the counts this modifier added.
    void ClearInputTags(UAbilitySystemComponent& AbilitySystem);

    FGameplayTagContainer GameplayTags;
    float Threshold = 0.0f;
    // The tags are added by this modifier now.
    bool bTagsApplied = false;
};
