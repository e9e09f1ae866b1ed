/*
 * Wires the player's focus inputs to the focus component and runs a focus attack. The input
 * ability hands its slot effects to the component and registers tag listeners that toggle focus
 * mode or plan the first combat ability of the loadout. The attack ability waits after activation
 * for a target event, stores its target data, commits and plays its montage sequences. It ends
 * itself when one of its own player montages ends, which it learns from a listener on the avatar's
 * anim instance.
 */
#include "Abilities/DemoFocusAbilities.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "CombatFocusComponent.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UDemoFocusInputAbility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ConsumeActionSlotEffect);
    QS_PROPERTY(C, RefundActionSlotEffect);
})
QS_IMPLEMENT_CLASS(UDemoFocusAttackAbility, "Quillstone")

namespace
{

UAnimInstance* AnimOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}
} // namespace

void UDemoFocusInputAbility::OnFocusInput(UCombatFocusComponent& Focus, int32 Count)
{
    // Starting the plan resets the input, and the still-held key then sets its tag again: that is no new press.
    if (Count <= 0 || Focus.IsExecuting())
    {
        return;
    }
    const bool bWasActive = Focus.IsActive();
    Focus.ToggleFocusAbilitiesMode();
    // The toggle also switches the mode off, and it may leave it off, so targeting starts only
    // when this press really turned it on.
    if (!bWasActive && Focus.IsActive())
    {
        Focus.OnTargetingStarted();
    }
}

void UDemoFocusInputAbility::OnAbility1Input(UCombatFocusComponent& Focus, int32 Count)
{
    // The slot key plans abilities only while focus mode is on, and its release does nothing.
    if (Count <= 0 || !Focus.IsActive())
    {
        return;
    }
    std::vector<UFocusAbilityBase*> CombatAbilities;
    std::vector<UFocusAbilityBase*> FocusAbilities;
    Focus.GetCurrentLoadout(CombatAbilities, FocusAbilities);
    if (!CombatAbilities.empty())
    {
        Focus.TryPlanAbility(CombatAbilities.front());
    }
}

void UDemoFocusInputAbility::OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec)
{
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    AActor* Avatar = ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr;
    UCombatFocusComponent* Focus = Avatar ? Avatar->FindComponentByClass<UCombatFocusComponent>() : nullptr;
    // Each ability system is wired once. A second set of listeners would make a single press
    // switch focus mode on and straight off again.
    if (!AbilitySystem || !Focus || Bound[AbilitySystem])
    {
        return;
    }
    Bound[AbilitySystem] = true;
    Focus->ChargedActionSlotsAttribute = UPlayerAttributeSet::GetChargedActionSlotsAttribute();
    Focus->ConsumeActionSlotEffect = ConsumeActionSlotEffect;
    Focus->RefundActionSlotEffect = RefundActionSlotEffect;
    // The component makes its charge spec when it begins play; an avatar set later hands the effect over late.
    const UGameplayEffect* Consume = ConsumeActionSlotEffect.GetDefaultObject();
    if (Focus->HasBegunPlay() && Consume)
    {
        Focus->ConsumeActionSlotSpec = std::make_unique<FGameplayEffectSpec>(Consume, UAbilitySystemGlobals::AllocGameplayEffectContext(), 1.0f);
    }
    TWeakObjectPtr<UCombatFocusComponent> WeakFocus(Focus);
    const std::pair<FGameplayTag, void (*)(UCombatFocusComponent&, int32)> Inputs[] = {{TAG_Player_Input_Focus, &OnFocusInput},
                                                                                        {TAG_Player_Input_AbilitySlot1, &OnAbility1Input}};
    for (const auto& [Tag, Handler] : Inputs)
    {
        // The component owns the listener, and the weak pointer is tested at each call, so an
        // input that arrives after the component is gone does nothing.
        AbilitySystem->RegisterGameplayTagEvent(Tag).AddWeakLambda(Focus, [WeakFocus, Handler](FGameplayTag, int32 Count) {
            if (UCombatFocusComponent* Target = WeakFocus.Get())
            {
                Handler(*Target, Count);
            }
        });
    }
}

void UDemoFocusAttackAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    UCombatFocusAttackAbilityBase::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    // The base activation may already have ended the ability; no wait for a target may start then.
    if (!IsActive())
    {
        return;
    }
    UAbilityTask_WaitGameplayEvent* Wait = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(this, TAG_Player_Focus_Target);
    Wait->EventReceived.AddWeakLambda(this, [this](FGameplayEventData Payload) { OnTargetEvent(Payload); });
    Wait->ReadyForActivation();
}

void UDemoFocusAttackAbility::OnTargetEvent(const FGameplayEventData& Payload)
{
    // Stored first, because the sequences below and the later effects in OnHit both take their
    // target from this cache.
    SetTargetDataCache(Payload.TargetData);
    K2_CommitAbility();
    // Should another target event arrive, the earlier listener has to go before MontageEndedHandle
    // is overwritten, or it could no longer be removed.
    Unbind();
    if (UAnimInstance* Anim = AnimOf(GetAvatarActorFromActorInfo()))
    {
        BoundAnim = Anim;
        // Bound before the sequences start, so that a montage which ends very soon is still
        // noticed. The flag for an interrupted montage is ignored: an interrupted one ends the
        // ability too.
        MontageEndedHandle = Anim->OnMontageEnded.AddWeakLambda(this, [this](UAnimMontage* Montage, bool) {
            if (IsActive() && IsOwnPlayerMontage(Montage))
            {
                K2_EndAbility();
            }
        });
    }
    PlayAbilitySequences(TargetDataCache, true);
}

// Tells the attack's own player montages from others that end on the same anim instance. It looks
// through the hit, miss, death and special kill sets of each entry and compares path names, so the
// soft references need not be loaded for the test.
bool UDemoFocusAttackAbility::IsOwnPlayerMontage(const UAnimMontage* Montage) const
{
    if (!Montage)
    {
        return false;
    }
    const FString Path = Montage->GetPathName();
    for (const FFocusCombatAttackCreatureMontageSet& Sets : AttackCreatureMontageSets)
    {
        for (const FFocusCreatureMontageSet* Set : {&Sets.Hit, &Sets.Miss, &Sets.Death, &Sets.InstaKillSpecial})
        {
            for (const FFocusCreatureMontagePair& Pair : Set->FocusMontages)
            {
                if (!Pair.BramMontage.IsNull() && Pair.BramMontage.ToSoftObjectPath().ToString() == Path)
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// Applies the effects listed for the current ability level to the cached target, so it depends on
// OnTargetEvent having filled the cache.
void UDemoFocusAttackAbility::OnHit()
{
    const FFocusAbilityLevelDefinition& Level = GetLevelDefinition(GetAbilityLevel());
    for (const FFocusAbilityGameplayEffect& Effect : Level.FocusAbilityGameplayEffects)
    {
        TryApplyFocusAbilityGameplayEffectToTarget(Effect, TargetDataCache);
    }
}

// Works on the remembered anim instance and not on the avatar's present one, so the listener is
// removed from where it was added even if the avatar's mesh has changed its instance. With nothing
// bound it only clears the fields again.
void UDemoFocusAttackAbility::Unbind()
{
    if (UAnimInstance* Anim = BoundAnim.Get())
    {
        Anim->OnMontageEnded.Remove(MontageEndedHandle);
    }
    BoundAnim.Reset();
    MontageEndedHandle.Reset();
}

void UDemoFocusAttackAbility::EndAbility(bool bWasCancelled)
{
    // Covers ends that do not come from a montage, such as a cancel, after which the listener must
    // not linger on the anim instance.
    Unbind();
    UCombatFocusAttackAbilityBase::EndAbility(bWasCancelled);
}
