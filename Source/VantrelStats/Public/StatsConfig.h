#pragma once
// The stats data asset: the player's per-level table, curves of level-difference and focus-resistance modifiers,
// critical-hit multipliers, and the gameplay-effect classes the character code applies. Reached through
// UVantrelStatsSettings::GetStatsConfig.
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "Tags/GameplayTagQuery.h"

#include <vector>

class UCurveFloat;
class UCurveTable;
class UDataTable;
class UNewGamePlusConfig;
struct FPlayerStatsForLevel;

class UStatsConfig : public UDataAsset
{
    QS_CLASS(UStatsConfig, UDataAsset)
public:
    // Rows of FPlayerStatsForLevel, one per level.
    UDataTable* StatsTable = nullptr;
    TSubclassOf<UGameplayEffect> AddHealthEffect;
    float SwordCritDamageMultiplier = 1.5f;
    float ClawsCritDamageMultiplier = 1.5f;
    float UnarmedCritDamageMultiplier = 1.5f;
    // The numbers of a New Game+ run; none when the asset names none.
    UNewGamePlusConfig* NewGamePlusConfig = nullptr;
    UCurveFloat* PlayerDamageLevelDifferenceModifier = nullptr;
    UCurveFloat* NpcDamageLevelDifferenceMultiplier = nullptr;
    UCurveFloat* NpcFocusResistanceModifier = nullptr;
    UCurveFloat* NpcFocusResistanceBaseDamageMultiplier = nullptr;
    UCurveFloat* NpcFocusResistanceEffectChanceMultiplier = nullptr;
    UCurveFloat* NpcFocusResistanceEffectDurationMultiplier = nullptr;
    UCurveFloat* NpcFocusResistanceEffectPowerMultiplier = nullptr;
    UCurveFloat* NpcFocusResistanceSpecialEffectChanceMultiplier = nullptr;
    // Which effects count as a stamina shield.
    FGameplayTagQuery StaminaShieldEffectTagQuery;
    UCurveFloat* NPCBlockingChanceIncreaseMultiplier = nullptr;
    UCurveTable* AttributeGrowthMultiplierPerLevel = nullptr;
    TSubclassOf<UGameplayEffect> StatProfileEffectClass;
    TSubclassOf<UGameplayEffect> WeaponStatsEffectClass;
    // The effect every character gets at start-up before its own defaults.
    TSubclassOf<UGameplayEffect> PermanentParametersEffectClass;
    TSubclassOf<UGameplayEffect> DeathEffectClass;
    // Applied instead of the death effect while a focus ability's sequence plays on the dying character.
    TSubclassOf<UGameplayEffect> PreDeathEffectClass;
    TSubclassOf<UGameplayEffect> BloodReviveEffectClass;
    TSubclassOf<UGameplayEffect> SecondChanceEffectClass;
    // Reports the damage a character took back to its attacker's DealtDamage.
    TSubclassOf<UGameplayEffect> DealtDamageEffectClass;
    TSubclassOf<UGameplayEffect> ClothingStatsEffectClass;
    TSubclassOf<UGameplayEffect> PostConsumableItemUsedEffectClass;
    TSubclassOf<UGameplayEffect> PostConsumableItemUsedVampireEffectClass;

    // The rows of StatsTable by level (level 1 first); owned by the asset, empty in a new one.
    std::vector<const FPlayerStatsForLevel*> StatsByLevel;
};
