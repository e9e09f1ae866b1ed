#pragma once
// Kills a humanoid enemy with a paired animation when the player shadowsteps into an execution: triggered by the
// gameplay event "Abilities.ShadowstepExecution" whose target is the victim; lives as long as the pair plays.
#include "Abilities/GameplayAbility.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AHumanoidCharacter;
class AQuillstoneCharacterBase;
class UAnimMontage;
class UCombatComponentBase;
class UNiagaraComponent;
class USynchronisedAnimationComponent;

class UShadowstepExecutionAbility : public UGameplayAbility
{
    QS_CLASS(UShadowstepExecutionAbility, UGameplayAbility)
public:
    UShadowstepExecutionAbility();
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    // The victim lives, the avatar has its paired animation and a combat component that may enter Synchronised.
    bool CanExecute() const;
    // Ends the ability (cancelled) when the pair is over.
    void OnAnimationEnded();
    // Forgets and destroys a finished effect; the ability ends with the last one.
    void OnNiagaraSystemFinished(UNiagaraComponent* System);

    UAnimMontage* InstigatorMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;

private:
    TWeakObjectPtr<AQuillstoneCharacterBase> Avatar;
    TWeakObjectPtr<AHumanoidCharacter> Target;
    TWeakObjectPtr<USynchronisedAnimationComponent> SynchronisedAnimation;
    TWeakObjectPtr<UCombatComponentBase> AvatarCombat;
    std::vector<UNiagaraComponent*> NiagaraSystems;
};
