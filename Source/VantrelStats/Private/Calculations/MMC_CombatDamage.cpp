/*
 * Turns a weapon hit into a damage number, and works out critical chance and the multipliers for
 * crits, creature category and health type. UMMC_CombatDamage::CalculateBaseMagnitude drives the
 * sequence: a subclass supplies raw damage, the defender's reductions are applied, and the result
 * is printed and passed to RecordDealtDamage. The player class rolls a weapon range and stacks
 * situational multipliers, while the NPC and follower classes use a shorter product with a level
 * factor and clothing toughness. Damage totals are kept in the world's UPlayerStatSystem. Some of
 * the free functions at the end also serve the focus ability calculations.
 */
#include "Calculations/MMC_CombatDamage.h"
#include "Abilities/AbilitySystemComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "NewGamePlusConfig.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"
#include "PlayerStatSystem.h"
#include "StatsConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UMMC_CombatDamage, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CombatDamagePlayer, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CombatDamageNpc, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CombatDamageFollower, "VantrelStats")
QS_IMPLEMENT_CLASS(UMMC_CombatDealtDamage, "VantrelStats")

using namespace VantrelStatsCalc;

UMMC_CombatDamage::UMMC_CombatDamage()
{
    // Level is captured from both sides because LevelCurve compares the attacker with the
    // defender.
    CaptureSource({"Level"});
    CaptureTarget({"Level"});
    CaptureSource({"MeleeDamageMultiplier", "UnarmedDamageMultiplier"});
    CaptureTarget({"PhysicalDamageReductionPercentage", "FinalPhysicalDamageReductionPercentage"});
    CaptureSource({"ClawsDamageMultiplier"});
    CaptureTarget({"TargetsUnderSpellCounter", "ActiveSpellPhysicalDamageReductionPercentage"});
}

bool UMMC_CombatDamage::ShouldPrintDebugStats() const { return UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats(); }

// Fixes the order of steps for a hit; subclasses supply the raw damage, the extra reduction and
// the bookkeeping. Traced: raw 100 with reductions of 0.1 additional, 0.2 spell and 0.3 physical
// sums to 0.6, an enabled limit of 50 lowers that to 0.5, and a final reduction of 0.2 leaves 100
// * 0.5 * 0.8 = 40.
float UMMC_CombatDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Raw = CalculateDamage(Spec);
    const float Physical = Tgt(Spec, "PhysicalDamageReductionPercentage");
    const float Final = Tgt(Spec, "FinalPhysicalDamageReductionPercentage");
    // The spell reduction depends on the defender's own counter: at 0 it is left out, and above 0
    // it counts in full, whatever the number.
    const float Spell = Tgt(Spec, "TargetsUnderSpellCounter") > 0.0f ? Tgt(Spec, "ActiveSpellPhysicalDamageReductionPercentage") : 0.0f;
    float Reduction = GetAdditionalDamageReduction(Spec) + (Spell + Physical);
    if (const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>(); Settings->bEnablePhysicalDamageReductionLimit)
    {
        // The setting is a percentage while the reductions are fractions, hence the 0.01. The cap
        // covers the sum of the three sources but not Final, which can still push the damage
        // lower.
        Reduction = std::min(Settings->PhysicalDamageReductionLimit * 0.01f, Reduction);
    }
    // Final is clamped to 1 before the multiplication. With Final at 1.5 and Reduction at 1.2, two
    // negative factors would otherwise turn 100 raw into 10 positive damage. The outer max handles
    // a single negative factor. Negative reductions are not clamped and raise the damage.
    const float Damage = std::max(0.0f, (1.0f - std::min(Final, 1.0f)) * ((1.0f - Reduction) * Raw));
    PrintFinalDamage(Spec, Damage);
    // Recording is a side effect of the evaluation, so evaluating the same hit twice counts it
    // twice. The recorded value is after reductions and is not trimmed to the target's remaining
    // Health.
    RecordDealtDamage(Spec, Damage);
    return Damage;
}

float UMMC_CombatDamage::GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const
{
    if (AttackHasExact(Spec, TAG_OstraAI_Weapon_Fists))
    {
        return Src(Spec, "UnarmedDamageMultiplier");
    }
    // Anything that is neither fists nor claws, including an attack with no weapon tag, takes the
    // melee multiplier. NPCs and followers override this method and have no claws case.
    return AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws) ? Src(Spec, "ClawsDamageMultiplier") : Src(Spec, "MeleeDamageMultiplier");
}

void UMMC_CombatDamage::PrintFinalDamage(const FGameplayEffectSpec&, float Damage) const { PrintDebugValue("FinalDamage", Damage); }

float UMMC_CombatDamage::SetByCallerFactor(const FGameplayEffectSpec& Spec)
{
    // Both magnitudes are factors, so 1 is neutral for each and a zero in either removes the
    // damage built on this product.
    return SetByCaller(Spec, TAG_OstraAI_Parameter_Damage) * SetByCaller(Spec, TAG_Combat_Damage_Health);
}

// Part of the NPC and follower formulas. The player formula does not use it, so a level difference
// does not scale player hits here.
float UMMC_CombatDamage::LevelCurve(const FGameplayEffectSpec& Spec) const { return LevelDifferenceMultiplier(Src(Spec, "Level"), Tgt(Spec, "Level")); }

namespace
{
// Walks from the instigator to its world and on to the subsystem, and gives null at the first
// missing link. Callers test for null, so a hit without an instigator still yields damage but is
// left out of the totals.
UPlayerStatSystem* StatSystemOf(const FGameplayEffectSpec& Spec)
{
    const AActor* Instigator = GetInstigator(Spec);
    const UWorld* World = Instigator ? Instigator->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UPlayerStatSystem>() : nullptr;
}
} // namespace

UMMC_CombatDamagePlayer::UMMC_CombatDamagePlayer()
{
    CaptureSource({"BaseMeleeDamage", "BaseUnarmedDamageMin", "BaseUnarmedDamageMax", "BaseClawsDamageMin", "BaseClawsDamageMax", "WeaponDamageMin",
                   "WeaponDamageMax", "RiposteDamageMultiplier", "CritRiposteDamageMultiplier", "ChargeAttackDamageMultiplier", "ClawsCritDamageMultiplier",
                   "UnarmedCritDamageMultiplier", "SwordCritDamageMultiplier", "DamageAgainstHealthTypeMultiplier", "Health", "MaxHealth"});
    // The instant-kill branch of CalculateDamage returns this value. It is a separate capture from
    // the attacker's Health listed above.
    CaptureTarget({"Health"});
    CaptureSource({"HitCounter", "UnarmedConsecutiveHitCountDamageMultiplier", "UnarmedConsecutiveHitCountDamageMultiplierLimit",
                   "SwordConsecutiveHitCountDamageMultiplier", "SwordConsecutiveHitCountDamageMultiplierLimit", "DamageAgainstStunnedOrFatiguedMultiplier",
                   "DamageAgainstUntouchedMultiplier", "DamageAgainstCorruptedMultiplier", "DamageAgainstAnimalsMultiplier", "BloodDamageMultiplier",
                   "NewManualAttackDirectionDamageMultiplier", "SwordBossInstantKillSubstituteDamageMultiplier", "ClawsBossInstantKillSubstituteDamageMultiplier"});
    CaptureTarget({"CriticalHitResistanceMultiplier"});
}

// Chooses a damage range by weapon and rolls it anew on each call. CalculateDamage therefore calls
// it once and keeps the result; a second call could give a different base for the same hit.
float UMMC_CombatDamagePlayer::BaseDamage(const FGameplayEffectSpec& Spec) const
{
    if (AttackHasExact(Spec, TAG_OstraAI_Weapon_Fists))
    {
        return RandomBetween(Src(Spec, "BaseUnarmedDamageMin"), Src(Spec, "BaseUnarmedDamageMax"));
    }
    if (AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws))
    {
        float Min = Src(Spec, "BaseClawsDamageMin");
        float Max = Src(Spec, "BaseClawsDamageMax");
        const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
        if (const AActor* Instigator = GetInstigator(Spec); Instigator && IsNewGamePlus(Instigator) && Config && Config->NewGamePlusConfig)
        {
            // Both ends take the same factor, so the range keeps its proportions: 10 to 20 with a
            // factor of 1.5 becomes 15 to 30. Without an instigator or a config the captured range
            // stays as it is.
            Min *= Config->NewGamePlusConfig->BramClawDamageMultiplier;
            Max *= Config->NewGamePlusConfig->BramClawDamageMultiplier;
        }
        return RandomBetween(Min, Max);
    }
    // BaseMeleeDamage is added after the roll and shifts both ends: a 10 to 20 weapon with a base
    // of 5 lands between 15 and 25. Fists and claws do not receive it.
    return RandomBetween(Src(Spec, "WeaponDamageMin"), Src(Spec, "WeaponDamageMax")) + Src(Spec, "BaseMeleeDamage");
}

float UMMC_CombatDamagePlayer::CalculateDamage(const FGameplayEffectSpec& Spec) const
{
    const float Base = BaseDamage(Spec);
    const bool bInstantKill = AttackHas(Spec, TAG_Combat_AttackInstantKill);
    const bool bBoss = TargetCarriesExact(Spec, TAG_Stats_IsBoss);
    // Uses the target's current Health as the raw damage and skips the multipliers below. Base has
    // to be above zero, so an attack without weapon damage does not qualify. Bosses are excluded
    // and get a substitute multiplier instead.
    if (Base > 0.0f && bInstantKill && !bBoss)
    {
        return Tgt(Spec, "Health");
    }
    const bool bFists = AttackHasExact(Spec, TAG_OstraAI_Weapon_Fists);
    const bool bClaws = AttackHasExact(Spec, TAG_OstraAI_Weapon_Claws);
    const bool bSword = AttackHasExact(Spec, TAG_OstraAI_Weapon_Sword);

    const float Sbc = SetByCallerFactor(Spec);
    const float Weapon = GetWeaponDamageMultiplier(Spec);
    float BossSubstitute = 1.0f;
    // Against a boss the instant kill becomes a damage multiplier. Fists stay at 1, and a weapon
    // other than claws takes the sword value.
    if (bInstantKill && bBoss && !bFists)
    {
        BossSubstitute = bClaws ? Src(Spec, "ClawsBossInstantKillSubstituteDamageMultiplier") : Src(Spec, "SwordBossInstantKillSubstituteDamageMultiplier");
    }
    const float Creature = GetCreatureCategoryMultiplier(Spec, Src(Spec, "DamageAgainstUntouchedMultiplier"), Src(Spec, "DamageAgainstCorruptedMultiplier"),
                                                         Src(Spec, "DamageAgainstAnimalsMultiplier"));
    const float Blood = Src(Spec, "BloodDamageMultiplier");
    // Reserved for the sword: for other weapons a matching health type changes nothing.
    const float HealthType = bSword && AttackHealthTypeMatchesTarget(Spec) ? Src(Spec, "DamageAgainstHealthTypeMultiplier") : 1.0f;
    // Whether the hit is critical arrives as a tag on the attack; nothing is rolled here, only the
    // size of the multiplier is chosen.
    const float Critical = AttackHas(Spec, TAG_Combat_CriticalHit)
                               ? GetCritDamageMultiplier(Src(Spec, "ClawsCritDamageMultiplier"), Src(Spec, "UnarmedCritDamageMultiplier"),
                                                         Src(Spec, "SwordCritDamageMultiplier"), Src(Spec, "CritRiposteDamageMultiplier"),
                                                         Tgt(Spec, "CriticalHitResistanceMultiplier"), Spec.DynamicAssetTags)
                               : 1.0f;
    const float Riposte = AttackHas(Spec, TAG_Combat_AttackAfterParry) ? Src(Spec, "RiposteDamageMultiplier") : 1.0f;
    const float Hits = Src(Spec, "HitCounter");
    // Claws stay at 1. Their use of HitCounter is in UMMC_ClawsCritChanceGain, which produces a
    // chance and not damage.
    float Consecutive = 1.0f;
    if (bFists)
    {
        // The limit bounds the whole multiplier, including the 1: at 0.1 per hit with a limit of
        // 1.3, 2 hits give 1.2 and 5 hits give 1.3 instead of 1.5. A limit below 1 would weaken
        // the hit.
        Consecutive = std::min(1.0f + Hits * Src(Spec, "UnarmedConsecutiveHitCountDamageMultiplier"), Src(Spec, "UnarmedConsecutiveHitCountDamageMultiplierLimit"));
    }
    else if (bSword)
    {
        Consecutive = std::min(1.0f + Hits * Src(Spec, "SwordConsecutiveHitCountDamageMultiplier"), Src(Spec, "SwordConsecutiveHitCountDamageMultiplierLimit"));
    }
    // A target that is both stunned and fatigued gets the multiplier once, not squared.
    const float Stunned = TargetCarries(Spec, TAG_Character_State_Stun) || TargetCarries(Spec, TAG_Character_State_Fatigued)
                              ? Src(Spec, "DamageAgainstStunnedOrFatiguedMultiplier")
                              : 1.0f;
    const float Jump = AttackHas(Spec, TAG_Abilities_JumpAttack) ? Src(Spec, "ChargeAttackDamageMultiplier") : 1.0f;
    const float Manual = AttackHas(Spec, TAG_Combat_AttackNewManualDirection) ? Src(Spec, "NewManualAttackDirectionDamageMultiplier") : 1.0f;
    // The factors compound, so one attribute at 0 wipes out the hit and a factor that does not
    // apply has to be 1. With base 20, weapon 1.2, critical 2 and the rest at 1, the result is 48.
    return Manual * (Sbc * Base * Weapon * BossSubstitute) * (Blood * HealthType * Creature) * (Jump * Stunned * Consecutive * (Riposte * Critical));
}

void UMMC_CombatDamagePlayer::RecordDealtDamage(const FGameplayEffectSpec& Spec, float Damage) const
{
    if (UPlayerStatSystem* Stats = StatSystemOf(Spec))
    {
        Stats->PlayerDealtDamage += Damage;
    }
}

// Called by the NPC and follower constructors and not by the base constructor. A new subclass that
// uses ClothingToughnessReduction has to call it as well.
void UMMC_CombatDamage::CaptureCharacterHitAttributes()
{
    CaptureSource({"BaseUnarmedDamage", "BaseMeleeDamage"});
    CaptureTarget({"ClothingToughness", "ClothingToughnessDamageReductionCoefficient", "ClothingToughnessDamageReductionQuadratic",
                   "ClothingToughnessDamageReductionCoefficientNGP", "ClothingToughnessDamageReductionQuadraticNGP"});
}

float UMMC_CombatDamage::FistsOrMeleeMultiplier(const FGameplayEffectSpec& Spec) const
{
    return AttackHasExact(Spec, TAG_OstraAI_Weapon_Fists) ? Src(Spec, "UnarmedDamageMultiplier") : Src(Spec, "MeleeDamageMultiplier");
}

// The attribute named Quadratic serves as the exponent and the coefficient scales the power:
// toughness 100, exponent 0.5 and coefficient 0.03 give 10 * 0.03 = 0.3. The result is a fraction
// that joins the other reductions. Toughness must not be negative, because pow gives NaN for a
// negative base with a fractional exponent.
float UMMC_CombatDamage::ClothingToughnessReduction(const FGameplayEffectSpec& Spec) const
{
    // The attacker decides which pair of attributes applies, while the values themselves are read
    // from the target.
    const bool bNewGamePlus = IsNewGamePlus(GetInstigator(Spec));
    const float Exponent = Tgt(Spec, bNewGamePlus ? "ClothingToughnessDamageReductionQuadraticNGP" : "ClothingToughnessDamageReductionQuadratic");
    const float Coefficient = Tgt(Spec, bNewGamePlus ? "ClothingToughnessDamageReductionCoefficientNGP" : "ClothingToughnessDamageReductionCoefficient");
    return std::pow(Tgt(Spec, "ClothingToughness"), Exponent) * Coefficient;
}

UMMC_CombatDamageNpc::UMMC_CombatDamageNpc() { CaptureCharacterHitAttributes(); }

float UMMC_CombatDamageNpc::GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const { return FistsOrMeleeMultiplier(Spec); }

float UMMC_CombatDamageNpc::CalculateDamage(const FGameplayEffectSpec& Spec) const
{
    const float Base = AttackHasExact(Spec, TAG_OstraAI_Weapon_Fists) ? Src(Spec, "BaseUnarmedDamage") : Src(Spec, "BaseMeleeDamage");
    // No range is rolled and no crit is applied, so equal inputs give equal damage. Base 20 with a
    // weapon multiplier of 1.5, a level factor of 1.1 and a caller factor of 1 gives 33.
    return (GetWeaponDamageMultiplier(Spec) * Base) * (LevelCurve(Spec) * SetByCallerFactor(Spec));
}

float UMMC_CombatDamageNpc::GetAdditionalDamageReduction(const FGameplayEffectSpec& Spec) const { return ClothingToughnessReduction(Spec); }

UMMC_CombatDamageFollower::UMMC_CombatDamageFollower() { CaptureCharacterHitAttributes(); }

float UMMC_CombatDamageFollower::GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const { return FistsOrMeleeMultiplier(Spec); }

float UMMC_CombatDamageFollower::CalculateDamage(const FGameplayEffectSpec& Spec) const
{
    // The fallback of 10 holds when the instigator, its world or the stat system is missing. The
    // weapon tag does not affect this base; it only selects the multiplier.
    float FollowerBase = 10.0f;
    if (const AActor* Instigator = GetInstigator(Spec))
    {
        const UPlayerStatSystem* Stats = Instigator->GetWorld() ? Instigator->GetWorld()->GetSubsystem<UPlayerStatSystem>() : nullptr;
        FollowerBase = Stats ? Stats->GetFollowerBaseDamage(Instigator) : 10.0f;
    }
    return SetByCallerFactor(Spec) * ((LevelCurve(Spec) * FollowerBase) * GetWeaponDamageMultiplier(Spec));
}

float UMMC_CombatDamageFollower::GetAdditionalDamageReduction(const FGameplayEffectSpec& Spec) const { return ClothingToughnessReduction(Spec); }

// Keeps a total apart from the player's, so follower hits do not inflate PlayerDealtDamage.
void UMMC_CombatDamageFollower::RecordDealtDamage(const FGameplayEffectSpec& Spec, float Damage) const
{
    if (UPlayerStatSystem* Stats = StatSystemOf(Spec))
    {
        Stats->FollowersDealtDamage += Damage;
    }
}

// Passes on the health damage set by the caller. None of the reductions or bookkeeping of
// UMMC_CombatDamage happens here.
float UMMC_CombatDealtDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const { return SetByCaller(Spec, TAG_Combat_Damage_Health); }

// Reads attributes from the components at the time of the call, not from a spec. Traced: base 0.1,
// claws 0.15 and riposte 0.2, less a resistance of 0.05, give 0.4. Only the upper end is clamped,
// so a high resistance can make the result negative.
float ComputeCritChance(const UAbilitySystemComponent* Source, const UAbilitySystemComponent* Target, const FGameplayTagContainer& AttackTags,
                        const FGameplayTagContainer& TargetTags)
{
    // This return comes first, so without an attacker the chance is 0 even for a target that
    // always receives crits.
    if (!Source)
    {
        return 0.0f;
    }
    auto Read = [](const UAbilitySystemComponent* Component, std::string_view Name) { return Component->GetNumericAttribute(Attribute(Name)); };
    float Chance = Read(Source, "BaseCritChance");
    if (AttackTags.HasTagExact(TAG_OstraAI_Weapon_Claws))
    {
        Chance += Read(Source, "ClawsCritChance");
    }
    else if (AttackTags.HasTagExact(TAG_OstraAI_Weapon_Fists))
    {
        Chance += Read(Source, "UnarmedCritChance");
    }
    else
    {
        Chance += Read(Source, "SwordCritChance");
    }
    if (AttackTags.HasTag(TAG_Combat_AttackAfterParry))
    {
        Chance += Read(Source, "RiposteCritChanceBonus");
    }
    if (IsValid(Target))
    {
        Chance -= Read(Target, "CritChanceResistance");
    }
    // Placed after the resistance so that the tag overrides it; the other way round, the
    // resistance would eat into the guaranteed crit.
    if (TargetTags.HasTag(TAG_Effect_AlwaysReceiveCrit))
    {
        Chance = 1.0f;
    }
    return std::min(Chance, 1.0f);
}

float GetCritDamageMultiplier(float Claws, float Unarmed, float Sword, float CritRiposte, float TargetResistance, const FGameplayTagContainer& AttackTags)
{
    float Multiplier = AttackTags.HasTagExact(TAG_OstraAI_Weapon_Claws) ? Claws : AttackTags.HasTagExact(TAG_OstraAI_Weapon_Fists) ? Unarmed : Sword;
    if (AttackTags.HasTagExact(TAG_Combat_AttackAfterParry) && AttackTags.HasTagExact(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot))
    {
        // Needs both tags, and adds the bonuses instead of compounding them: 2.0 and 1.5 give 2.5,
        // not 3.0.
        Multiplier = Multiplier + CritRiposte - 1.0f;
    }
    // The resistance is an addend and not a factor, so 0 is its neutral value.
    return Multiplier + TargetResistance;
}

float GetCreatureCategoryMultiplier(const FGameplayEffectSpec& Spec, float Untouched, float Corrupted, float Animals)
{
    const AActor* Instigator = GetInstigator(Spec);
    const UCreaturesSubsystem* Creatures = GetSubsystem<UCreaturesSubsystem>(Instigator);
    if (!Creatures)
    {
        return 1.0f;
    }
    for (const FGameplayTag& Tag : Spec.CapturedTargetTags)
    {
        // The bare parent tag names no creature and is skipped. The first child tag found settles
        // the result, even if the creature is unknown, and later tags are not examined.
        if (Tag.MatchesTag(TAG_Creature_Type) && Tag != TAG_Creature_Type)
        {
            const FString Name = Tag.GetTagName().ToString();
            // The map is keyed by the last part of the tag, so a tag ending in .Wolf looks up
            // Wolf. For a name without a dot, rfind returns npos, adding 1 wraps to 0 and the
            // whole name is used.
            const auto It = Creatures->CreaturesEntryMap.find(FName(Name.substr(Name.rfind('.') + 1)));
            if (It == Creatures->CreaturesEntryMap.end())
            {
                return 1.0f;
            }
            switch (It->second.Category)
            {
            // The parameters are not named after the categories: Human takes Untouched and Monster
            // takes Corrupted. All three are floats, so the compiler will not catch swapped
            // arguments.
            case ECreatureCategoryType::Human: return Untouched;
            case ECreatureCategoryType::Animal: return Animals;
            case ECreatureCategoryType::Monster: return Corrupted;
            default: return 1.0f;
            }
        }
    }
    return 1.0f;
}

bool AttackHealthTypeMatchesTarget(const FGameplayEffectSpec& Spec)
{
    for (const FGameplayTag& Tag : Spec.DynamicAssetTags)
    {
        // The bare parent tag is left out because HasTag also accepts child tags, so it would
        // match a target with some other health type.
        if (Tag.MatchesTag(TAG_Stats_HealthType) && Tag != TAG_Stats_HealthType && Spec.CapturedTargetTags.HasTag(Tag))
        {
            return true;
        }
    }
    return false;
}
