/*
 * Gives spells their costs, multipliers, tags and side effects on top of the shared focus ability
 * flow. Activation prolongs running spells, readies the weapon, may regain a charge and counts the
 * cast; a hit adds extra damage, and the end may put the weapon mode back. Most numbers are
 * attributes of the caster's ability system, read at the moment they are needed, while resistance
 * comes from the target. Spells aimed at the caster are left out of the charge regain, the extra
 * damage and its UI line.
 */
#include "FocusAbilities/SpellAbilityBase.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatHelpers.h"
#include "Components/CombatComponentBase.h"
#include "Components/CombatComponentTags.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/Texture2D.h"
#include "Core/Random.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelCombatTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USpellAbilityBase, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AdditionalDamageEffect);
    QS_PROPERTY(C, ChargeRegainOnSpellCastEffect);
    QS_PROPERTY(C, ProlongExistingSpellsCueTag);
})

namespace SpellAbilityTags
{
// The asset tag of every spell effect, by which the running spells are found.
constexpr const FNativeGameplayTag& Spell = TAG_OstraAI_Spell;
} // namespace SpellAbilityTags

using namespace CombatHelpers;

void USpellAbilityBase::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    const float Prolong = AttributeOf(AbilitySystem, UCharDevAttributeSet::GetExistingSpellsProlongDurationMultiplierOnCastAttribute(), 0.0f);
    const AActor* Owner = AbilitySystem ? AbilitySystem->GetOwner() : nullptr;
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    // Done before the base activation, so only spells already running are prolonged and not the
    // one being cast. They are found by the Spell tag that GetTagsAppliedToEffect puts on each
    // spell's effects. A multiplier of 0 or less skips the step.
    if (const auto* Abilities = GameInstance && Prolong > 0.0f ? GameInstance->GetSubsystem<UVantrelAbilitySubsystem>() : nullptr)
    {
        Abilities->ProlongActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(FGameplayTagContainer(SpellAbilityTags::Spell)), Prolong, true, false,
                                        ProlongExistingSpellsCueTag);
    }

    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);

    AActor* Avatar = GetAvatarActorFromActorInfo();
    // Casting calls for a combat mode, so the swordfight is toggled when the component is inactive
    // or has no mode. A player already fighting in some mode is left alone.
    if (UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(Avatar); PlayerCombat && (!PlayerCombat->IsActive() || PlayerCombat->GetCombatMode() == ECombatModeType::None))
    {
        PlayerCombat->ToggleSwordfight();
    }
    if (GetTargetingType() != ECombatFocusTargetingType::Self)
    {
        if (UAbilitySystemComponent* AvatarAbilities = InterfaceAbilitySystemOf(Avatar))
        {
            const float Chance = AttributeOf(AvatarAbilities, UCharDevAttributeSet::GetChanceToRegainFocusChargeOnSpellCastAttribute(), 0.0f);
            // The regain needs both a successful roll and a configured effect; the effect is
            // applied to the caster, not to the target.
            if (Roll(Chance) && ChargeRegainOnSpellCastEffect)
            {
                AvatarAbilities->ApplyGameplayEffectToSelf(ChargeRegainOnSpellCastEffect.GetDefaultObject(), 0.0f, AvatarAbilities->MakeEffectContext());
            }
        }
    }
    // The cast is counted only where the focus service runs. The avatar is the world context, or
    // the ability itself when there is no avatar.
    if (GetFocusSubsystem())
    {
        IncrementSpellsChainCounter(Avatar ? static_cast<const UObject*>(Avatar) : this);
    }
}

void USpellAbilityBase::EndAbility(bool bWasCancelled)
{
    // Without this guard, a repeated call could toggle the swordfight a second time and undo the
    // first change.
    if (!IsActive())
    {
        return;
    }
    UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(GetAvatarActorFromActorInfo());
    // Activation may have drawn the sword for a spell on oneself. Outside combat it is toggled
    // back here; during combat, or in any mode but Sword, the mode is kept.
    if (GetTargetingType() == ECombatFocusTargetingType::Self && PlayerCombat && !PlayerCombat->IsCombatActive() &&
        PlayerCombat->GetCombatMode() == ECombatModeType::Sword)
    {
        PlayerCombat->ToggleSwordfight();
    }
    Super::EndAbility(bWasCancelled);
}

void USpellAbilityBase::HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData)
{
    Super::HandleAbilityHit(TargetData);
    if (GetTargetingType() != ECombatFocusTargetingType::Self)
    {
        // Comes after the base hit and goes to the single cached target, not to every actor in
        // TargetData.
        ApplyActiveAbilityEffect(AdditionalDamageEffect, GetTargetActor(TargetDataCache), 1, 0.0f, 1.0f);
    }
}

void USpellAbilityBase::AddExtraTargets(AActor* Instigator, AActor* Target, std::vector<AActor*>& InOutTargets) const
{
    UAbilitySystemComponent* AbilitySystem = InterfaceAbilitySystemOf(Instigator);
    const FGameplayAttribute Charges = UCharDevAttributeSet::GetSpellDoubleCastChargesAttribute();
    const float Left = AttributeOf(AbilitySystem, Charges, 0.0f);
    // A second target costs one whole charge, so a remainder such as 0.5 isn't enough. A caster
    // without an ability system has the fallback of 0 charges and leaves here, before the pointer
    // is used below.
    if (Left < 1.0f)
    {
        return;
    }
    if (AActor* Second = UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(Target, this))
    {
        InOutTargets.push_back(Second);
        // The charge is spent only once a second target has been found; with nobody nearby it is
        // kept for a later cast.
        AbilitySystem->SetNumericAttributeBase(Charges, Left - 1.0f);
    }
}

bool USpellAbilityBase::IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                                const UFocusAbilitiesSubsystem* Subsystem) const
{
    const AActor* Owner = InstigatorAsc ? InstigatorAsc->GetOwner() : nullptr;
    const auto* Combat = Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr;
    // A forced fistfight rules out spells altogether, before any tag rules are consulted.
    if (Combat && Combat->IsInForcedFistfight())
    {
        return false;
    }
    return Super::IsNotBlockedByUsageTags(InstigatorAsc, TargetAsc, Subsystem);
}

void USpellAbilityBase::PlayAbilitySequences(const FGameplayAbilityTargetDataHandle& TargetData, bool)
{
    AActor* Target = GetTargetActor(TargetData);
    if (!Target)
    {
        return;
    }
    bool bFirst = false;
    bool bPlayTargetMontageOnEvent = false;
    EFocusAttackSequenceType SequenceType = EFocusAttackSequenceType::Hit;
    // The montage pair is fetched only to see whether it has this montage; the other results are
    // dropped. Without one, no sequence is played for the target.
    if (!GetMontagePairForTarget(Target, true, bFirst, bPlayTargetMontageOnEvent, SequenceType).AssignedBramMontage.IsNull())
    {
        Super::PlayAbilitySequences(TargetData, true);
    }
}

void USpellAbilityBase::CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator,
                                             AActor* TargetActor, int32 Level) const
{
    Super::CollectEffectsUIData(OutEffectsData, OutEffectsNotAppliedData, Instigator, TargetActor, Level);
    if (GetTargetingType() == ECombatFocusTargetingType::Self)
    {
        return;
    }
    const float Chance = AttributeOf(InterfaceAbilitySystemOf(Instigator), UCharDevAttributeSet::GetSpellAdditionalDamageChanceAttribute(), 0.0f);
    // The line about additional damage appears only when the caster has some chance of it, so a
    // chance of 0 leaves no empty promise in the UI.
    if (Chance > 0.0f)
    {
        OutEffectsData.push_back({GetAdditionalDamageText(Chance), true});
    }
}

float USpellAbilityBase::GetAbilityRange(const UObject* WorldContextObject) const
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UFocusAbilitiesSubsystem* Subsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    // No subsystem means a range of 0, whereas a subsystem without a config falls back to the
    // range in the config class's defaults.
    if (!Subsystem)
    {
        return 0.0f;
    }
    const UVantrelFocusConfig* Config = Subsystem->GetConfig();
    return (Config ? Config : GetDefault<UVantrelFocusConfig>())->SpellAbilitiesRange;
}

int32 USpellAbilityBase::GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const
{
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(AbilityOwner, true);
    int32 Cost = Super::GetCostInChargeSlots(AbilityOwner, Target, Level) +
                 int32(AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellChargeSlotsCostModifierAttribute(), 0.0f));
    const float PerChainedSpell = AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellChargeSlotsCostModifierAfterCastAttribute(), 0.0f);
    const float Chain = AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellsChainCounterAttribute(), 0.0f);
    // Flooring before the chain surcharge keeps a large discount from swallowing it. With a base
    // of 2, a modifier of -3, and 0.5 per chained spell after 3 spells, -1 is raised to 1 and
    // int32(1.5) adds 1, giving 2.
    Cost = std::max(Cost, 1) + int32(PerChainedSpell * Chain);
    // The second floor is for a negative chain modifier: 1 slot with -1 per spell after 2 spells
    // would be -1, and becomes 1.
    return std::max(Cost, 1);
}

float USpellAbilityBase::GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const
{
    const float Reduction = AttributeOf(InterfaceAbilitySystemOf(Target), UCharacterBaseAttributeSet::GetMagicDamageReductionPercentageAttribute(), 0.0f);
    // Magic damage reduction is added to the focus resistance, not multiplied with it: 0.1 and
    // 0.25 leave 0.65 of the effect.
    return (1.0f - GetFocusResistance(Instigator, Target)) - Reduction;
}

float USpellAbilityBase::GetCostCancellationProbability(const UAbilitySystemComponent* AbilitySystem) const
{
    return AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellCostCancellationProbabilityAttribute(), 0.0f);
}

float USpellAbilityBase::GetCooldownMultiplier(const UAbilitySystemComponent* AbilitySystem) const
{
    // The fallback is 1, not 0, because the result is a factor: a missing attribute must leave the
    // cooldown as it is.
    return AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellCooldownMultiplierAttribute(), 1.0f);
}

float USpellAbilityBase::GetEffectDurationMultiplier(const AActor* Instigator, const AActor* Target) const
{
    const float Base = Super::GetEffectDurationMultiplier(Instigator, Target);
    const UAbilitySystemComponent* AbilitySystem = InterfaceAbilitySystemOf(Instigator);
    // The caster's spell bonus multiplies the base duration factor, so 1.2 and 1.5 give 1.8.
    // Without an ability system the base factor stands.
    return AbilitySystem ? Base * AttributeOf(AbilitySystem, UCharDevAttributeSet::GetSpellDurationMultiplierAttribute(), 1.0f) : Base;
}

FGameplayTagContainer USpellAbilityBase::GetTagsAppliedToEffect(const FGameplayEffectSpecHandle&, const AActor*, bool bOfflineCalc) const
{
    FGameplayTagContainer Tags(SpellAbilityTags::Spell);
    // The critical hit is rolled on every call outside offline calculation, so two calls for one
    // spell may give different tags. Callers should ask once per effect and keep the result. An
    // offline calculation skips the roll and so gets the same tags each time.
    if (!bOfflineCalc && Roll(AttributeOf(GetAbilitySystemComponentFromActorInfo(), UCharDevAttributeSet::GetSpellCritChanceAttribute(), 0.0f)))
    {
        Tags.AddTag(TAG_Combat_CriticalHit);
    }
    return Tags;
}

const FGameplayTagContainer& USpellAbilityBase::GetTagsGrantedWithEffect() const
{
    // Static because the method returns a reference: the container is built on the first call and
    // then shared by all spells.
    static const FGameplayTagContainer UnderSpell(CombatComponentTags::UnderSpell);
    return UnderSpell;
}
