/*
 * Executes a humanoid target with a paired animation, started by a gameplay event that carries the
 * target. Activation gathers the components it needs and lets CanExecute judge them before
 * anything is played. The length returned for the pair then sets a delay that ends the ability.
 * Tags restrict it to vampires who are neither in combat nor in focus.
 */
#include "Abilities/Shadowstep/ShadowstepExecutionAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Animation/AnimMontage.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Characters/HumanoidCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Controller.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UShadowstepExecutionAbility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, InstigatorMontage);
    QS_PROPERTY(C, TargetMontage);
})

UShadowstepExecutionAbility::UShadowstepExecutionAbility()
{
    ActivationRequiredTags.AddTag(TAG_Player_IsVampire);
    ActivationBlockedTags.AddTag(TAG_Character_IsInCombat);
    ActivationBlockedTags.AddTag(TAG_Character_State_Focus);
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_ShadowstepExecution, EGameplayAbilityTriggerSource::GameplayEvent});
}

void UShadowstepExecutionAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                                  const FGameplayEventData* TriggerEventData)
{
    UGameplayAbility::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    AActor* AvatarActor = GetAvatarActorFromActorInfo();
    Avatar = Cast<AQuillstoneCharacterBase>(AvatarActor);
    // A missing event or a target of another class leaves this null, and CanExecute then refuses.
    Target = TriggerEventData ? Cast<AHumanoidCharacter>(TriggerEventData->Target.Get()) : nullptr;
    SynchronisedAnimation = AvatarActor ? AvatarActor->FindComponentByClass<USynchronisedAnimationComponent>() : nullptr;
    AvatarCombat = AvatarActor ? AvatarActor->FindComponentByClass<UCombatComponentBase>() : nullptr;
    if (!CanExecute())
    {
        EndAbility(true);
        return;
    }
    AHumanoidCharacter* Victim = Target.Get();
    // CanExecute has shown that the victim and this component exist, and the component was found
    // on AvatarActor, so that is non-null too. Avatar can still be null if the actor is of another
    // class, which the timer below allows for.
    const float Length = SynchronisedAnimation->Play(Victim, InstigatorMontage, TargetMontage, ESynchronisedAnimationRotationMode::Free);
    if (UWorld* World = AvatarActor->GetWorld())
    {
        // The control rotation turns towards the victim once the pair has placed both.
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
            // Looked up again because either character may be gone by the next tick.
            AQuillstoneCharacterBase* Self = Avatar.Get();
            const AHumanoidCharacter* Other = Target.Get();
            if (AController* Controller = Self && Other ? Self->GetController() : nullptr)
            {
                Controller->SetControlRotation((Other->GetActorLocation() - Self->GetActorLocation()).Rotation());
            }
        }));
    }
    UAbilityTask_WaitDelay* Wait = UAbilityTask_WaitDelay::WaitDelay(this, Length);
    Wait->OnFinish.AddUObject(this, &UShadowstepExecutionAbility::OnAnimationEnded);
    Wait->ReadyForActivation();
    if (auto* VictimCombat = Victim->FindComponentByClass<UCombatComponentBase>())
    {
        // Called at the start and not when the delay runs out, so ending the ability early does
        // not spare the victim.
        VictimCombat->Kill();
    }
}

bool UShadowstepExecutionAbility::CanExecute() const
{
    const AHumanoidCharacter* Victim = Target.Get();
    const UCombatComponentBase* Combat = AvatarCombat.Get();
    if (!Victim || !SynchronisedAnimation.IsValid() || !Combat || Combat->GetCurrentState() == ECombatState::Synchronised ||
        !Combat->CanEnterState(ECombatState::Synchronised))
    {
        return false;
    }
    const auto* VictimCombat = Victim->FindComponentByClass<UCombatComponentBase>();
    // A victim without a combat component is accepted and gets the animation without the Kill
    // call; one that has the component must be alive.
    return !VictimCombat || VictimCombat->IsAlive();
}

void UShadowstepExecutionAbility::OnAnimationEnded() { EndAbility(true); }

void UShadowstepExecutionAbility::OnNiagaraSystemFinished(UNiagaraComponent* System)
{
    const auto Found = std::find(NiagaraSystems.begin(), NiagaraSystems.end(), System);
    if (Found == NiagaraSystems.end())
    {
        return;
    }
    // Erased before it is destroyed, so a repeated notice for the same component finds nothing and
    // returns. With two tracked systems, the first finish leaves the ability running and the
    // second ends it.
    NiagaraSystems.erase(Found);
    System->DestroyComponent();
    if (NiagaraSystems.empty())
    {
        EndAbility(true);
    }
}
