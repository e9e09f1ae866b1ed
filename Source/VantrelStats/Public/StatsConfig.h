#pragma once
// The stats data asset: the player's per-level table, curves of level-difference and focus-resistance modifiers,
// critical-hit multipliers, and the gameplay-effect classes the character code applies. Reached through
// UVantrelStatsSettings::GetStatsConfig.
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "PlayerLevelStatsTable.h"
#include "Tags/GameplayTagQuery.h"

#include <vector>

class UCurveFloat;
class UCurveTable;
class UDataTable;
class UAbilitySystemComponent;
class UNewGamePlusConfig;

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

    // Puts the player's statistics of the level on the component as one stat-profile effect: the new effect is
    // applied before the old ones are removed, so the attributes it sets never go without it. The row view is
    // filled from StatsTable on first use; without a table every statistic takes its empty value.
    void ApplyPlayerStatProfile(UAbilitySystemComponent& Component, int32 Level);

    // The player's stat profile: a view of StatsTable's rows (level 1 first), empty until first use.
    FPlayerLevelStatsTable PlayerStatProfile;
};
