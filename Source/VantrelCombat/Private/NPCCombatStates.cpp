// The NPC's answers to the base's state queries: when it may attack, which states it may enter, when it may defend,
// whether it has the stamina to fight on, its turn rate, and the end of an attack on its way back to Idle.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "CharacterBaseAttributeSet.h"
#include "Data/EnemyConfig.h"
#include "NPCCombatComponent.h"
#include "NPCDefenseController.h"
#include "OstraAIStub.h"
#include "OstraCharacterMovement.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"

namespace
{
// A missing ability system counts as not having the tag, so the checks below that refuse on a tag
// simply don't apply to such an NPC.
bool NpcOwnerHas(const UCombatComponentBase& Component, const FGameplayTag& Tag)
{
    const UAbilitySystemComponent* Abilities = Component.GetAbilitySystemComponent();
    return Abilities && Abilities->HasMatchingGameplayTag(Tag);
}
} // namespace

bool UNPCCombatComponent::CanPerformAttack(bool bEarlyTest) const
{
    const UCombatComponentBase* Target = GetTargetedEnemy();
    if (!Target)
    {
        return false;
    }
    // A pending counter lifts two refusals: the fatigue check and the dodge and block checks. The
    // dash and target checks further down still apply to it.
    const bool bCounterPending = CounterLatches.PendingCounterKind != ECounterAttackType::None;
    if (NpcOwnerHas(*this, TAG_Character_State_Fatigued) && !bCounterPending)
    {
        return false;
    }
    // Wanting to dodge or block only stops an opening attack. Once a combo is running, its next
    // blow is not held back here.
    if (!IsDuringCombo() && !bCounterPending)
    {
        if (DefenseController && DefenseController->bWantsDodge)
        {
            return false;
        }
        if (bDodgePending && WantsToBlock())
        {
            return false;
        }
    }
    if (bDodgePending && CurrentState == ECombatState::Dashing)
    {
        return false;
    }
    if (Target->GetWindows().bUntargetable || !Target->IsAlive())
    {
        return false;
    }
    return Super::CanPerformAttack(bEarlyTest);
}

bool UNPCCombatComponent::CanEnterState(ECombatState State) const
{
    const ECombatState From = CurrentState;
    if (State == ECombatState::Startup)
    {
        // A blow that is starting or landing can't be restarted. Startup from Recovery is not
        // refused here and goes on to the base's rules.
        if (From == ECombatState::Startup || From == ECombatState::Active)
        {
            return false;
        }
        // An NPC holds its guard while it fights: the guard never keeps it from striking.
        if (From == ECombatState::Blocking)
        {
            return true;
        }
    }
    // Guard goes up from Idle only, so even Blocking to Blocking is refused. From Idle the base
    // still decides.
    if (State == ECombatState::Blocking && From != ECombatState::Idle)
    {
        return false;
    }
    // Leaving a synchronised state for Recovery is granted without asking the base.
    if (State == ECombatState::Recovery && From == ECombatState::Synchronised)
    {
        return true;
    }
    return Super::CanEnterState(State);
}

bool UNPCCombatComponent::CanDefend() const
{
    if (NpcOwnerHas(*this, TAG_Combat_DisableReactionsDuringAttacks) && IsDuringCombo())
    {
        return false;
    }
    if (!GetMainWeapon())
    {
        return false;
    }
    return Super::CanDefend();
}

bool UNPCCombatComponent::HasSufficientStamina() const
{
    // This must come before the early returns below, which would otherwise report enough stamina
    // for an NPC that has lost it all.
    if (HasLostAllStamina())
    {
        return false;
    }
    const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Abilities)
    {
        return true;
    }
    // Permanent damage shrinks the pool that the ratio is measured against. With a maximum of 100,
    // permanent damage of 20 and stamina of 30, the result is 30 / 80 = 0.375, which passes a
    // required 0.35; against the full 100 it would fail.
    const float Usable = Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxStaminaAttribute()) -
                         Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetPermanentStaminaDamageAttribute());
    // Keeps the division below from a zero or negative divisor.
    if (Usable <= 0.0f)
    {
        return true;
    }
    // Without a config the threshold is 0, so any stamina from zero up is enough.
    const float Ratio = EnemyConfig ? EnemyConfig->SufficientStaminaRatio : 0.0f;
    return Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute()) / Usable >= Ratio;
}

bool UNPCCombatComponent::IsInCombat() const
{
    const UOstraAIStub* Stub = GetAIStub();
    return Stub && Stub->IsInCombat();
}

void UNPCCombatComponent::SetInCombat(bool bInCombat, APawn*) { bInCombatByAI = bInCombat; }

float UNPCCombatComponent::GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const
{
    // The movement has no special mode yet that would keep the profile's rate.
    const UAnimInstance* Anim = Movement ? Movement->CachedAnimInstance : nullptr;
    // The curve must be exactly 1. While it is still blending, say at 0.98, the base's rate is
    // used.
    if (EnemyConfig && Anim && Anim->GetCurveValue(TurnInPlaceWeightCurve) == 1.0f)
    {
        return EnemyConfig->MetricsScalingSettings.TurnInPlacePlayrate;
    }
    return Super::GetTurnInPlacePlayRate(Movement);
}

void UNPCCombatComponent::OnStateLeft(ECombatState PreviousState)
{
    Super::OnStateLeft(PreviousState);
    // Startup is not in the list, so an attack dropped from Startup straight to Idle broadcasts
    // nothing. Recovery into another Startup is silent too, because CurrentState is then not Idle.
    const bool bFromAttack = PreviousState == ECombatState::Active || PreviousState == ECombatState::Recovery ||
                             PreviousState == ECombatState::ParryRecovery || PreviousState == ECombatState::BlockRecovery;
    if (bFromAttack && CurrentState == ECombatState::Idle)
    {
        Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
        Events.OnAttackEnded.Broadcast(CurrentAttack);
    }
}
