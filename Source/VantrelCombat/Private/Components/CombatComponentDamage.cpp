// The combat component's attack exchange, health, stamina, stun and death, and weapons.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/Random.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimations.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Components/CombatComponentBase.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/ShapeComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Creatures/CreatureTypes.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/StaticMesh.h"
#include "Framework/World.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OstraAIPayloads.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "Settings/CombatConfig.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "Subsystems/CombatSubsystem.h"
#include "Weapons/WeaponBase.h"

#include <cmath>

using namespace CombatComponentTags;
using namespace CombatHelpers;

// Resolves one exchange of blows between two combat components and keeps the owner's health,
// stamina, stun, death and held weapons in step with it. BP_ApplyAttackDamage works out amounts
// with CalculateAttackDamage and delivers them through gameplay effect specs kept in
// OutgoingSpecs. Those specs are reused, so magnitudes and tags must be written anew before an
// application. Stun and death come back as tag-change callbacks that set the combat state and play
// montages. Weapons go from an inventory item through an asynchronous asset load to actors stored
// by slot in WeaponState.SpawnedWeapons, and RemoveWeapon undoes what spawning bound.
QS_DEFINE_LOG_CATEGORY(LogCombatComponent, Log);

namespace
{
// Amounts whose absolute value is at or below this count as no damage, so float residue triggers
// neither a health effect nor a damage event.
constexpr float NegligibleAmount = 1e-8f;

// A null component or one without an ability system counts as not having the tag, so callers can
// test either side of an exchange without checking first.
bool HasTag(const UCombatComponentBase* Component, FGameplayTag Tag)
{
    const UAbilitySystemComponent* AbilitySystem = Component ? Component->GetAbilitySystemComponent() : nullptr;
    return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag);
}

// Mirrors the swing: a Left swing gives DirectionRight and a Bottom swing gives DirectionTop.
// Directions without a case of their own give DirectionBottom.
FGameplayTag HitDirectionTag(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return DirectionRight;
    case EWeaponSwingDirection::Right: return DirectionLeft;
    case EWeaponSwingDirection::Bottom: return DirectionTop;
    default: return DirectionBottom;
    }
}

// Sets the effect spec up for one application: its magnitude, its dynamic asset tags replaced, and the target's owner
// as the context's only actor (appending would grow the reused effect spec's list at every hit).
void PrepareSpec(FGameplayEffectSpec& Spec, const UCombatComponentBase* Target, FGameplayTag SetByCallerTag, float Magnitude, const FGameplayTagContainer& ExtraTags)
{
    // The spec keeps earlier set-by-caller values under other tags; this overwrites just the one
    // passed in.
    Spec.SetSetByCallerMagnitude(SetByCallerTag, Magnitude);
    Spec.DynamicAssetTags = ExtraTags;
    if (Spec.GetContext().IsValid())
    {
        Spec.GetContext().AddActors({Target ? Target->GetOwner() : nullptr}, true);
    }
}

FGameplayAttribute HealthAttribute() { return UCharacterBaseAttributeSet::GetHealthAttribute(); }
FGameplayAttribute MaxHealthAttribute() { return UCharacterBaseAttributeSet::GetMaxHealthAttribute(); }
FGameplayAttribute StaminaAttribute() { return UCharacterBaseAttributeSet::GetStaminaAttribute(); }
FGameplayAttribute MaxStaminaAttribute() { return UCharacterBaseAttributeSet::GetMaxStaminaAttribute(); }
} // namespace

// Resolves an item handle to its data asset. Null means either an INDEX_NONE handle or no
// inventory subsystem for this world, besides whatever the subsystem itself returns, so callers
// must check the result.
UItemBaseDataAsset* CombatItemAsset(const UObject* WorldContext, FItemHandle Handle)
{
    if (Handle == INDEX_NONE)
    {
        return nullptr;
    }
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContext);
    return Inventories ? Inventories->GetAssetForItem(Handle) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// Attack exchange

FGameplayTagContainer UCombatComponentBase::GetWeaponEffectTags(const AWeaponBase* Weapon)
{
    // A missing weapon, or one already being destroyed, gives an empty container, and the damage
    // is then applied without weapon tags.
    FGameplayTagContainer Tags;
    if (!Weapon || Weapon->IsActorBeingDestroyed())
    {
        return Tags;
    }
    // Whatever is neither Fist nor Claw is tagged as a sword, so a new weapon type lands there
    // until it gets its own branch.
    Tags.AddTag(Weapon->WeaponType == EWeaponType::Fist ? FGameplayTag(WeaponFists)
                : Weapon->WeaponType == EWeaponType::Claw ? FGameplayTag(WeaponClaws)
                                                          : FGameplayTag(WeaponSword));
    // A weapon without a weapon data asset still carries its kind tag but no health type tag.
    if (const auto* Data = Cast<UItemWeaponDataAsset>(Weapon->WeaponDataAsset))
    {
        switch (Data->Weapon_DamageAgainstHealthType)
        {
        case EHealthType::Health: Tags.AddTag(HealthTypeHealth); break;
        case EHealthType::Aether: Tags.AddTag(HealthTypeAether); break;
        case EHealthType::Blood: Tags.AddTag(HealthTypeBlood); break;
        }
    }
    return Tags;
}

// Runs a whole exchange in a fixed order: the attack on the defender, any reflection back to the
// attacker, the response as an attack of its own, then stun and death events. Those events come
// last so that they reflect both directions of damage.
void UCombatComponentBase::BP_ApplyAttackDamage(const FAttackData& InAttack, const FAttackData& InOpponentResponse, AWeaponBase* AttackerWeapon,
                                                AWeaponBase* DefenderWeapon)
{
    // Target names whoever the data is aimed at, so the attacker is found as the target of the
    // response and the defender as the target of the attack. Both are needed even when the
    // response has no action.
    UCombatComponentBase* Attacker = InOpponentResponse.Target;
    UCombatComponentBase* Defender = InAttack.Target;
    if (!Attacker || !Defender)
    {
        QS_LOG(LogCombatComponent, Warning, "BP_ApplyAttackDamage on %s: the exchange names no attacker or no defender", GetName().c_str());
        return;
    }
    const bool bPrint = PrintsDamageStats();
    if (bPrint)
    {
        QS_LOG(LogCombatComponent, Log, "### Commencing attack: %s", InAttack.ToString().c_str());
    }
    // Read before any effect is applied, so the whole exchange uses the same answer even if the
    // damage below changes tags.
    const bool bReflectCharge = HasTag(Defender, ReflectCharge);
    const bool bReflect = HasTag(Attacker, BlockedAttacksAreReflected) || HasTag(Defender, ReflectBlockedDamage);
    const FGameplayTagContainer AttackerTags = GetWeaponEffectTags(AttackerWeapon);

    float H = 0.0f;
    float S = 0.0f;
    // A defender holding a reflect charge skips the ordinary attack damage altogether, health and
    // stamina alike.
    if (!bReflectCharge)
    {
        CalculateAttackDamage(InAttack, InOpponentResponse, false, false, false, AttackerWeapon, DefenderWeapon, H, S);
        const bool bHealth = std::abs(H) > NegligibleAmount;
        if (bHealth)
        {
            ApplyDamageEffect(Attacker, Defender, Attacker->OutgoingSpecs.HealthDamage, DamageHealth, H, AttackerTags);
        }
        const UCombatAction* ResponseAction = InOpponentResponse.Action;
        // The spec is chosen from the signed amount while the magnitude is passed without its
        // sign. A guard worth more than it costs can make S negative: at S = -3 the choice is made
        // from -3 and the effect carries 3.
        const FGameplayEffectSpecHandle& StaminaSpec = Attacker->OutgoingSpecs.StaminaSpecFor(S, ResponseAction && ResponseAction->bIsOmniblock);
        ApplyDamageEffect(Attacker, Defender, StaminaSpec, DamageStamina, std::abs(S), FGameplayTagContainer());
        // Stamina change alone is enough to count as being hit, but the attacker's dealt-damage
        // callback below needs health damage.
        if (bHealth || std::abs(S) > NegligibleAmount)
        {
            // This may stun the defender, so it runs before the event and listeners see the
            // resulting state.
            Defender->OnDamageTaken();
            Defender->Events.OnDamageReceivedEvent.Broadcast();
        }
        if (bHealth)
        {
            Attacker->OnAttackDamageDealt();
        }
    }
    // A charge on its own reflects unblocked attacks, the reflect tags on their own reflect
    // blocked ones, and both together reflect either. CalculateAttackDamage enforces this by
    // leaving the amounts at zero for the other cases.
    if (bReflectCharge || bReflect)
    {
        CalculateAttackDamage(InAttack, InOpponentResponse, false, bReflectCharge, bReflect, AttackerWeapon, DefenderWeapon, H, S);
        if (std::abs(H) > NegligibleAmount)
        {
            // Previews what the attack would have done to the defender, without applying it. That
            // result, not the raw H, becomes the reflected magnitude.
            const float Previewed = Attacker->ComputeSpecDamage(Defender, Attacker->OutgoingSpecs.HealthDamage, DamageHealth, H, AttackerTags);
            const UCombatAction* ResponseAction = InOpponentResponse.Action;
            const bool bDefensive = ResponseAction && ResponseAction->Type == ECombatActionType::Defensive;
            const bool bParry = bDefensive && ResponseAction->bIsParry;
            const bool bBlock = bDefensive && !ResponseAction->bIsParry;
            // Must run before the charge tag is removed below: ApplyReflectedDamage looks for that
            // tag on the defender to decide whether to send NotifyDamageReflected.
            Defender->ApplyReflectedDamage(Attacker->GetOwner(), Previewed, bBlock, bParry);
            if (bReflectCharge)
            {
                if (UAbilitySystemComponent* DefenderAbilities = Defender->GetAbilitySystemComponent())
                {
                    // The charge is spent here, inside the health check, so an attack that yields
                    // no health amount leaves it in place.
                    DefenderAbilities->RemoveLooseGameplayTag(ReflectCharge);
                }
                const APawn* AttackerPawn = Cast<APawn>(Attacker->GetOwner());
                UOstraAIStub* Stub = Attacker->GetAIStub();
                UOstraAISubsystem* AI = UOstraAISubsystem::Get();
                // The reaction event is for attackers with an AI stub and a pawn; other attackers
                // take the reflected damage without it.
                if (AttackerPawn && Stub && AI)
                {
                    FOstraAIEvent Event;
                    Event.EventTag = EventHitFromWorldDirection;
                    FOstraAI_HitFromWorldDirection_Payload Payload;
                    // The origin is the attacker's own location, since the blow being returned
                    // came from there.
                    Payload.HitOrigin = AttackerPawn->GetActorLocation();
                    Payload.ExtraTags.AddTag(ReactionHitFromWorldDirection);
                    Payload.ExtraTags.AddTag(HeavyHitReaction);
                    Payload.ExtraTags.AddTag(HitDirectionTag(InAttack.Direction));
                    Event.Payload = FInstancedStruct::Make(Payload);
                    AI->ReportEventToStub(Stub, Event);
                }
            }
        }
    }

    // The response as an attack on the attacker.
    CalculateAttackDamage(InOpponentResponse, InAttack, true, false, false, DefenderWeapon, AttackerWeapon, H, S);
    // A fatigued attacker loses no further stamina to the response; its health damage still goes
    // through.
    if (HasTag(Attacker, Fatigued))
    {
        S = 0.0f;
    }
    const FGameplayTagContainer DefenderTags = GetWeaponEffectTags(DefenderWeapon);
    if (std::abs(H) > NegligibleAmount)
    {
        ApplyDamageEffect(Defender, Attacker, Defender->OutgoingSpecs.HealthDamage, DamageHealth, H, DefenderTags);
    }
    ApplyDamageEffect(Defender, Attacker, Defender->OutgoingSpecs.StaminaDamage, DamageStamina, S, FGameplayTagContainer());

    // Checked after both directions have been applied, so a stun from either the attack or the
    // response is reported to the other side. Both events can fire in one exchange.
    if (HasTag(Defender, Stun))
    {
        Attacker->Events.OnOpponentStunned.Broadcast(Defender);
    }
    if (HasTag(Attacker, Stun))
    {
        Defender->Events.OnOpponentStunned.Broadcast(Attacker);
    }
    // Each side that is no longer alive announces its own death, so a mutual kill broadcasts on
    // both components.
    for (UCombatComponentBase* Side : {Attacker, Defender})
    {
        if (!Side->IsAlive())
        {
            Side->Events.OnKilledInExchangeEvent.Broadcast();
        }
    }
}

// Splits one action's damage into health and stamina for its target. It has three routes: zero
// when the case doesn't apply, raw damage for unblocked forward hits and reflections, and the full
// guard calculation for blocked hits and for the reversed pass. It changes no state; the caller
// applies the results.
void UCombatComponentBase::CalculateAttackDamage(const FAttackData& Attack, const FAttackData& Response, bool bReversed, bool bReflectCharge, bool bReflect,
                                                 const AWeaponBase* AttackerWeapon, const AWeaponBase* DefenderWeapon, float& OutHealth,
                                                 float& OutStamina) const
{
    // Cleared first because the caller reuses the same two variables for several calls, and the
    // early returns below must read as no damage.
    OutHealth = 0.0f;
    OutStamina = 0.0f;
    const UCombatAction* AttackAction = Attack.Action;
    const UCombatAction* ResponseAction = Response.Action;
    // Guarding counts as a block on the forward pass alone. With bReversed set, the first argument
    // is the response itself, so the damage reduction below is not used.
    const bool bBlockResponse = !bReversed && ResponseAction && ResponseAction->Type == ECombatActionType::Defensive;
    if (bBlockResponse && PrintsDamageStats())
    {
        QS_LOG(LogCombatComponent, Log, "# Responding with block: %s", ResponseAction->GetName().c_str());
    }
    const bool bReflectMode = bReflectCharge || bReflect;
    // With a single reflect flag set, the wrong kind of hit ends here with zeros: a blocked hit
    // for a charge, an unblocked hit for plain reflection. With both flags set, neither half
    // matches and every hit goes on.
    if ((bReflectCharge && !bReflect && bBlockResponse) || (bReflect && !bReflectCharge && !bBlockResponse))
    {
        return;
    }
    // A side that made no move has no action, so its pass ends with zero damage.
    if (!AttackAction)
    {
        return;
    }
    float B = AttackAction->GetDamage(this);
    float H = 0.0f;
    float S = 0.0f;
    // Raw route: the whole damage goes to the one pool the action's type names. A Health action of
    // 40 gives H = 40 and S = 0. In reflect mode this applies to blocked attacks too, so the guard
    // reduces nothing in the reflected amount.
    if ((!bReversed && !bBlockResponse) || bReflectMode)
    {
        if (AttackAction->DamageType == ECombatDamageType::Health)
            H = B;
        else if (AttackAction->DamageType == ECombatDamageType::Stability)
            S = B;
        OutHealth = H;
        OutStamina = S;
        return;
    }
    float F = 0.0f;
    if (AttackAction->DamageType == ECombatDamageType::Health)
    {
        // True damage is set aside before the guard reduces the rest. With damage 100 and a ratio
        // of 0.1, T is 10, B drops to 90 and H starts at 10. Immunity makes T zero, which leaves
        // all 100 open to reduction.
        const float T = (ResponseAction && ResponseAction->ImmuneToTrueDamage) ? 0.0f : B * AttackAction->TrueDamageRatio;
        B -= T;
        H += T;
    }
    if (bBlockResponse)
    {
        float R = ResponseAction->DamageReductionRatio;
        // Guard strength scales the reduction when the attack comes from a weapon whose offense
        // type is Weapon and the defender holds one; otherwise the action's own ratio stands.
        if (AttackerWeapon && AttackerWeapon->OffenseType == EOffenseType::Weapon && DefenderWeapon)
        {
            R *= DefenderWeapon->GuardStrength;
        }
        F = ResponseAction->DefenseRatio;
        // Continuing the example, a reduction of 0.5 with guard strength 1.2 gives R = 0.6, so B
        // falls from 90 to 36.
        B *= 1.0f - R;
    }
    if (AttackAction->DamageType != ECombatDamageType::Health)
    {
        // Damage of another type than Health goes wholly to stamina: with F = 1, the sum below
        // takes all of B into S and adds nothing to H.
        F = 1.0f;
    }
    // F is the share of the remaining damage paid in stamina. With B = 36, F = 0.25 and 10 true
    // damage in H, S becomes 9 and H becomes 10 + 36 - 9 = 37.
    S += F * B;
    // This relies on S holding nothing but F * B. Stamina costs and rewards must therefore be
    // added after this line, or they would shift health damage too.
    H += B - S;
    const UCombatComponentBase* AttackTarget = Attack.Target;
    // Applies when the action being scored is itself a parry, as on the reversed pass: the
    // original attacker, who is then the target, pays stamina for having been parried.
    if (AttackAction->Type == ECombatActionType::Defensive && AttackAction->bIsParry && AttackTarget)
    {
        S += AttackTarget->GetStaminaLossWhenParried();
    }
    if (ResponseAction && ResponseAction->Type == ECombatActionType::Defensive)
    {
        if (ResponseAction->bIsOmniblock && Config)
        {
            const bool bStrong = AttackAction->AttackStrength == EAttackStrength::Strong;
            // Scales all of H, including the true damage set aside earlier.
            H *= bStrong ? Config->OmniblockDamageFractionStrongAttack : Config->OmniblockDamageFraction;
            const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
            // Without a combat subsystem the multiplier is 1, so the configured stamina cost is
            // used unchanged.
            const float CostMultiplier = Subsystem ? Subsystem->GetRPGDifficultySettings().PlayerCombatStaminaCostsMultiplier : 1.0f;
            S += (bStrong ? Config->OmniblockStaminaLostStrongAttack : Config->OmniblockStaminaLost) * CostMultiplier;
        }
        // Rewards are subtracted before the multiplier, which therefore scales cost and reward
        // together. With S = 9, a block reward of 4, a parry bonus of 2 and a multiplier of 0.5, S
        // ends at 1.5. Rewards larger than the cost make S negative.
        S -= ResponseAction->SuccessfulBlockStaminaReward;
        if (AttackTarget)
        {
            S -= AttackTarget->GetParryStaminaBonus(ResponseAction);
            S *= AttackTarget->GetParryStaminaMultiplier(ResponseAction);
        }
    }
    OutHealth = H;
    OutStamina = S;
}

// Applies a reused spec from one component to another. An invalid handle comes back when either
// ability system, the spec or its definition is missing, so the caller needs no checks of its own.
FActiveGameplayEffectHandle UCombatComponentBase::ApplyDamageEffect(UCombatComponentBase* Source, UCombatComponentBase* Target, const FGameplayEffectSpecHandle& Spec,
                                                                    FGameplayTag SetByCallerTag, float Magnitude, const FGameplayTagContainer& ExtraTags)
{
    UAbilitySystemComponent* TargetAbilities = Target ? Target->GetAbilitySystemComponent() : nullptr;
    UAbilitySystemComponent* SourceAbilities = Source ? Source->GetAbilitySystemComponent() : nullptr;
    if (!TargetAbilities || !SourceAbilities || !Spec.IsValid())
    {
        return FActiveGameplayEffectHandle();
    }
    // Writes into the shared spec, and the values stay there after the call. The next use has to
    // set its own magnitude and tags.
    PrepareSpec(*Spec.Data, Target, SetByCallerTag, Magnitude, ExtraTags);
    if (!Spec.Data->Def)
    {
        return FActiveGameplayEffectHandle();
    }
    return SourceAbilities->ApplyGameplayEffectSpecToTarget(*Spec.Data, TargetAbilities);
}

// Answers how much damage a spec would do to the target without applying it. Although the method
// is const, it works on the shared spec behind the handle and leaves the magnitude and tags it was
// given there.
float UCombatComponentBase::ComputeSpecDamage(UCombatComponentBase* Target, const FGameplayEffectSpecHandle& Spec, FGameplayTag SetByCallerTag, float Magnitude,
                                              const FGameplayTagContainer& ExtraTags) const
{
    UAbilitySystemComponent* TargetAbilities = Target ? Target->GetAbilitySystemComponent() : nullptr;
    if (!TargetAbilities || !Spec.IsValid())
    {
        return 0.0f;
    }
    FGameplayEffectSpec& Prepared = *Spec.Data;
    PrepareSpec(Prepared, Target, SetByCallerTag, Magnitude, ExtraTags);
    // Marks the spec as a preview while magnitudes are calculated. It is set back to zero before
    // returning, because the same spec is later applied for real.
    Prepared.SetSetByCallerMagnitude(PreviewCalculation, 1.0f);
    // The spec is never applied here, so the target's attributes have to be captured by hand for
    // modifiers that depend on them.
    Prepared.CaptureAttributes(TargetAbilities, EGameplayEffectAttributeCaptureSource::Target);
    float Total = 0.0f;
    {
        // The inner block limits this scope to the magnitude calculation.
        FOfflineDamageCalculationScope Preview;
        if (Prepared.Def)
        {
            for (const FGameplayModifierInfo& Modifier : Prepared.Def->Modifiers)
            {
                float Value = 0.0f;
                // Adds up just the modifiers on the damage attribute whose magnitude can be worked
                // out. Two of them worth 30 and 12 give 42; a modifier on another attribute adds
                // nothing.
                if (Modifier.Attribute == UCharacterBaseAttributeSet::GetDamageAttribute() && Modifier.ModifierMagnitude.AttemptCalculateMagnitude(Prepared, Value, false))
                {
                    Total += Value;
                }
            }
        }
    }
    Prepared.SetSetByCallerMagnitude(PreviewCalculation, 0.0f);
    return Total;
}

// Runs on the defender and sends the given magnitude back at the attacker. The attacker arrives as
// an actor, so its ability system is found through the interface; an actor that doesn't implement
// it takes nothing and no event is sent.
void UCombatComponentBase::ApplyReflectedDamage(AActor* Attacker, float Magnitude, bool bBlock, bool bParry)
{
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(Attacker);
    UAbilitySystemComponent* AttackerAbilities = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    if (!AttackerAbilities || !ParentAbilitySystemComponent || !OutgoingSpecs.ReflectDamage.IsValid())
    {
        return;
    }
    FGameplayEffectSpec& Spec = *OutgoingSpecs.ReflectDamage.Data;
    // Starts from an empty container so that a parry or block tag from an earlier reflection isn't
    // carried over.
    Spec.DynamicAssetTags = FGameplayTagContainer();
    if (bParry)
        Spec.DynamicAssetTags.AddTag(AnimationParry);
    else if (bBlock)
        Spec.DynamicAssetTags.AddTag(AnimationBlock);
    Spec.SetSetByCallerMagnitude(DamageHealth, Magnitude);
    if (Spec.Def)
    {
        ParentAbilitySystemComponent->ApplyGameplayEffectSpecToTarget(Spec, AttackerAbilities);
    }
    // Tells a reflection by charge from one caused by the reflect tags alone, so the caller must
    // leave the charge tag in place until this method returns.
    if (ParentAbilitySystemComponent->HasMatchingGameplayTag(ReflectCharge))
    {
        Events.NotifyDamageReflected.Broadcast(Attacker, GetOwner());
    }
}

namespace
{
// Tolerates a null ability system, an invalid spec or a missing definition, returning an invalid
// handle. Callers that write to the spec beforehand must still check the handle, since they
// dereference its data.
FActiveGameplayEffectHandle ApplyToSelf(UAbilitySystemComponent* AbilitySystem, const FGameplayEffectSpecHandle& Spec)
{
    return AbilitySystem && Spec.IsValid() && Spec.Data->Def ? AbilitySystem->ApplyGameplayEffectSpecToSelf(*Spec.Data) : FActiveGameplayEffectHandle();
}
} // namespace

// Charges the owner for an action of its own. Unlike exchange damage, this goes from the component
// to itself, using the same StaminaDamage spec.
void UCombatComponentBase::ApplyActionStaminaCost(float Cost, float RegenerationBlockTime, const AWeaponBase* Weapon)
{
    FGameplayTagContainer Tags = GetWeaponEffectTags(Weapon);
    if (CurrentAttack.AttackTags.HasTag(AttackNewManualDirection))
    {
        Tags.AddTag(AttackNewManualDirection);
    }
    // A block time of zero or less means regeneration isn't paused. The pause is applied ahead of
    // the cost.
    if (RegenerationBlockTime > 0.0f && OutgoingSpecs.BlockStaminaRegen.IsValid())
    {
        OutgoingSpecs.BlockStaminaRegen.Data->SetSetByCallerMagnitude(BlockStaminaRegenTime, RegenerationBlockTime);
        ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.BlockStaminaRegen);
    }
    if (OutgoingSpecs.StaminaDamage.IsValid())
    {
        OutgoingSpecs.StaminaDamage.Data->SetSetByCallerMagnitude(DamageStamina, Cost);
        // Assigning replaces the tags left by earlier uses of the shared spec.
        OutgoingSpecs.StaminaDamage.Data->DynamicAssetTags = Tags;
        ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.StaminaDamage);
    }
    // Recorded even when no effect could be applied, so it holds the requested cost and not the
    // stamina actually lost.
    DefenceMemory.LastStaminaCost = Cost;
}

void UCombatComponentBase::ApplyWeakness() { AppliedEffects.Weakness = ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.Weakness); }

// Prefers the spec sent by the source, applied through the source's ability system. If anything
// for that is missing, the component applies its own bleeding spec to itself. Either way the
// stored handle is overwritten and refers to the latest application.
void UCombatComponentBase::ReceiveBleeding(UAbilitySystemComponent* Source, const FGameplayEffectSpecHandle& Spec)
{
    if (Source && Spec.IsValid() && Spec.Data->Def && ParentAbilitySystemComponent)
    {
        AppliedEffects.Bleeding = Source->ApplyGameplayEffectSpecToTarget(*Spec.Data, ParentAbilitySystemComponent);
        return;
    }
    AppliedEffects.Bleeding = ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.Bleeding);
}

// Builds a new spec on every call instead of using the shared ones, so the given magnitudes can't
// leak into later applications.
FActiveGameplayEffectHandle UCombatComponentBase::ApplyEffectClassWithMagnitudes(UCombatComponentBase* Target, TSubclassOf<UGameplayEffect> EffectClass,
                                                                                 const std::map<FGameplayTag, float>& Magnitudes, float Level)
{
    UAbilitySystemComponent* TargetAbilities = Target ? Target->GetAbilitySystemComponent() : nullptr;
    if (!TargetAbilities || !ParentAbilitySystemComponent || !EffectClass)
    {
        return FActiveGameplayEffectHandle();
    }
    const FGameplayEffectSpecHandle Spec = ParentAbilitySystemComponent->MakeOutgoingSpec(EffectClass, Level, ParentAbilitySystemComponent->MakeEffectContext());
    if (!Spec.IsValid())
    {
        return FActiveGameplayEffectHandle();
    }
    for (const auto& [Tag, Magnitude] : Magnitudes)
    {
        Spec.Data->SetSetByCallerMagnitude(Tag, Magnitude);
    }
    return ParentAbilitySystemComponent->ApplyGameplayEffectSpecToTarget(*Spec.Data, TargetAbilities);
}

// ---------------------------------------------------------------------------------------------------------------------
// Health, stamina, stun and death

float UCombatComponentBase::GetHealthPercentage() const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    // A missing ability system reads as a maximum of zero, and the test below then avoids both the
    // null pointer and a division by zero.
    const float Max = AbilitySystem ? AbilitySystem->GetNumericAttribute(MaxHealthAttribute()) : 0.0f;
    return Max != 0.0f ? AbilitySystem->GetNumericAttribute(HealthAttribute()) / Max : 0.0f;
}

float UCombatComponentBase::GetStaminaPercentage() const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    const float Max = AbilitySystem ? AbilitySystem->GetNumericAttribute(MaxStaminaAttribute()) : 0.0f;
    return Max != 0.0f ? AbilitySystem->GetNumericAttribute(StaminaAttribute()) / Max : 0.0f;
}

// Compares exactly, with no tolerance. An owner whose maximum and current stamina are both zero
// counts as full.
bool UCombatComponentBase::HasFullStamina() const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    return AbilitySystem && AbilitySystem->GetNumericAttribute(MaxStaminaAttribute()) == AbilitySystem->GetNumericAttribute(StaminaAttribute());
}

// The maximum must be above zero, so an owner that has no stamina pool isn't reported as
// exhausted.
bool UCombatComponentBase::HasLostAllStamina() const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    return AbilitySystem && AbilitySystem->GetNumericAttribute(MaxStaminaAttribute()) > 0.0f && AbilitySystem->GetNumericAttribute(StaminaAttribute()) <= 0.0f;
}

// Holds health at its present value by applying an override effect and keeping its handle for
// UnlockHealth.
void UCombatComponentBase::LockHealth()
{
    // The earlier lock goes first, so locks don't pile up with one handle lost, and the value read
    // below is health without the old override.
    UnlockHealth();
    if (!ParentAbilitySystemComponent || !OutgoingSpecs.HealthOverride.IsValid())
    {
        return;
    }
    OutgoingSpecs.HealthOverride.Data->SetSetByCallerMagnitude(OverrideHealth, ParentAbilitySystemComponent->GetNumericAttribute(HealthAttribute()));
    AppliedEffects.HealthLock = ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.HealthOverride);
}

// Can be called when nothing is locked. The handle is cleared in every case, because
// SetHealthPercent takes a valid handle to mean that a lock is active.
void UCombatComponentBase::UnlockHealth()
{
    if (AppliedEffects.HealthLock.IsValid() && ParentAbilitySystemComponent)
    {
        ParentAbilitySystemComponent->RemoveActiveGameplayEffect(AppliedEffects.HealthLock);
    }
    AppliedEffects.HealthLock = FActiveGameplayEffectHandle();
}

void UCombatComponentBase::LockStamina()
{
    // As with health, the old lock is dropped before the current value is read, and one handle is
    // enough to undo the new one.
    UnlockStamina();
    if (!ParentAbilitySystemComponent || !OutgoingSpecs.StaminaOverride.IsValid())
    {
        return;
    }
    OutgoingSpecs.StaminaOverride.Data->SetSetByCallerMagnitude(OverrideStamina, ParentAbilitySystemComponent->GetNumericAttribute(StaminaAttribute()));
    AppliedEffects.StaminaLock = ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.StaminaOverride);
}

void UCombatComponentBase::UnlockStamina()
{
    if (AppliedEffects.StaminaLock.IsValid() && ParentAbilitySystemComponent)
    {
        ParentAbilitySystemComponent->RemoveActiveGameplayEffect(AppliedEffects.StaminaLock);
    }
    AppliedEffects.StaminaLock = FActiveGameplayEffectHandle();
}

// Takes a fraction of the maximum and applies the difference from current health. With a maximum
// of 200 and health at 60, 0.5 sends 100 - 60 = 40, while 0.25 sends 50 - 60 = -10.
void UCombatComponentBase::SetHealthPercent(float InPercent)
{
    if (!ParentAbilitySystemComponent || !OutgoingSpecs.HealthRestore.IsValid())
    {
        return;
    }
    // Must be read before UnlockHealth, which clears the handle.
    const bool bWasLocked = AppliedEffects.HealthLock.IsValid();
    // The override has to be lifted so that the difference is measured against, and applied to,
    // unlocked health. Locking again afterwards fixes the new value.
    UnlockHealth();
    const float Max = ParentAbilitySystemComponent->GetNumericAttribute(MaxHealthAttribute());
    OutgoingSpecs.HealthRestore.Data->SetSetByCallerMagnitude(DamageHealth, Max * InPercent - ParentAbilitySystemComponent->GetNumericAttribute(HealthAttribute()));
    ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.HealthRestore);
    if (bWasLocked)
    {
        LockHealth();
    }
}

// Works like SetHealthPercent: lift a lock, apply the difference to the wanted fraction, then lock
// again at the result.
void UCombatComponentBase::SetStaminaPercent(float InPercent)
{
    if (!ParentAbilitySystemComponent || !OutgoingSpecs.StaminaRestore.IsValid())
    {
        return;
    }
    const bool bWasLocked = AppliedEffects.StaminaLock.IsValid();
    UnlockStamina();
    const float Max = ParentAbilitySystemComponent->GetNumericAttribute(MaxStaminaAttribute());
    OutgoingSpecs.StaminaRestore.Data->SetSetByCallerMagnitude(DamageStamina, Max * InPercent - ParentAbilitySystemComponent->GetNumericAttribute(StaminaAttribute()));
    ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.StaminaRestore);
    if (bWasLocked)
    {
        LockStamina();
    }
}

// Applies the finisher effect and runs the usual damage reaction. It doesn't call Die itself; the
// death tag callbacks below do that.
void UCombatComponentBase::Kill()
{
    ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.Finisher);
    OnDamageTaken();
}

void UCombatComponentBase::OnDamageTaken()
{
    // Without a controller on the owner, damage neither stuns nor raises the native event.
    if (!OwnerController.IsValid())
    {
        return;
    }
    // An owner already stunned isn't tested again, so further hits don't start a second stun from
    // here.
    if (!IsStunned())
    {
        TryStunByHealth();
    }
    Events.OnDamageTakenNative.Broadcast();
}

bool UCombatComponentBase::IsFatigued() const { return HasTag(this, Fatigued); }
bool UCombatComponentBase::IsStunned() const { return HasTag(this, Stun); }
bool UCombatComponentBase::IsTaunting() const { return HasTag(this, Taunt); }

// First of two ways into Die. The flag it leaves behind keeps a later Dead tag from running the
// death sequence again.
void UCombatComponentBase::OnPreDeathTagChanged(FGameplayTag Tag, int32 Count)
{
    if (Count > 0)
    {
        Die();
        ModeState.bDeathHandled = true;
    }
}

void UCombatComponentBase::OnDeadTagChanged(FGameplayTag Tag, int32 Count)
{
    // Covers an owner that gets the Dead tag without having passed through the pre-death tag.
    if (Count > 0 && !ModeState.bDeathHandled)
    {
        Die();
    }
}

void UCombatComponentBase::Die()
{
    // Set before the broadcast so that listeners already find the component in the Dead state.
    SetCurrentState(ECombatState::Dead);
    Events.OnDiedEvent.Broadcast();
    if (ModeState.bDieWithoutMontage)
    {
        return;
    }
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (!Animations || !AnimInstance || Animations->Deaths.AnimMontages.empty())
    {
        return;
    }
    const std::vector<UAnimMontage*>& Deaths = Animations->Deaths.AnimMontages;
    const int32 Count = int32(Deaths.size());
    // The random value is masked to 0..32767, so the fraction can reach exactly 1. With three
    // montages, 32767 would give index 3, and the clamp brings it back to 2; 16384 gives 1.
    const int32 Index = std::min(int32(float(FMath::Rand() & 0x7FFF) / 32767.0f * float(Count)), Count - 1);
    AnimInstance->Montage_Play(Deaths[Index], 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
}

void UCombatComponentBase::ApplyStun() { AppliedEffects.Stun = ApplyToSelf(ParentAbilitySystemComponent, OutgoingSpecs.Stun); }

// Handles both edges of the stun tag. On loss it ends the stun in one of three ways; on gain it
// picks a montage by the pending stun kind and enters the Stunned state.
void UCombatComponentBase::OnStunTagChanged(FGameplayTag Tag, int32 Count)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (Count < 1)
    {
        // Hitstun has taken over, so the state is left alone and only the pending stun data is put
        // back to its defaults.
        if (CurrentState == ECombatState::Hitstun)
        {
            CounterLatches.PendingStunKind = EStunType::Stun;
            MontageWatch.CustomRecoveryStunMontageToPlay = nullptr;
            return;
        }
        // A custom stun with a recovery montage isn't finished when the tag goes: the recovery
        // plays first, and the method returns without going to Idle.
        if (CounterLatches.PendingStunKind == EStunType::CustomStun && MontageWatch.CustomRecoveryStunMontageToPlay.IsValid())
        {
            if (AnimInstance)
            {
                UAnimMontage* Recovery = MontageWatch.CustomRecoveryStunMontageToPlay.Get();
                UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, Recovery, GetMontagePlayRate(Recovery),
                                                                      EMontagePlayReturnType::MontageLength, 0.0f, true);
            }
            // Moves on even when there is no animation instance to play the montage. Clearing the
            // pointer below keeps the same recovery from being started twice.
            CounterLatches.PendingStunKind = EStunType::CustomStunRecovery;
            MontageWatch.CustomRecoveryStunMontageToPlay = nullptr;
            return;
        }
        SetState(ECombatState::Idle);
        return;
    }
    // Stays null without animations or an animation instance, so the non-null branch below can use
    // AnimInstance unchecked. Kinds other than Stun and Knockdown, custom stuns among them, also
    // leave it null.
    UAnimMontage* StunMontage = nullptr;
    if (const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations(); Animations && AnimInstance)
    {
        if (CounterLatches.PendingStunKind == EStunType::Stun)
        {
            StunMontage = Animations->StunMontage;
        }
        else if (CounterLatches.PendingStunKind == EStunType::Knockdown)
        {
            // Knockdowns are looked up by the remembered hit direction; a direction without an
            // entry gives no montage.
            auto Found = Animations->KnockdownHitReactions.find(DefenceMemory.HitDirection);
            StunMontage = Found != Animations->KnockdownHitReactions.end() ? Found->second : nullptr;
        }
    }
    if (StunMontage)
    {
        UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, StunMontage, GetMontagePlayRate(StunMontage),
                                                              EMontagePlayReturnType::MontageLength, 0.0f, true);
    }
    else
    {
        const AActor* Owner = GetOwner();
        QS_LOG(LogCombatComponent, Log, "%s got stunned but doesn't have a Stun Montage. ", Owner ? Owner->GetName().c_str() : "None");
    }
    // Reached with or without a montage, so a missing animation doesn't keep the owner from being
    // stunned.
    SetState(ECombatState::Stunned);
}

// Removes the active effects whose source object is this component; effects that came from other
// sources stay on the owner.
void UCombatComponentBase::RemoveOwnEffects()
{
    if (ParentAbilitySystemComponent)
    {
        FGameplayEffectQuery Query;
        Query.EffectSource = this;
        ParentAbilitySystemComponent->RemoveActiveEffects(Query);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Weapons

FName UCombatComponentBase::GetWeaponSocketNameForSlot(EWeaponSlot Slot)
{
    switch (Slot)
    {
    case EWeaponSlot::RightHand: return "socket_weapon_r";
    case EWeaponSlot::LeftHand: return "socket_weapon_l";
    case EWeaponSlot::Head: return "socket_head";
    case EWeaponSlot::Tail: return "socket_tail";
    case EWeaponSlot::RightFoot: return "foot_r";
    case EWeaponSlot::LeftFoot: return "foot_l";
    // A slot without a mapping gives an empty name.
    default: return FName();
    }
}

AWeaponBase* UCombatComponentBase::GetMainWeapon() const { return GetMainWeapon_WeakPtr().Get(); }

// The main weapon is by definition the one in the right hand slot. The result may be null, and
// callers that keep it won't hold on to a destroyed actor.
TWeakObjectPtr<AWeaponBase> UCombatComponentBase::GetMainWeapon_WeakPtr() const
{
    // Only an entry that holds a weapon counts: no empty entry is added.
    auto Found = WeaponState.SpawnedWeapons.find(EWeaponSlot::RightHand);
    return Found != WeaponState.SpawnedWeapons.end() ? Found->second : nullptr;
}

// Looks up the class through the item's soft reference without loading it. It returns an empty
// class until the blueprint is in memory, so OnWeaponAssetsLoaded asks again once the load is
// done.
TSubclassOf<AWeaponBase> UCombatComponentBase::GetEquippedWeapon(EEquipmentSlotType SlotType) const
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    const auto* Data = Inventory ? Cast<UItemWeaponDataAsset>(CombatItemAsset(this, Inventory->GetEquippedHandle(SlotType, -1, false))) : nullptr;
    UClass* Class = Data ? Data->WeaponBlueprint.Get() : nullptr;
    return Class && Class->IsChildOf(AWeaponBase::StaticClass()) ? TSubclassOf<AWeaponBase>(Class) : TSubclassOf<AWeaponBase>();
}

// Goes by the inventory's item assets alone, so it can be true before the weapon blueprint has
// loaded or an actor exists.
bool UCombatComponentBase::HasEquippedWeapon() const
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    if (!Inventory)
    {
        return false;
    }
    for (EEquipmentSlotType Slot : {EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand})
    {
        if (Cast<UItemWeaponDataAsset>(CombatItemAsset(this, Inventory->GetEquippedHandle(Slot, -1, false))))
        {
            return true;
        }
    }
    return false;
}

// Entry point for a newly equipped hand item. Items with a blueprint go through an asynchronous
// load that ends in OnWeaponAssetsLoaded; a weapon item without one leads to hand-to-hand weapons
// instead.
void UCombatComponentBase::OnItemEquipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle)
{
    if (EquipmentSlot != EEquipmentSlotType::Weapon && EquipmentSlot != EEquipmentSlotType::OffHand)
    {
        return;
    }
    const auto* Data = Cast<UItemWeaponDataAsset>(CombatItemAsset(this, ItemHandle));
    if (!Data)
    {
        return;
    }
    // Tests whether a blueprint is set at all. One that is set but not yet loaded passes on to the
    // load below.
    if (Data->WeaponBlueprint.IsNull())
    {
        if (WeaponState.SheathedWeaponHolder)
        {
            WeaponState.SheathedWeaponHolder->SetSheathedWeapon(nullptr, FVector(1, 1, 1));
        }
        if (!UsesStubAI() && IsActive())
        {
            SpawnHandToHandWeapons();
        }
        return;
    }
    // At most one load in flight: a new equip replaces the previous request, whose completion then does nothing.
    const int32 Request = ++WeaponState.WeaponLoadHandle;
    TWeakObjectPtr<UCombatComponentBase> Self(this);
    const TWeakObjectPtr<const UItemWeaponDataAsset> WeakData(Data);
    // The callback holds weak pointers because the component or the item asset may be gone by the
    // time it runs. Example: the first equip takes number 1, a second one raises the counter to 2,
    // and the first callback then finds 2 instead of 1 and does nothing.
    auto Complete = [Self, Request, EquipmentSlot, WeakData]() {
        UCombatComponentBase* Component = Self.Get();
        if (Component && Component->WeaponState.WeaponLoadHandle == Request && WeakData.IsValid())
        {
            // The request data is cleared before the call, so a new request started from within
            // OnWeaponAssetsLoaded isn't wiped afterwards.
            Component->WeaponState.WeaponLoadHandle = 0;
            Component->WeaponState.WeaponLoadRequest.reset();
            Component->OnWeaponAssetsLoaded(EquipmentSlot, WeakData.Get());
        }
    };
    if (WeaponState.WeaponLoadRequest)
    {
        WeaponState.WeaponLoadRequest->CancelHandle();
    }
    WeaponState.WeaponLoadRequest = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        {Data->WeaponBlueprint.ToSoftObjectPath(), Data->GetScabbardMesh().ToSoftObjectPath(), Data->GetWeaponMesh().ToSoftObjectPath()}, Complete,
        FStreamableManager::DefaultAsyncLoadPriority, false, "CombatWeaponAssets");
}

void UCombatComponentBase::OnWeaponAssetsLoaded(EEquipmentSlotType Slot, const UItemWeaponDataAsset* ItemData)
{
    // Both hands are looked up again, whichever slot was loaded.
    EquippedWeapon = GetEquippedWeapon(EEquipmentSlotType::Weapon);
    EquippedWeaponOffHand = GetEquippedWeapon(EEquipmentSlotType::OffHand);
    UStaticMesh* WeaponMesh = Cast<UStaticMesh>(ItemData->GetWeaponMesh().Get());
    (Slot == EEquipmentSlotType::Weapon ? WeaponState.EquippedWeaponMesh : WeaponState.EquippedWeaponOffhandMesh) = WeaponMesh;
    WeaponState.EquippedScabbardMesh = Cast<UStaticMesh>(ItemData->GetScabbardMesh().Get());
    if (WeaponState.SheathedWeaponHolder)
    {
        WeaponState.SheathedWeaponHolder->SetScabbard(WeaponState.EquippedScabbardMesh);
        const TSubclassOf<AWeaponBase> SlotClass = Slot == EEquipmentSlotType::Weapon ? EquippedWeapon : EquippedWeaponOffHand;
        if (WeaponState.EquippedWeaponMesh && SlotClass)
        {
            // The scale is read from the class default object, since no weapon actor needs to
            // exist while the weapon is sheathed.
            WeaponState.SheathedWeaponHolder->SetSheathedWeapon(WeaponState.EquippedWeaponMesh, GetDefault<AWeaponBase>(SlotClass.Get())->GetSheathedWeaponScale(ItemData->WeaponType));
        }
        WeaponState.SheathedWeaponHolder->SetSheathedWeaponVisible(true);
    }
    // Stub AI stops at the sheathed display; no weapon actor is spawned for it here.
    if (UsesStubAI())
    {
        return;
    }
    // The tag blocks a switch to the new weapon unless the current animation type is already
    // Sword, where spawning changes no style.
    const bool bStyleLocked = HasTag(this, DisableChangingCombatStyle) && ModeState.CurrentWeaponAnimationType != EWeaponAnimationType::Sword;
    if (!bStyleLocked && IsActive() && ParentAbilitySystemComponent)
    {
        // The tag is present just while the weapons are being swapped. Adding and removing must
        // stay paired, as loose tags are counted.
        ParentAbilitySystemComponent->AddLooseGameplayTag(SkipStowAnim);
        SpawnEquippedWeapon(true);
        ParentAbilitySystemComponent->RemoveLooseGameplayTag(SkipStowAnim);
    }
}

// The handle isn't used, which is why RefreshEquippedWeapons can pass INDEX_NONE.
void UCombatComponentBase::OnItemUnequipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle)
{
    if (EquipmentSlot != EEquipmentSlotType::Weapon && EquipmentSlot != EEquipmentSlotType::OffHand)
    {
        return;
    }
    // Comes before the holder is cleared, because removing the right hand weapon makes the
    // sheathed one visible again.
    RemoveWeapon(EquipmentSlot == EEquipmentSlotType::Weapon ? EWeaponSlot::RightHand : EWeaponSlot::LeftHand, true);
    if (WeaponState.SheathedWeaponHolder)
    {
        WeaponState.SheathedWeaponHolder->SetSheathedWeapon(nullptr, FVector(1, 1, 1));
        WeaponState.SheathedWeaponHolder->SetScabbard(nullptr);
    }
}

// Brings the component in line with the inventory by replaying equip and unequip events for both
// hands.
void UCombatComponentBase::RefreshEquippedWeapons()
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    const FItemHandle OffHand = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::OffHand, -1, false) : INDEX_NONE;
    const FItemHandle MainHand = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false) : INDEX_NONE;
    const bool bOffHand = CombatItemAsset(this, OffHand) != nullptr;
    const bool bMainHand = CombatItemAsset(this, MainHand) != nullptr;
    // Both unequips come before any equip. Unequipping either hand clears the shared sheathed
    // weapon and scabbard, which would wipe what the other hand had just put there.
    if (!bOffHand)
    {
        OnItemUnequipped(EEquipmentSlotType::OffHand, INDEX_NONE);
    }
    if (!bMainHand)
    {
        OnItemUnequipped(EEquipmentSlotType::Weapon, INDEX_NONE);
    }
    if (bOffHand)
    {
        OnItemEquipped(EEquipmentSlotType::OffHand, OffHand);
    }
    // Both hands share one load slot, so if the off hand's assets are still loading, the main
    // hand's request replaces that one.
    if (bMainHand)
    {
        OnItemEquipped(EEquipmentSlotType::Weapon, MainHand);
    }
}

// Swaps the held weapons for the equipped ones. False means that neither hand has a weapon item,
// and the current weapons are then left untouched. True means an item was found, not that an actor
// was spawned.
bool UCombatComponentBase::SpawnEquippedWeapon(bool bUpdateCombatModeGameplayTag)
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    const FItemHandle MainHand = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false) : INDEX_NONE;
    const FItemHandle OffHand = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::OffHand, -1, false) : INDEX_NONE;
    const auto* MainData = Cast<UItemWeaponDataAsset>(CombatItemAsset(this, MainHand));
    const auto* OffData = Cast<UItemWeaponDataAsset>(CombatItemAsset(this, OffHand));
    if (!MainData && !OffData)
    {
        return false;
    }
    RemoveAllWeapons(true);
    // Set before spawning, so the animation updates made for each new weapon run with the new type
    // in place.
    ModeState.CurrentWeaponAnimationType = EWeaponAnimationType::Sword;
    SpawnWeapon(EWeaponSlot::RightHand, MainHand, MainData);
    SpawnWeapon(EWeaponSlot::LeftHand, OffHand, OffData);
    if (WeaponState.SheathedWeaponHolder)
    {
        // Has to follow RemoveAllWeapons, which shows the sheathed weapon again when it removes
        // the right hand one.
        WeaponState.SheathedWeaponHolder->SetSheathedWeaponVisible(false);
    }
    if (bUpdateCombatModeGameplayTag)
    {
        SetCombatModeForAnimationType(ModeState.CurrentWeaponAnimationType);
    }
    return true;
}

void UCombatComponentBase::SpawnWeapon(EWeaponSlot Slot, FItemHandle WeaponItem, const UItemWeaponDataAsset* ItemData)
{
    if (ItemData)
    {
        SpawnWeaponOfClass(Slot, ItemData->WeaponBlueprint.Get(), ItemData);
    }
}

// Spawns the actor, records it under its slot, attaches it and binds its hit collider. The slot
// should be free beforehand, since an older entry is overwritten without its actor being
// destroyed.
void UCombatComponentBase::SpawnWeaponOfClass(EWeaponSlot Slot, UClass* Class, const UItemWeaponDataAsset* ItemData)
{
    UWorld* World = GetWorld();
    if (!World || !Class || !Class->IsChildOf(AWeaponBase::StaticClass()))
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = GetOwner();
    Params.Instigator = OwnerCharacter.Get();
    AWeaponBase* Weapon = Cast<AWeaponBase>(World->SpawnActor(Class, FTransform(), Params));
    if (!Weapon)
    {
        return;
    }
    // Recorded before the main weapon check below, which finds the weapon through this map.
    WeaponState.SpawnedWeapons[Slot] = Weapon;
    if (ACharacter* Character = OwnerCharacter.Get())
    {
        if (USceneComponent* Mesh = Character->GetMesh<USkeletalMeshComponent>())
        {
            if (USceneComponent* Root = Weapon->GetRootComponent())
            {
                Root->AttachToComponent(Mesh, false, GetSocketNameForSlot(Slot));
            }
        }
        Weapon->SetOwningPawn(Character);
    }
    Weapon->SetOwningCombatComponent(this);
    if (Weapon->HitCollider)
    {
        // RemoveWeapon takes this binding off again; the two must stay matched.
        Weapon->HitCollider->OnComponentBeginOverlap.AddUObject(this, &UCombatComponentBase::OnHitboxOverlap);
    }
    // Assigned before the events go out, so listeners can already read the item data from the
    // weapon.
    Weapon->WeaponDataAsset = const_cast<UItemWeaponDataAsset*>(ItemData);
    // True for the right hand slot alone; an off-hand weapon doesn't raise these two events.
    if (Weapon == GetMainWeapon())
    {
        Events.OnMainWeaponSpawned.Broadcast(Weapon);
        Events.OnAnimationsChanged.Broadcast();
    }
    UpdateAnimationTypeTags();
    RefreshThreadSafeState();
    RelinkAnimLayers();
}

// Reverses SpawnWeaponOfClass for one slot. An empty slot returns at once, without touching the
// sheathed weapon or the animation layers.
void UCombatComponentBase::RemoveWeapon(EWeaponSlot Slot, bool bShouldUpdateAnimLayers)
{
    auto Found = WeaponState.SpawnedWeapons.find(Slot);
    if (Found == WeaponState.SpawnedWeapons.end())
    {
        return;
    }
    AWeaponBase* Weapon = Found->second;
    // Erased before the teardown, so code called from here on no longer gets the dying weapon from
    // GetMainWeapon.
    WeaponState.SpawnedWeapons.erase(Found);
    if (Weapon)
    {
        if (Weapon->HitCollider)
        {
            // Keeps overlaps from reaching this component while the weapon is being destroyed.
            Weapon->HitCollider->OnComponentBeginOverlap.RemoveAll(this);
        }
        Weapon->SetOwningPawn(nullptr);
        Weapon->SetOwningCombatComponent(nullptr);
        Weapon->OwningCombatComponent = nullptr;
        Weapon->Destroy();
    }
    if (Slot == EWeaponSlot::RightHand && WeaponState.SheathedWeaponHolder)
    {
        WeaponState.SheathedWeaponHolder->SetSheathedWeaponVisible(true);
    }
    if (bShouldUpdateAnimLayers)
    {
        RelinkAnimLayers();
    }
}

void UCombatComponentBase::RemoveAllWeapons(bool bShouldUpdateAnimLayers)
{
    // A copy: removing changes the map.
    const std::map<EWeaponSlot, AWeaponBase*> Slots = WeaponState.SpawnedWeapons;
    for (const auto& [Slot, Weapon] : Slots)
    {
        RemoveWeapon(Slot, bShouldUpdateAnimLayers);
    }
}

// The direction has no influence: the right hand weapon defends against every swing, and the
// result is null when that slot is empty.
AWeaponBase* UCombatComponentBase::GetDefendingWeapon(EWeaponSwingDirection Direction) const { return GetMainWeapon(); }

void UCombatComponentBase::OnWeaponInHandTagChanged(FGameplayTag Tag, int32 Count)
{
    if (WeaponState.SheathedWeaponHolder)
    {
        // Held and sheathed weapon exclude each other: the sheathed one shows once the last
        // in-hand tag is gone.
        WeaponState.SheathedWeaponHolder->SetSheathedWeaponVisible(Count == 0);
    }
}
