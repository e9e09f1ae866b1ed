/*
 * Derives an agent's blend times, play rates, parry windows and cooldowns from its config, the
 * action difficulty and a table of level rows. Most results start from a base value and are scaled
 * by the difficulty settings, by the row FindLevelScalingRow picks for the stub's level, or by
 * both. Play rate, parry window and random overrides use that row only while
 * bEnableGlobalLevelScalingModifiers is set; the cooldowns use it regardless. Nothing is cached,
 * so a change of level or difficulty shows in the next call.
 */
#include "VantrelAIConfig.h"

#include "VantrelAIDashOverrideConfig.h"
#include "VantrelAICombatBlueprintFunctionLibrary.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "DifficultyConfig.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCombatTags.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Weapons/WeaponBase.h"

QS_IMPLEMENT_STRUCT(FAILevelScalingModifiers, "VantrelAI", [](auto& S) {
    QS_PROPERTY(S, MinLevel);
    QS_PROPERTY(S, AttackSpeedMultiplier);
    QS_PROPERTY(S, ParryWindowMultiplier);
    QS_PROPERTY(S, HelperTicketCooldownsMultiplierIncrease);
    QS_PROPERTY(S, AdditionalTimeBetweenAttacks);
    QS_PROPERTY(S, SmartRandomOverrides);
})
QS_IMPLEMENT_CLASS(UVantrelAIConfig, "VantrelAI", [](auto& C) {
    QS_PROPERTY(C, UnarmedCombatWeapon);
    QS_PROPERTY(C, UnarmedCombatWeaponOverrides);
    QS_PROPERTY(C, MetricsScalingSettings);
    QS_PROPERTY(C, CustomBlendTimes);
    QS_PROPERTY(C, SlidingConfig);
    QS_PROPERTY(C, bEnableGuardAnimationDuringMovement_TOLBRECK);
    QS_PROPERTY(C, bEnableGlobalLevelScalingModifiers);
    QS_PROPERTY(C, LevelScalingModifiersOverride);
    QS_PROPERTY(C, DashConfig);
})
QS_IMPLEMENT_CLASS(UVantrelAIDashOverrideConfig, "VantrelAI", [](auto& C) {
    QS_PROPERTY(C, bCustomizeDash);
    QS_PROPERTY(C, DashCustomConfig);
})

namespace
{
// Returns null for a null stub or a stub without a world, so a non-null result also proves the
// stub exists.
const UCombatSubsystem* CombatOf(const UOstraAIStub* Stub)
{
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
}

// The combat animation type of a montage's meta data; the empty tag without meta data, NoAnimation without a montage.
FGameplayTag BlendTagOf(const UAnimMontage* Montage)
{
    return Montage ? UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Montage) : TAG_Animation_NoAnimation;
}
} // namespace

FVantrelActionDifficulty UVantrelAIConfig::GetActionDifficulty(const UOstraAIStub* Stub)
{
    const UCombatSubsystem* Combat = CombatOf(Stub);
    // Without a combat subsystem the default-constructed settings are used, so callers can
    // multiply by them without a check.
    return Combat ? Combat->GetActionDifficultySettings() : FVantrelActionDifficulty();
}

const UVantrelAIConfig* UVantrelAIConfig::FindForStub(const UOstraAIStub* Stub)
{
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    // A definition whose config is of another class gives null, just like a stub without a
    // definition.
    return Definition ? Cast<UVantrelAIConfig>(Definition->GetAIConfig()) : nullptr;
}

const FAILevelScalingModifiers* UVantrelAIConfig::FindLevelScalingRow(const UOstraAIStub* Stub)
{
    const UCombatSubsystem* Combat = CombatOf(Stub);
    if (!Combat)
    {
        return nullptr;
    }
    const FVantrelActionDifficulty* Difficulty = Combat->GetCurrentActionDifficulty();
    const UDataTable* Table = Difficulty ? Difficulty->GlobalAILevelScaling : nullptr;
    // The override map is read from the config class's default object, not from a config instance.
    // Stub needs no check because Combat was found through it.
    const UClass* ConfigClass = Stub->GetAIConfigClass();
    if (const auto* Config = ConfigClass ? Cast<UVantrelAIConfig>(ConfigClass->GetDefaultObject()) : nullptr)
    {
        if (const auto Override = Config->LevelScalingModifiersOverride.find(Combat->GetActionDifficultyLevel());
            Override != Config->LevelScalingModifiersOverride.end())
        {
            // An override for the current difficulty level replaces the global table entirely; the
            // two are not merged. An entry holding a null table thus turns level scaling off for
            // that difficulty.
            Table = Override->second;
        }
    }
    if (!Table)
    {
        return nullptr;
    }
    const int32 Level = int32(Stub->GetLevel());
    const FAILevelScalingModifiers* Best = nullptr;
    Table->ForeachRow<FAILevelScalingModifiers>("Global AI Level Scaling", [&](FName, const FAILevelScalingModifiers& Row) {
        // Picks the row with the highest MinLevel that does not exceed the stub's level, whatever
        // order the rows come in. With rows for 1, 10 and 20, level 15 gets the row for 10. A
        // level below the lowest MinLevel gets none, and of two equal rows the first visited
        // stays.
        if (Row.MinLevel <= Level && (!Best || Row.MinLevel > Best->MinLevel))
        {
            Best = &Row;
        }
    });
    return Best;
}

// Looks from the most specific source to the most general: the montage's own time for this
// predecessor, then the blend time matrices.
float UVantrelAIConfig::GetBlendTime(const UAnimMontage* NewMontage, const UAnimMontage* CurrentMontage, UOstraAIStub* Stub) const
{
    const FGameplayTag To = BlendTagOf(NewMontage);
    const FGameplayTag From = BlendTagOf(CurrentMontage);
    // A montage without a combat tag has no matrix row to look up, so it uses its own blend-in
    // time. A null montage passes this test, since it carries the NoAnimation tag.
    if (NewMontage && !To.IsValid())
    {
        return NewMontage->GetDefaultBlendInTime();
    }
    if (const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(NewMontage))
    {
        if (const auto Custom = Meta->CustomBlendPerPreviousAnimation.find(From); Custom != Meta->CustomBlendPerPreviousAnimation.end())
        {
            return Custom->second.GetBlendTime();
        }
    }
    // This can be -1 when neither matrix has a value for the pair.
    return UVantrelAICombatBlueprintFunctionLibrary::GetBlendTimesBasedOnTags(CustomBlendTimes, To, From, Stub);
}

float UVantrelAIConfig::GetMontagePlayRate(UAnimInstance* WorldContext, const UAnimMontage* Montage, UOstraAIStub* Stub) const
{
    float Rate = UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(Montage, MetricsScalingSettings);
    // Difficulty and level scaling apply to attacks alone; other montages keep the metrics-based
    // rate.
    if (UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Montage) != TAG_Animation_Attack)
    {
        return Rate;
    }
    Rate *= GetActionDifficulty(Stub).AttackAnimationSpeedMultiplier;
    if (const FAILevelScalingModifiers* Row = bEnableGlobalLevelScalingModifiers ? FindLevelScalingRow(Stub) : nullptr)
    {
        // The factors multiply: a base rate of 1.0, a difficulty factor of 1.2 and a row factor of
        // 1.1 give 1.32.
        Rate *= Row->AttackSpeedMultiplier;
    }
    return Rate;
}

float UVantrelAIConfig::GetParryWindowMultiplier(UOstraAIStub* Stub) const
{
    const FAILevelScalingModifiers* Row = bEnableGlobalLevelScalingModifiers ? FindLevelScalingRow(Stub) : nullptr;
    // With scaling disabled or no matching row, 1.0 leaves the parry window unchanged.
    return Row ? Row->ParryWindowMultiplier : 1.0f;
}

std::optional<FSmartRandomOverride> UVantrelAIConfig::GetSmartRandomOverride(UOstraAIStub* Stub, const FGameplayTag& Tag) const
{
    const FAILevelScalingModifiers* Row = bEnableGlobalLevelScalingModifiers ? FindLevelScalingRow(Stub) : nullptr;
    if (!Row)
    {
        return std::nullopt;
    }
    const auto Found = Row->SmartRandomOverrides.find(Tag);
    // The entry is returned as a copy, so the caller does not depend on the table row staying
    // alive. A tag without an entry gives no override, the same as having no row.
    return Found != Row->SmartRandomOverrides.end() ? std::optional<FSmartRandomOverride>(Found->second) : std::nullopt;
}

// The level row's increase applies whether or not level scaling is enabled.
float UVantrelAIConfig::GetCooldownBasedOnCurrentDifficulty(UObject* WorldContext) const
{
    // A context that is not a stub casts to null, finds no row and ends in an added time of 0.
    const FAILevelScalingModifiers* Row = FindLevelScalingRow(Cast<UOstraAIStub>(WorldContext));
    return Row ? Row->AdditionalTimeBetweenAttacks : 0.0f;
}

// The row's increase is added to the difficulty multiplier, not multiplied with it. A base of 10,
// a multiplier of 1.5 and an increase of 0.25 give 10 * 1.75 = 17.5.
float UVantrelAIConfig::GetHelperTicketCooldown(UOstraAIStub* Stub) const
{
    const FAILevelScalingModifiers* Row = FindLevelScalingRow(Stub);
    return UOstraAIConfig::GetHelperTicketCooldown(Stub) *
           (GetActionDifficulty(Stub).HelperTicketCooldownMultiplier + (Row ? Row->HelperTicketCooldownsMultiplierIncrease : 0.0f));
}

// Uses the separate low-health multiplier but the same row increase as the normal ticket cooldown.
float UVantrelAIConfig::GetHelperTicketCooldownWhenHealthIsLow(UOstraAIStub* Stub) const
{
    const FAILevelScalingModifiers* Row = FindLevelScalingRow(Stub);
    return UOstraAIConfig::GetHelperTicketCooldownWhenHealthIsLow(Stub) *
           (GetActionDifficulty(Stub).LowHealthHelperTicketCooldownMultiplier + (Row ? Row->HelperTicketCooldownsMultiplierIncrease : 0.0f));
}

// The row has no increase of its own for ranged attacks, so the ticket increase also lengthens
// this cooldown.
float UVantrelAIConfig::GetHelperRangedAttackCooldown(UOstraAIStub* Stub) const
{
    const FAILevelScalingModifiers* Row = FindLevelScalingRow(Stub);
    return UOstraAIConfig::GetHelperRangedAttackCooldown(Stub) *
           (GetActionDifficulty(Stub).HelperRangedAttackCooldownMultiplier + (Row ? Row->HelperTicketCooldownsMultiplierIncrease : 0.0f));
}
