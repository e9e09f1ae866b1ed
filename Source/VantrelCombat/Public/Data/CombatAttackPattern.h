#pragma once
// An NPC's attack pattern: basic attacks, combos and cooldown groups named by tag containers, each with a usage
// weight, the distance band (units) in which the pattern applies and whether the NPC dashes into it. The attacks are
// found in the NPC's attack animation set by its montages' tag queries.
#include "Content/DataAsset.h"
#include "Data/EnemyConfig.h"

struct FComboAttack
{
    QS_STRUCT(FComboAttack)
    // The combo's attacks in order, each naming one attack animation by tags.
    std::vector<FGameplayTagContainer> AttackTags;
    float AnotherAttackMaxDistanceAdditionalOffset = 0.0f;
};

// Attacks that share a cooldown (seconds, with a random deviation).
struct FCooldownAttackTagGroup
{
    QS_STRUCT(FCooldownAttackTagGroup)
    FName GroupLabel;
    float CooldownTime = 0.0f;
    float CooldownTimeRandomDeviation = 0.0f;
    float UsageFrequencyMultiplier = 0.0f;
    std::vector<FGameplayTagContainer> AttackTags;
    std::vector<FComboAttack> ComboAttacks;
};

class UCombatAttackPattern : public UDataAsset
{
    QS_CLASS(UCombatAttackPattern, UDataAsset)
public:
    std::vector<FCooldownAttackTagGroup> CooldownAttackTagGroups;
    std::vector<FGameplayTagContainer> BasicAttackTags;
    std::vector<FComboAttack> BasicComboAttacks;
    float BasicAttackUsageFrequencyMultiplier = 1.0f;
    float MinAttackRange = 75.0f;
    float MaxAttackRange = 100.0f;
    bool bMakeAllAttackUnblockable = false;
    bool bUseDash = false;
    // Use DashCustomConfig instead of the enemy configuration's dash.
    bool bCustomizeDash = false;
    FDashConfig DashCustomConfig;
};

// The attack patterns of one kind of NPC.
class UNPCAttacks : public UDataAsset
{
    QS_CLASS(UNPCAttacks, UDataAsset)
public:
    std::vector<UCombatAttackPattern*> AttackPatterns;
    UCombatAttackPattern* LeftFlankAttacks = nullptr;
    UCombatAttackPattern* RightFlankAttacks = nullptr;
    // A kind without an entry has no counter-attack pattern.
    std::map<ECounterAttackType, UCombatAttackPattern*> CounterAttacks;
};

// A placeholder asset class without members.
class UManyEnemiesAssistConfig : public UDataAsset
{
    QS_CLASS(UManyEnemiesAssistConfig, UDataAsset)
};
