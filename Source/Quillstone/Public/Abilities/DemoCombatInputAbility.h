#pragma once
// Demo content: stands in for the designers' combat-input scripts, which this build cannot run. Granted to the
// player, it follows the input tags of the tag modifiers: "Player.Input.HandToHand" toggles the hand-to-hand stance
// (and draws the fists once it is taken), "Player.Input.LightAttack" queues a plain attack and "Player.Input.Block"
// holds the guard while its tag is held. It logs each attack the player's combat component performs and each of
// its state changes.
#include "Abilities/GameplayAbility.h"

#include <map>

class UAbilitySystemComponent;
class UPlayerCombatComponent;

class UDemoCombatInputAbility : public UGameplayAbility
{
    QS_CLASS(UDemoCombatInputAbility, UGameplayAbility)
public:
    void OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) override;

    // What each input tag does with the player's combat component (Count: the tag's new count).
    static void OnHandToHandInput(UPlayerCombatComponent& Combat, int32 Count);
    static void OnLightAttackInput(UPlayerCombatComponent& Combat, int32 Count);
    static void OnBlockInput(UPlayerCombatComponent& Combat, int32 Count);

private:
    // The ability systems already followed (the avatar may be set again).
    std::map<const UAbilitySystemComponent*, bool> Bound;
};
