#include <algorithm>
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

QS_IMPLEMENT_STRUCT(FFollowerDamageMultiplierStat, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Damage); })

float UPlayerStatSystem::GetFollowerBaseDamage(const AActor* Instigator) const
{
    // The follower's and the player's AI stubs with their boards decide the full damage and the hostiles' health;
    // without them a follower deals the floor.
    return 10.0f;
}

float UPlayerStatSystem::FollowerDamageWithinBudget(float Full, float PlayerDealt, float FollowersDealt, float EnemyHealth)
{
    constexpr float Floor = 10.0f;
    const float Budget = static_cast<float>(0.2 * (static_cast<double>(FollowersDealt) + EnemyHealth + PlayerDealt)) + 0.5f * PlayerDealt;
    if (Budget * 0.8f >= FollowersDealt)
    {
        return Full;
    }
    if (Budget < FollowersDealt)
    {
        return Floor;
    }
    return std::max(Floor, std::min(Full, Floor + (Full - Floor) * (Budget - FollowersDealt) / (Budget * 0.2f)));
}
