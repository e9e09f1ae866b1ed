#pragma once
// The game's AI configuration of a kind of NPC, on top of the plug-in's: its unarmed weapons, montage play rates and
// root-motion metrics, blend times, sliding, dash and level scaling. Its tuning queries follow the action difficulty
// in force and the level-scaling row that the NPC's level picks.
#include "Data/EnemyConfig.h"
#include "OstraAIConfig.h"
#include "OstraSettingsTypes.h"
#include "VantrelCombatTypes.h"
#include "Content/DataTable.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <map>
#include <optional>

class AWeaponBase;
class UOstraAIStub;
struct FVantrelActionDifficulty;

// A row of a level-scaling table: what applies from MinLevel up.
struct FAILevelScalingModifiers : public FTableRowBase
{
    QS_DERIVED_STRUCT(FAILevelScalingModifiers, FTableRowBase)
    int32 MinLevel = 1;
    float AttackSpeedMultiplier = 1.0f;
    float ParryWindowMultiplier = 1.0f;
    float HelperTicketCooldownsMultiplierIncrease = 0.0f;
    // Seconds.
    float AdditionalTimeBetweenAttacks = 0.0f;
    std::map<FGameplayTag, FSmartRandomOverride> SmartRandomOverrides;
};

class UVantrelAIConfig : public UOstraAIConfig
{
    QS_CLASS(UVantrelAIConfig, UOstraAIConfig)
public:
    TSubclassOf<AWeaponBase> UnarmedCombatWeapon;
    std::map<FGameplayTag, TSubclassOf<AWeaponBase>> UnarmedCombatWeaponOverrides;
    FMetricsScalingSettings MetricsScalingSettings;
    TSoftObjectPtr<UDataTable> CustomBlendTimes;
    FSlidingConfig SlidingConfig;
    // The agent's guard may show while it moves; otherwise only while it stands still.
    bool bEnableGuardAnimationDuringMovement_TOLBRECK = true;
    bool bEnableGlobalLevelScalingModifiers = true;
    // Replaces the difficulty's level-scaling table for the action difficulty of the key.
    std::map<EOstraGameDifficulty, UDataTable*> LevelScalingModifiersOverride;
    FDashConfig DashConfig;

    float GetBlendTime(const UAnimMontage* NewMontage, const UAnimMontage* CurrentMontage, UOstraAIStub* Stub) const override;
    float GetMontagePlayRate(UAnimInstance* WorldContext, const UAnimMontage* Montage, UOstraAIStub* Stub) const override;
    float GetParryWindowMultiplier(UOstraAIStub* Stub) const override;
    std::optional<FSmartRandomOverride> GetSmartRandomOverride(UOstraAIStub* Stub, const FGameplayTag& Tag) const override;
    float GetHelperTicketCooldown(UOstraAIStub* Stub) const override;
    float GetHelperTicketCooldownWhenHealthIsLow(UOstraAIStub* Stub) const override;
    float GetHelperRangedAttackCooldown(UOstraAIStub* Stub) const override;
    // The extra cooldown (s) of the agent (the world context) at the current difficulty: the level-scaling row's
    // AdditionalTimeBetweenAttacks; 0 without an agent or a row.
    float GetCooldownBasedOnCurrentDifficulty(UObject* WorldContext) const override;

    // The row of the stub's level in the level-scaling table in force: the difficulty record's table, or the stub's
    // configuration's override for the current action difficulty; among the rows whose MinLevel is at most the
    // level, the greatest (the first of equals). Null without a world, combat subsystem, table or row.
    static const FAILevelScalingModifiers* FindLevelScalingRow(const UOstraAIStub* Stub);
    // The configuration the stub's AI definition names, when it is of this kind; null without a stub, definition or
    // such a configuration.
    static const UVantrelAIConfig* FindForStub(const UOstraAIStub* Stub);
    // The action difficulty in force for the stub's world, or a record of defaults.
    static FVantrelActionDifficulty GetActionDifficulty(const UOstraAIStub* Stub);
};
