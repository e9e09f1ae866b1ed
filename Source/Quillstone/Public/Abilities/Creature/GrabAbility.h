#pragma once
// A creature's grab: it seizes its target (the player) with a paired animation, deals damage at the animation's
// damage moments, releases the target and recovers. A combat state change of either side other than idle or
// synchronised ends it early. While seized the target's "Abilities" and "Player.Focus" abilities stay blocked; every
// way out of the ability releases that block.
#include "Abilities/GameplayAbility.h"
#include "VantrelCombatTypes.h"

class AQuillstoneCharacterBase;
class UAbilityTask_WaitDelay;
class UAnimMontage;
class UCombatAction;
class UCombatComponentBase;
class USynchronisedAnimationComponent;

class UGrabAbility : public UGameplayAbility
{
    QS_CLASS(UGrabAbility, UGameplayAbility)
public:
    UGrabAbility();

    UAnimMontage* InstigatorMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;
    // Seconds the creature recovers after letting go.
    float RecoveryTime = 2.0f;
    TWeakObjectPtr<AQuillstoneCharacterBase> TargetCharacter;
    TWeakObjectPtr<AQuillstoneCharacterBase> InstigatorCharacter;
    TWeakObjectPtr<UCombatComponentBase> InstigatorCombat;
    TWeakObjectPtr<UCombatComponentBase> TargetCombat;
    TWeakObjectPtr<USynchronisedAnimationComponent> SynchronisedAnimationComponent;

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    void OnCombatStateChanged(ECombatState NewState);
    // A damage moment of the paired animation (the instigator combat component's damage notifies, bound from the
    // pair's start to the end; only InstigatorCombat's count, while both sides exist).
    virtual void ApplyDamage(UCombatComponentBase* CombatComponent, UCombatAction* AttackAction);
    void PlayAttack();
    void ReleaseTarget();
    void End();

private:
    void SetTargetAbilitiesBlocked(bool bBlocked);
    void UnbindCombat(UCombatComponentBase* Combat, FDelegateHandle& Handle);

    bool bTargetBlocked = false;
    FDelegateHandle InstigatorStateHandle;
    FDelegateHandle TargetStateHandle;
    FDelegateHandle DamageHandle;
};
