#include "FocusAbilities/PassiveFocusAbilityBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "CharacterBaseAttributeSet.h"
#include "Components/CombatComponentBase.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"

QS_IMPLEMENT_CLASS(UPassiveFocusAbilityBase, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, AbilityType); })

bool UPassiveFocusAbilityBase::CanActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayTagContainer* SourceTags,
                                                  const FGameplayTagContainer* TargetTags, FGameplayTagContainer* OptionalRelevantTags) const
{
    const UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    if (!AbilitySystem)
    {
        return false;
    }
    const auto EngineCheck = [&] { return UGameplayAbility::CanActivateAbility(Handle, ActorInfo, SourceTags, TargetTags, OptionalRelevantTags); };
    switch (AbilityType)
    {
    case EFocusAbilityType::Combat: return EngineCheck();
    case EFocusAbilityType::Vampire: return AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_AllowVampireActiveAbilities) && EngineCheck();
    case EFocusAbilityType::Magic: return AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_AllowHumanActiveAbilities) && EngineCheck();
    default: return false;
    }
}

void UPassiveFocusAbilityBase::OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec)
{
    if (UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr)
    {
        AbilitySystem->TryActivateAbility(Spec.Handle, false);
    }
}

void UPassiveFocusAbilityBase::EndAbility(bool bWasCancelled) { UGameplayAbility::EndAbility(bWasCancelled); }

bool UPassiveFocusAbilityBase::CanBeActivated(AActor*, AActor*, EAbilityActivationOutcome& AbilityActivationOutcome, EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const
{
    AbilityActivationOutcome = EAbilityActivationOutcome::None;
    AbilityCostOutcomeMask = EAbilityCostOutcomeMask::None;
    return true;
}

float UPassiveFocusAbilityBase::GetCalculatedIncomingDamageOffline(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel,
                                                                   bool TrueDamage) const
{
    if (!TargetAscComponent)
    {
        return 0.0f;
    }
    for (const FFocusAbilityGameplayEffect& Entry : GetLevelDefinition(AbilityLevel).FocusAbilityGameplayEffects)
    {
        if (!Entry.GameplayEffect)
        {
            continue;
        }
        const float Damage = GetCalculatedIncomingDamageOfflineForEffect(TargetAscComponent, PlayerActor, Entry.GameplayEffect,
                                                                         Entry.AbilityBaseDamageMultiplierOverride, TrueDamage);
        if (Damage > 0.0f)
        {
            return Damage;
        }
    }
    return 0.0f;
}

float UPassiveFocusAbilityBase::GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor,
                                                                            TSubclassOf<UGameplayEffect> DamageEffectClass, float SummarizedDamageMultiplier,
                                                                            bool TrueDamage) const
{
    if (!DamageEffectClass)
    {
        return 0.0f;
    }
    const FOfflineDamageCalculationScope Offline;
    const FGameplayEffectSpecHandle Spec = UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleBasic(this, DamageEffectClass, TargetAscComponent, PlayerActor,
                                                                                                          0.0f, 0.0f, SummarizedDamageMultiplier);
    if (!Spec.IsValid() || !Spec.Data->Def)
    {
        return 0.0f;
    }
    if (!TrueDamage)
    {
        Spec.Data->SetSetByCallerMagnitude(TAG_Abilities_PreviewCalculation, 1.0f);
    }
    const FGameplayAttribute DamageAttribute = UCharacterBaseAttributeSet::GetDamageAttribute();
    float Damage = 0.0f;
    for (const FGameplayModifierInfo& Modifier : Spec.Data->Def->Modifiers)
    {
        float Magnitude = 0.0f;
        if (Modifier.Attribute == DamageAttribute && Modifier.ModifierMagnitude.AttemptCalculateMagnitude(*Spec.Data, Magnitude, false))
        {
            Damage += Magnitude;
        }
    }
    return Damage;
}
