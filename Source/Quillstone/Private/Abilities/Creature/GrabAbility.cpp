/*
 * Lets one character seize another in a paired animation. A gameplay event names the target; once
 * both combat components pass the checks, the target's abilities are cancelled and blocked and the
 * montage pair starts. Damage notifies from the instigator's component become attacks on the
 * seized target. After the montage length the target is released, while the ability stays active
 * for a recovery time before it ends. A combat state change on a side still listened to can end it
 * earlier, and EndAbility undoes whatever is still in place.
 */
#include "Abilities/Creature/GrabAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Animation/AnimMontage.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatComponentBase.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UGrabAbility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, InstigatorMontage);
    QS_PROPERTY(C, TargetMontage);
    QS_PROPERTY(C, RecoveryTime);
})

namespace
{
// One set serves the cancel, the block and the unblock, so exactly what was blocked on the target
// is unblocked later.
FGameplayTagContainer SeizedTargetAbilities()
{
    FGameplayTagContainer Tags(TAG_Abilities);
    Tags.AddTag(TAG_Player_Focus);
    return Tags;
}
} // namespace

UGrabAbility::UGrabAbility()
{
    AbilityTags.AddTag(TAG_Abilities_Grab);
    ActivationRequiredTags.AddTag(TAG_Character_IsInCombat);
    // The event is also what brings the target: without event data TargetCharacter is null and the
    // activation ends as cancelled.
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_Grab, EGameplayAbilityTriggerSource::GameplayEvent});
}

void UGrabAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    InstigatorCharacter = Cast<AQuillstoneCharacterBase>(GetAvatarActorFromActorInfo());
    TargetCharacter = TriggerEventData ? Cast<AQuillstoneCharacterBase>(TriggerEventData->Target.Get()) : nullptr;
    AQuillstoneCharacterBase* Target = TargetCharacter.Get();
    AQuillstoneCharacterBase* Instigator = InstigatorCharacter.Get();
    const UAbilitySystemComponent* TargetAbilities = Target ? Target->GetAbilitySystemComponent() : nullptr;
    SynchronisedAnimationComponent = Target ? Target->FindComponentByClass<USynchronisedAnimationComponent>() : nullptr;
    InstigatorCombat = Instigator ? Instigator->FindComponentByClass<UCombatComponentBase>() : nullptr;
    TargetCombat = Target ? Target->FindComponentByClass<UCombatComponentBase>() : nullptr;
    // The instigator must not be in a synchronised state already and must be able to enter one. A
    // target without an ability system passes the death test, because there is no tag to find on
    // it.
    const bool bReady = Target && !(TargetAbilities && TargetAbilities->HasMatchingGameplayTag(TAG_Character_State_Dead)) &&
                        SynchronisedAnimationComponent.IsValid() && Instigator && InstigatorCombat.IsValid() &&
                        InstigatorCombat->GetCurrentState() != ECombatState::Synchronised && InstigatorCombat->CanEnterState(ECombatState::Synchronised) &&
                        TargetCombat.IsValid();
    // CommitAbility comes last in the condition, so a grab that fails the checks is never
    // committed.
    if (!bReady || !CommitAbility(Handle, ActorInfo))
    {
        EndAbility(true);
        return;
    }
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    if (UAbilitySystemComponent* Abilities = Target->GetAbilitySystemComponent())
    {
        // The cancel stops what the target is doing now; the block that follows keeps it from
        // starting such abilities again during the grab.
        const FGameplayTagContainer Tags = SeizedTargetAbilities();
        Abilities->CancelAbilities(&Tags);
    }
    SetTargetAbilitiesBlocked(true);
    // Bound before the pair starts, so that a pair that ends at once (nothing to play) releases the target's binding.
    InstigatorStateHandle = InstigatorCombat->Events.OnCombatStateChangedNative.AddUObject(this, &UGrabAbility::OnCombatStateChanged);
    TargetStateHandle = TargetCombat->Events.OnCombatStateChangedNative.AddUObject(this, &UGrabAbility::OnCombatStateChanged);
    // Unlike the target's state binding, this one lasts through the recovery time, until
    // EndAbility removes it.
    DamageHandle = InstigatorCombat->Events.OnDamageNotify.AddWeakLambda(this, [this](UCombatComponentBase* Combat, UAnimSequenceBase*, UCombatAction* Action) {
        ApplyDamage(Combat, Action);
    });
    PlayAttack();
}

// bTargetBlocked pairs each block with one unblock. Activation sets it, ReleaseTarget clears it,
// and the second call with false from EndAbility then finds no change and returns, so a block that
// something else put on the target is not lifted by mistake.
void UGrabAbility::SetTargetAbilitiesBlocked(bool bBlocked)
{
    UAbilitySystemComponent* Abilities = TargetCharacter.IsValid() ? TargetCharacter->GetAbilitySystemComponent() : nullptr;
    if (!Abilities || bBlocked == bTargetBlocked)
    {
        return;
    }
    bTargetBlocked = bBlocked;
    if (bBlocked)
    {
        Abilities->BlockAbilitiesWithTags(SeizedTargetAbilities());
    }
    else
    {
        Abilities->UnBlockAbilitiesWithTags(SeizedTargetAbilities());
    }
}

void UGrabAbility::PlayAttack()
{
    USynchronisedAnimationComponent* Sync = SynchronisedAnimationComponent.Get();
    // With no pair to play the grab goes straight to the release, which still runs the recovery
    // delay and so ends the ability.
    if (!Sync || !InstigatorCharacter.IsValid())
    {
        ReleaseTarget();
        return;
    }
    // The component's owner (the seized target) plays the target's montage, the grabbing creature its own.
    const float Length = Sync->Play(InstigatorCharacter.Get(), TargetMontage, InstigatorMontage, ESynchronisedAnimationRotationMode::FacingEachother);
    UAbilityTask_WaitDelay* Wait = UAbilityTask_WaitDelay::WaitDelay(this, Length);
    Wait->OnFinish.AddUObject(this, &UGrabAbility::ReleaseTarget);
    Wait->ReadyForActivation();
}

void UGrabAbility::ApplyDamage(UCombatComponentBase* CombatComponent, UCombatAction* AttackAction)
{
    UCombatComponentBase* Instigator = InstigatorCombat.Get();
    UCombatComponentBase* Target = TargetCombat.Get();
    // The notify counts only when it comes from the instigator's own component and the ability is
    // still running.
    if (!IsActive() || !CombatComponent || CombatComponent != Instigator || !Target)
    {
        return;
    }
    FAttackData Attack;
    // A notify that carries no action falls back on the attack the instigator is performing at
    // this moment.
    Attack.Action = AttackAction ? AttackAction : Instigator->CurrentAttack.Action;
    Attack.Instigator = Instigator;
    Attack.Target = Target;
    // The seized target's answer: the default action, aimed back at the instigator (the damage needs both sides).
    FAttackData Response;
    Response.Action = Instigator->GetConfig() ? Instigator->GetConfig()->NoneAction : nullptr;
    Response.Instigator = Target;
    Response.Target = Instigator;
    Instigator->BP_ApplyAttackDamage(Attack, Response, nullptr, nullptr);
}

void UGrabAbility::ReleaseTarget()
{
    // The montage delay can finish after a state change has already ended the ability; no recovery
    // may start then.
    if (!IsActive())
    {
        return;
    }
    if (USynchronisedAnimationComponent* Sync = SynchronisedAnimationComponent.Get())
    {
        Sync->bTargetReleased = true;
    }
    SetTargetAbilitiesBlocked(false);
    // From here on the freed target may change state as it likes without cutting the recovery
    // short. The instigator's binding stays, so a change on its side still ends the ability.
    UnbindCombat(TargetCombat.Get(), TargetStateHandle);
    UAbilityTask_WaitDelay* Wait = UAbilityTask_WaitDelay::WaitDelay(this, RecoveryTime);
    Wait->OnFinish.AddUObject(this, &UGrabAbility::End);
    Wait->ReadyForActivation();
}

void UGrabAbility::OnCombatStateChanged(ECombatState NewState)
{
    // Idle and Synchronised are let through as part of a normal grab; a change to another state,
    // on either bound component, ends the ability at once.
    if (NewState != ECombatState::Idle && NewState != ECombatState::Synchronised)
    {
        End();
    }
}

void UGrabAbility::UnbindCombat(UCombatComponentBase* Combat, FDelegateHandle& Handle)
{
    if (Combat)
    {
        Combat->Events.OnCombatStateChangedNative.Remove(Handle);
    }
    // Cleared even when the component is gone, so that a second call, as EndAbility makes after
    // ReleaseTarget, has no old handle to remove.
    Handle = FDelegateHandle();
}

void UGrabAbility::End() { EndAbility(false); }

// Also runs when activation is refused, before anything was bound or blocked, so each step has to
// cope with null components and empty handles.
void UGrabAbility::EndAbility(bool bWasCancelled)
{
    UnbindCombat(InstigatorCombat.Get(), InstigatorStateHandle);
    UnbindCombat(TargetCombat.Get(), TargetStateHandle);
    if (UCombatComponentBase* Combat = InstigatorCombat.Get())
    {
        Combat->Events.OnDamageNotify.Remove(DamageHandle);
    }
    DamageHandle = FDelegateHandle();
    // An early end (a state change, a cancel) lets the target go as well.
    SetTargetAbilitiesBlocked(false);
    if (auto* NPC = Cast<UNPCCombatComponent>(InstigatorCombat.Get()))
    {
        // Back to its idle behaviour, with no attack of its own left; a state another cause brought (a hit
        // reaction that ended the grab) stays.
        NPC->CurrentAttack = FAttackData();
        if (NPC->CurrentState == ECombatState::Synchronised)
        {
            // The state listeners were removed above, so this change does not call back into the
            // ending ability.
            NPC->SetCurrentState(ECombatState::Idle);
        }
    }
    Super::EndAbility(bWasCancelled);
}
