#pragma once
// Weapon hit damage of the player, NPCs and followers, the dealt-damage report, and the critical-hit, creature and
// health-type multipliers that the focus, magic and stamina families reuse.
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"

class UAbilitySystemComponent;
class UGameInstance;

// One evaluation for every hit: raw damage, less the target's physical reductions (capped by the settings; a
// negative reduction raises the damage), never below 0.
class UMMC_CombatDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_CombatDamage, UVantrelStatsModMagnitudeCalculation)
public:
    UMMC_CombatDamage();
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
    bool ShouldPrintDebugStats() const override;

    // The attacker's multiplier for the weapon of the attack (fists, claws, else melee).
    virtual float GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const;
    // The damage before reductions; 0 here.
    virtual float CalculateDamage(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    // Adds the final damage to the world's running totals; nothing here.
    virtual void RecordDealtDamage(const FGameplayEffectSpec& Spec, float Damage) const {}
    // A fraction added to the physical reduction; 0 here.
    virtual float GetAdditionalDamageReduction(const FGameplayEffectSpec& Spec) const { return 0.0f; }
    // The "FinalDamage" report.
    virtual void PrintFinalDamage(const FGameplayEffectSpec& Spec, float Damage) const;

protected:
    // "OstraAI.Parameter.Damage" × "Combat.Damage.Health", each 1 when absent.
    static float SetByCallerFactor(const FGameplayEffectSpec& Spec);
    float LevelCurve(const FGameplayEffectSpec& Spec) const;
    // What NPC and follower hits add: their base damages and the target's clothing.
    void CaptureCharacterHitAttributes();
    float FistsOrMeleeMultiplier(const FGameplayEffectSpec& Spec) const;
    // t^e × c of the target's clothing, with the New Game+ coefficients while the instigator's game is one.
    float ClothingToughnessReduction(const FGameplayEffectSpec& Spec) const;
};

class UMMC_CombatDamagePlayer : public UMMC_CombatDamage
{
    QS_CLASS(UMMC_CombatDamagePlayer, UMMC_CombatDamage)
public:
    UMMC_CombatDamagePlayer();
    float CalculateDamage(const FGameplayEffectSpec& Spec) const override;
    void RecordDealtDamage(const FGameplayEffectSpec& Spec, float Damage) const override;
    void PrintFinalDamage(const FGameplayEffectSpec&, float) const override {}

private:
    float BaseDamage(const FGameplayEffectSpec& Spec) const;
};

// NPC and follower hits: fists or melee, with the target's clothing toughness as an extra reduction.
class UMMC_CombatDamageNpc : public UMMC_CombatDamage
{
    QS_CLASS(UMMC_CombatDamageNpc, UMMC_CombatDamage)
public:
    UMMC_CombatDamageNpc();
    float GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const override;
    float CalculateDamage(const FGameplayEffectSpec& Spec) const override;
    float GetAdditionalDamageReduction(const FGameplayEffectSpec& Spec) const override;
    void PrintFinalDamage(const FGameplayEffectSpec&, float) const override {}
};

class UMMC_CombatDamageFollower : public UMMC_CombatDamage
{
    QS_CLASS(UMMC_CombatDamageFollower, UMMC_CombatDamage)
public:
    UMMC_CombatDamageFollower();
    float GetWeaponDamageMultiplier(const FGameplayEffectSpec& Spec) const override;
    float CalculateDamage(const FGameplayEffectSpec& Spec) const override;
    float GetAdditionalDamageReduction(const FGameplayEffectSpec& Spec) const override;
    void RecordDealtDamage(const FGameplayEffectSpec& Spec, float Damage) const override;
    void PrintFinalDamage(const FGameplayEffectSpec&, float) const override {}
};

// The damage a character took, reported back to its attacker: the effect spec's "Combat.Damage.Health" (1 when absent).
class UMMC_CombatDealtDamage : public UVantrelStatsModMagnitudeCalculation
{
    QS_CLASS(UMMC_CombatDealtDamage, UVantrelStatsModMagnitudeCalculation)
public:
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override;
};

// The chance (at most 1, no lower bound) that an attack with these tags is critical; the attack is critical when
// the chance is above a uniform random value in [0, 1]. 0 without a source; attributes read from the components'
// current values (0 for a missing set).
float ComputeCritChance(const UAbilitySystemComponent* Source, const UAbilitySystemComponent* Target, const FGameplayTagContainer& AttackTags,
                        const FGameplayTagContainer& TargetTags);
// The critical-damage factor of the attack's weapon, raised for a riposte on a weak spot; the target's resistance is
// added to it.
float GetCritDamageMultiplier(float Claws, float Unarmed, float Sword, float CritRiposte, float TargetResistance, const FGameplayTagContainer& AttackTags);
// The multiplier for the target's creature category (by its first "Creature.Type" tag and the instigator's game
// instance's creature entries); 1 for anything unknown.
float GetCreatureCategoryMultiplier(const FGameplayEffectSpec& Spec, float Untouched, float Corrupted, float Animals);
// The attack names a health type (below "Stats.HealthType") that the target carries.
bool AttackHealthTypeMatchesTarget(const FGameplayEffectSpec& Spec);
