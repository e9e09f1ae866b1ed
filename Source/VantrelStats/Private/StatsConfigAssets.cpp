#include "Content/DataTable.h"
#include "DifficultyConfig.h"
#include "Object/ClassRegistration.h"
#include "PlayerStatSystem.h"
#include "VantrelStatsSettings.h"

QS_IMPLEMENT_STRUCT(FVantrelActionDifficulty, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, AttackAnimationSpeedMultiplier);
    QS_PROPERTY(S, AttackParryCoverWindowMultiplier);
    QS_PROPERTY(S, ParryWindowMultipliers);
    QS_PROPERTY(S, AutoSelectBlockDirection);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsPerformingBestNodeInject);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsAttacking);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInParryReaction);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInBlockReaction);
    QS_PROPERTY(S, bAllowAttackingWhileAnotherNPCIsInOmniblockReaction);
    QS_PROPERTY(S, HelperTicketCooldownMultiplier);
    QS_PROPERTY(S, LowHealthHelperTicketCooldownMultiplier);
    QS_PROPERTY(S, HelperRangedAttackCooldownMultiplier);
    QS_PROPERTY(S, bBlockInputHasHigherPriorityThanAttack);
    QS_PROPERTY(S, bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits);
    QS_PROPERTY(S, bAlwaysRiposteAfterAttackParry);
    QS_PROPERTY(S, GlobalAILevelScaling);
    QS_PROPERTY(S, ElectricFieldDamageMultiplier);
})
QS_IMPLEMENT_STRUCT(FVantrelRPGDifficulty, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, HealthMultiplier);
    QS_PROPERTY(S, DamageMultiplier);
    QS_PROPERTY(S, PlayerCombatStaminaCostsMultiplier);
})
QS_IMPLEMENT_CLASS(UDifficultyConfig, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, DifficultyNames);
    QS_PROPERTY(C, ShortDifficultyDescriptions);
    QS_PROPERTY(C, DifficultyImage);
    QS_PROPERTY(C, ActionDifficulties);
    QS_PROPERTY(C, RPGDifficulties);
})
QS_IMPLEMENT_CLASS(UPlayerStatSystem, "VantrelStats", [](auto& C) { QS_PROPERTY(C, FollowerMultipliers); })

void UPlayerStatSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    FollowerMultipliers = GetDefault<UVantrelStatsSettings>()->FollowersDamageMultipliers.LoadSynchronous();
}
