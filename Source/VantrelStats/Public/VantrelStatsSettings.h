#pragma once
// Settings of the stats code (the project's Game configuration, section /Script/VantrelStats.VantrelStatsSettings):
// the effect classes that death, blood, regeneration, low health and difficulty use, item proficiency penalties,
// buff limits, a few cost constants, the tables of stat presentation and the stats config asset. Read through the
// class default object; nothing writes them at run time.
#include "Abilities/GameplayEffect.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UDataTable;
class UStatsConfig;
class UStringTable;

// One item penalty: lacking the proficiency tag costs the item Penalty (or the override attribute's value when set).
struct FProficiencySetup
{
    QS_STRUCT(FProficiencySetup)
    FGameplayTag Tag;
    float Penalty = 0.0f;
    FGameplayAttribute PenaltyOverrideAttribute;
};

struct FProficienciesSetup
{
    QS_STRUCT(FProficienciesSetup)
    FProficienciesSetup();
    FProficiencySetup WeaponRarity_Master;
    FProficiencySetup WeaponRarity_Epic;
    FProficiencySetup WeaponRarity_Legendary;
    FProficiencySetup ArmorRarity_Master;
    FProficiencySetup ArmorRarity_Epic;
    FProficiencySetup ArmorRarity_Legendary;
    FProficiencySetup ArmorWeight_Medium;
    FProficiencySetup ArmorWeight_Heavy;
};

// How many buffs of one category may be active together: Default, raised by the current value of IncreasingAttribute.
struct FBuffLimitConfig
{
    QS_STRUCT(FBuffLimitConfig)
    int32 Default = 0;
    FGameplayAttribute IncreasingAttribute;
    // A new buff replaces one of its category that changes the same attributes.
    bool bTryReplaceSameAttribute = false;
};

class UVantrelStatsSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelStatsSettings, UDeveloperSettings)
public:
    // The mutable default object, as the configuration filled it.
    static UVantrelStatsSettings* GetVantrelStatsSettings();

    // "DisableProficiencyPenalties" alone: the editor switch plays no part.
    static bool ShouldDisableProficiencyPenalties();

    // The one way to the stats config (call it on the default object): loaded on first use and kept loaded (rooted)
    // for the rest of the run; none while the reference is empty or does not load (the next call tries again).
    UStatsConfig* GetStatsConfig() const;
    // The stats config only when it is in memory already: never loads.
    UStatsConfig* FindStatsConfig() const;

    FScalableFloat BloodSegments;
    // Applied when the vampire loses a blood segment.
    TSubclassOf<UGameplayEffect> BloodFatigueEffect;
    // Pins blood and its permanent damage while the blood bar is locked.
    TSubclassOf<UGameplayEffect> BloodOverrideEffect;
    // Fatigue also cancels the vampire's active abilities.
    bool CancelAbilitiesOnBloodFatigue = false;
    TSoftObjectPtr<UStatsConfig> StatsConfig;
    FProficienciesSetup ProficienciesSetup;
    std::map<FGameplayTag, FBuffLimitConfig> BuffLimits;
    // Health in percent of the maximum at or below which the low-health effect is on.
    float LowHealthThreshold = 0.0f;
    TSubclassOf<UGameplayEffect> LowHealthEffectClass;
    TSubclassOf<UGameplayEffect> DifficultyEffect;
    TSubclassOf<UGameplayEffect> PassiveHealthRegenEffect;
    TSubclassOf<UGameplayEffect> PassiveStaminaRegenEffect;
    // Factor on food healing while in combat.
    float FoodEffectivenessInCombatMultiplier = 0.1f;
    bool bEnablePhysicalDamageReductionLimit = true;
    // Percent.
    float PhysicalDamageReductionLimit = 80.0f;
    // Stamina per second of sprinting, out of and in combat, and of the astral boost.
    float SprintBaseCostPerSecond = 10.0f;
    float CombatSprintBaseCostPerSecond = 50.0f;
    float AstralBoostBaseCostPerSecond = 20.0f;
    TSoftObjectPtr<UStringTable> StatDisplayFormatStringTable;
    TSoftObjectPtr<UDataTable> PresentedStatTable;
    TSoftObjectPtr<UDataTable> FollowersDamageMultipliers;

private:
    // Weak so that a run that tears its objects down (the tests' engines) never leaves it dangling; the asset itself
    // is rooted, so nothing else frees it.
    mutable TWeakObjectPtr<UStatsConfig> LoadedStatsConfig;
};

// The stats debug switches of one user (the user's per-project Editor configuration). A report prints when its
// switch here or the console variable of the same name is on, read at every call.
class UVantrelStatsEditorSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelStatsEditorSettings, UDeveloperSettings)
public:
    FName GetCategoryName() const override { return FName("Editor"); }

    bool DisableProficiencyPenaltiesLocally = false;
    bool EachAttackShouldBeInstantKill = false;
    bool PrintCombatDamageStats = false;
    bool PrintStaminaRegenerationStats = false;
    bool PrintStaminaCostStats = false;
    bool PrintBloodRegenerationStats = false;
    bool PrintBloodRestorationStats = false;
    bool PrintActionSlotRegenerationStats = false;
    bool bPrintActiveAbilitiesCooldownStats = false;
    bool bPrintActiveEffectsProlongStats = false;

    bool ShouldPrintCombatDamageStatsOf() const;
    bool ShouldPrintStaminaRegenerationStatsOf() const;
    bool ShouldPrintStaminaCostStatsOf() const;
    bool ShouldPrintBloodRegenerationStatsOf() const;
    bool ShouldPrintBloodRestorationStatsOf() const;
    bool ShouldPrintActionSlotRegenerationStatsOf() const;
    bool ShouldPrintActiveAbilitiesCooldownStatsOf() const;
    bool ShouldPrintActiveEffectsProlongStatsOf() const;

    // The same questions of the class default object.
    static bool ShouldPrintCombatDamageStats();
    static bool ShouldPrintStaminaRegenerationStats();
    static bool ShouldPrintStaminaCostStats();
    static bool ShouldPrintBloodRegenerationStats();
    static bool ShouldPrintBloodRestorationStats();
    static bool ShouldPrintActionSlotRegenerationStats();
    static bool ShouldPrintActiveAbilitiesCooldownStats();
    static bool ShouldPrintActiveEffectsProlongStats();
};
