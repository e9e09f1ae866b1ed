#pragma once
// Demo content: stand in for the designers' focus-input and focus-ability scripts, which this build cannot run.
// UDemoFocusInputAbility, granted to the player, follows the input tags of the focus and first-ability actions'
// tag modifiers: "Player.Input.Focus" enters focus mode and starts targeting, and pressed again leaves it (which
// executes the plan); "Player.Input.AbilitySlot1" plans the first combat ability of the current loadout. It also
// gives the combat focus component the designer data the player's blueprint would (the charged-slot attribute and
// the charge cost effect). UDemoFocusAttackAbility plays a combat attack focus ability's graph: on the plan's
// target event it keeps the targets, commits and plays its sequences; the hit notify of its player montage strikes
// through OnHit; the end of that montage ends it.
#include "Abilities/GameplayAbility.h"
#include "FocusAbilities/CombatFocusAttackAbility.h"

#include <map>

class UAbilitySystemComponent;
class UAnimInstance;
class UAnimMontage;
class UCombatFocusComponent;
class UGameplayEffect;

class UDemoFocusInputAbility : public UGameplayAbility
{
    QS_CLASS(UDemoFocusInputAbility, UGameplayAbility)
public:
    void OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec) override;

    // What each input tag does with the player's focus component (Count: the tag's new count).
    static void OnFocusInput(UCombatFocusComponent& Focus, int32 Count);
    static void OnAbility1Input(UCombatFocusComponent& Focus, int32 Count);

    // The designer data handed to the focus component.
    TSubclassOf<UGameplayEffect> ConsumeActionSlotEffect;
    TSubclassOf<UGameplayEffect> RefundActionSlotEffect;

private:
    // The ability systems already followed (the avatar may be set again).
    std::map<const UAbilitySystemComponent*, bool> Bound;
};

class UDemoFocusAttackAbility : public UCombatFocusAttackAbilityBase
{
    QS_CLASS(UDemoFocusAttackAbility, UCombatFocusAttackAbilityBase)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;
    // Each effect of the current level goes to the cached targets.
    void OnHit() override;

private:
    void OnTargetEvent(const FGameplayEventData& Payload);
    // Whether the montage is one of the ability's player montages.
    bool IsOwnPlayerMontage(const UAnimMontage* Montage) const;
    void Unbind();

    TWeakObjectPtr<UAnimInstance> BoundAnim;
    FDelegateHandle MontageEndedHandle;
};
