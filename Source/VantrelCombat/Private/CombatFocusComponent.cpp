#include "CombatFocusComponent.h"
#include "FocusAbilityBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatFocusComponent, "VantrelCombat")

// Focus mode is the activation state, so the component starts inactive.
UCombatFocusComponent::UCombatFocusComponent() { bAutoActivate = false; }

void UCombatFocusComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
}

void UCombatFocusComponent::EndPlay(EEndPlayReason Reason)
{
    UActorComponent::EndPlay(Reason);
}

AActor* UCombatFocusComponent::GetTargetedActor() const
{
    return FocusTarget.IsValid() ? FocusTarget.Get() : GetOwner();
}

void UCombatFocusComponent::SwitchTargetedFocusActor(AActor* Actor) {}
void UCombatFocusComponent::OnCombatLockTargetChanged(UCombatComponentBase* InTarget) {}
void UCombatFocusComponent::SetTargetInFront() {}
void UCombatFocusComponent::SwitchOpenWorldTarget(ETargetChangeDirection TargetChangeDirection) {}
void UCombatFocusComponent::GetCurrentLoadout(std::vector<UFocusAbilityBase*>& OutCombatAbilities, std::vector<UFocusAbilityBase*>& OutFocusAbilities) const {}
void UCombatFocusComponent::ReduceCooldownsByValue(const float ReductionValueInSeconds) {}

void UCombatFocusComponent::ReduceCooldownsByTypeFraction(const std::map<EFocusAbilityType, float>& FractionByType)
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        const auto Found = Ability ? FractionByType.find(Ability->GetFocusAbilityType()) : FractionByType.end();
        if (Found != FractionByType.end())
        {
            Ability->ReduceCooldown(GetOwner(), Found->second, true);
        }
    }
}

void UCombatFocusComponent::ResetCooldowns()
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        if (Ability)
        {
            Ability->RemoveCooldown(GetOwner());
        }
    }
}

void UCombatFocusComponent::SetSlotsChargedOverride(float InSlots) {}
void UCombatFocusComponent::ResetSlotsChargedOverride() {}
void UCombatFocusComponent::ExecutePlan() {}
void UCombatFocusComponent::ExecuteInstantAbility(UFocusAbilityBase* Ability) {}
void UCombatFocusComponent::ExecuteFinisherAbility(TSubclassOf<UFinisherAbilityBase> FinisherAbility, AActor* TargetActor) {}
void UCombatFocusComponent::OnAbilityHitCanceled() {}
