/*
 * Answers what a combat action costs in stamina and which damage multiplier it has, by looking up
 * rows in tables that the world's combat configuration owns. UCombatAction holds row handles, and
 * of these only the row name is used: the table itself comes from FindActionTable, which both
 * getters share. A missing world, configuration, table or row yields 0 instead of an error. The
 * stamina cost is either the row's flat value or a share of the first player's maximum stamina.
 */
#include "Data/CombatAction.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"

QS_IMPLEMENT_STRUCT(FDamagesTableRowHandle, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FStaminaCostsTableRowHandle, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FCombatActionDamage, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, DamageMultiplier); })
QS_IMPLEMENT_STRUCT(FCombatActionStaminaCost, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, StaminaCost);
    QS_PROPERTY(C, PercentStaminaCost);
})

QS_IMPLEMENT_CLASS(UCombatAction, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Name);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, DamageType);
    QS_PROPERTY(C, SpecialAttackType);
    QS_PROPERTY(C, TrueDamageRatio);
    QS_PROPERTY(C, AttackStrength);
    QS_PROPERTY(C, IsUnblockable);
    QS_PROPERTY(C, ActionSlotGainMultiplier);
    QS_PROPERTY(C, DefenseRatio);
    QS_PROPERTY(C, DamageReductionRatio);
    QS_PROPERTY(C, ImmuneToTrueDamage);
    QS_PROPERTY(C, bIsParry);
    QS_PROPERTY(C, bIsOmniblock);
    QS_PROPERTY(C, SuccessfulBlockStaminaReward);
    QS_PROPERTY(C, IsImported);
    QS_PROPERTY(C, DamageTableRowHandle);
    QS_PROPERTY(C, StaminaCostsTableRowHandle);
    QS_PROPERTY(C, bUsePercentStaminaCost);
})

namespace
{
// The table of the context world's combat configuration; null for any missing or garbage link.
const UDataTable* FindActionTable(const UObject* WorldContextObject, UDataTable* UCombatConfig::*Table)
{
    // The engine pointer is tested too, so a lookup made while no engine exists yields null like
    // any other broken link.
    const UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject) : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    const UCombatConfig* Config = Combat ? Combat->GetCombatConfig() : nullptr;
    if (!Config || Config->IsGarbage())
    {
        return nullptr;
    }
    // Table is a pointer to a member, so one lookup serves both the damage and the stamina table
    // and its checks can't drift apart.
    const UDataTable* Found = Config->*Table;
    return Found && !Found->IsGarbage() ? Found : nullptr;
}
} // namespace

float UCombatAction::GetDamage(const UObject* WorldContextObject) const
{
    const UDataTable* Table = FindActionTable(WorldContextObject, &UCombatConfig::CombatActionDamages);
    // A row name that isn't in the table gives a null row and so a multiplier of 0, which callers
    // can't tell from a row that really holds 0.
    const auto* Row = Table ? Table->FindRow<FCombatActionDamage>(DamageTableRowHandle.RowName, "UCombatAction::GetDamage", false) : nullptr;
    return Row ? Row->DamageMultiplier : 0.0f;
}

float UCombatAction::GetStaminaCost(const UObject* WorldContextObject) const
{
    const UDataTable* Table = FindActionTable(WorldContextObject, &UCombatConfig::CombatActionStaminaCosts);
    const auto* Row =
        Table ? Table->FindRow<FCombatActionStaminaCost>(StaminaCostsTableRowHandle.RowName, "UCombatAction::GetStaminaCost", false) : nullptr;
    if (!Row)
    {
        return 0.0f;
    }
    // The flat cost returns before any player is looked up, so it also works in a world without a
    // player pawn.
    if (!bUsePercentStaminaCost)
    {
        return Row->StaminaCost;
    }
    // Measured on the player whoever performs the action, as the balancing tables were made.
    const UWorld* World = GEngine->GetWorldFromContextObject(WorldContextObject);
    // GEngine needs no second null test above, because a row can only have been found through it.
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* AbilitySystem =
        Controller ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller->GetPawn()) : nullptr;
    const FGameplayAttribute MaxStamina = UCharacterBaseAttributeSet::GetMaxStaminaAttribute();
    // The attribute set is checked first, so a pawn without the base attributes costs 0 and is not
    // asked for a value it doesn't have.
    if (!AbilitySystem || !AbilitySystem->HasAttributeSetForAttribute(MaxStamina))
    {
        return 0.0f;
    }
    // PercentStaminaCost is used as a fraction: with a maximum of 150 and a value of 0.2 the cost
    // is 30, while a value of 20 would give 3000. The maximum is read, not the current stamina, so
    // the cost doesn't shrink as the player tires.
    return AbilitySystem->GetNumericAttribute(MaxStamina) * Row->PercentStaminaCost;
}
