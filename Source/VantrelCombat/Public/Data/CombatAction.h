#pragma once
// The rules record of one thing a character does in a fight: an attack, a defense or a movement. Its damage
// multiplier and stamina cost live in the combat configuration's two tables, addressed by the handles here, so
// that every action is balanced in two tables.
#include "Content/DataAsset.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "OstraTableRowHandle.h"
#include "VantrelCombatTypes.h"

// Rows of the combat tables; the kind of the handle decides the table (it holds no table).
struct FDamagesTableRowHandle : FOstraTableRowHandle
{
    QS_DERIVED_STRUCT(FDamagesTableRowHandle, FOstraTableRowHandle)
};
struct FStaminaCostsTableRowHandle : FOstraTableRowHandle
{
    QS_DERIVED_STRUCT(FStaminaCostsTableRowHandle, FOstraTableRowHandle)
};

// Rows of the configuration's CombatActionDamages.
struct FCombatActionDamage : FTableRowBase
{
    QS_DERIVED_STRUCT(FCombatActionDamage, FTableRowBase)
    float DamageMultiplier = 0.0f;
};
// Rows of the configuration's CombatActionStaminaCosts: a flat cost, or a share (0 to 1) of the player's maximum.
struct FCombatActionStaminaCost : FTableRowBase
{
    QS_DERIVED_STRUCT(FCombatActionStaminaCost, FTableRowBase)
    float StaminaCost = 0.0f;
    float PercentStaminaCost = 0.0f;
};

class UCombatAction : public UDataAsset
{
    QS_CLASS(UCombatAction, UDataAsset)
public:
    FText Name;
    ECombatActionType Type = ECombatActionType::Offensive;
    ECombatDamageType DamageType = ECombatDamageType::Health;
    ESpecialAttackType SpecialAttackType = ESpecialAttackType::None;
    // Share (0 to 1) of the damage that ignores defense.
    float TrueDamageRatio = 0.0f;
    EAttackStrength AttackStrength = EAttackStrength::Light;
    bool IsUnblockable = false;
    float ActionSlotGainMultiplier = 1.0f;
    float DefenseRatio = 0.5f;
    float DamageReductionRatio = 0.0f;
    bool ImmuneToTrueDamage = false;
    bool bIsParry = false;
    bool bIsOmniblock = false;
    // Stamina regained by a successful block.
    float SuccessfulBlockStaminaReward = 0.0f;
    // Stored with the asset; combat does not read it.
    bool IsImported = false;

    // The damage multiplier of the action's row in the world's combat configuration; 0 for any missing link (no
    // world, service, configuration, table, row, or a table of another row structure).
    float GetDamage(const UObject* WorldContextObject) const;
    // The stamina cost of the action's row. The percentage form always measures the first player's MaxStamina,
    // whoever performs the action; 0 for any missing link, the player's included.
    float GetStaminaCost(const UObject* WorldContextObject) const;

    const FDamagesTableRowHandle& GetDamageTableRowHandle() const { return DamageTableRowHandle; }
    const FStaminaCostsTableRowHandle& GetStaminaCostsTableRowHandle() const { return StaminaCostsTableRowHandle; }

private:
    FDamagesTableRowHandle DamageTableRowHandle;
    FStaminaCostsTableRowHandle StaminaCostsTableRowHandle;
    bool bUsePercentStaminaCost = false;
};
