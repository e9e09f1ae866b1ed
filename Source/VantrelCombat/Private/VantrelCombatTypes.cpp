#include "VantrelCombatTypes.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

QS_IMPLEMENT_STRUCT(FSlidingConfig, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, StandardAttackDistance);
    QS_PROPERTY(C, MinimumAttackDistance);
    QS_PROPERTY(C, DefenseDistanceIncrease);
    QS_PROPERTY(C, ActiveFrameStartTime);
    QS_PROPERTY(C, MaxPredictedDistance);
    QS_PROPERTY(C, MinSlidingScale);
    QS_PROPERTY(C, MaxSlidingScale);
    QS_PROPERTY(C, MaxSlidingScaleIfEnemyIsMovingBack);
})
QS_IMPLEMENT_STRUCT(FMetricsScalingSettings, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, DefaultRootMotionScaling);
    QS_PROPERTY(C, AttackPlayrate);
    QS_PROPERTY(C, StrongAttackPlayrate);
    QS_PROPERTY(C, DodgePlayrate);
    QS_PROPERTY(C, ShadowDodgePlayrate);
    QS_PROPERTY(C, BlockPlayrate);
    QS_PROPERTY(C, BlockReactionPlayrate);
    QS_PROPERTY(C, ParryPlayrate);
    QS_PROPERTY(C, ParryVsUnarmedPlayrate);
    QS_PROPERTY(C, ParryReactionPlayrate);
    QS_PROPERTY(C, HitReactionPlayrate);
    QS_PROPERTY(C, StrongHitReactionPlayrate);
    QS_PROPERTY(C, TauntPlayrate);
    QS_PROPERTY(C, TurnInPlacePlayrate);
    QS_PROPERTY(C, AttackMetric);
    QS_PROPERTY(C, StrongAttackMetric);
    QS_PROPERTY(C, DodgeMetric);
    QS_PROPERTY(C, ShadowDodgeMetric);
    QS_PROPERTY(C, BlockMetric);
    QS_PROPERTY(C, BlockReactionMetric);
    QS_PROPERTY(C, ParryMetric);
    QS_PROPERTY(C, ParryVsUnarmedMetric);
    QS_PROPERTY(C, ParryReactionMetric);
    QS_PROPERTY(C, HitReactionMetric);
    QS_PROPERTY(C, StrongHitReactionMetric);
    QS_PROPERTY(C, TauntMetric);
})
// Bit flags cannot be addressed by member: the stance is carried, not set from content.
QS_IMPLEMENT_STRUCT(FQSLeftPoseSettings, "VantrelCombat")

FGameplayTag GetActionDirectionTag(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return TAG_Combat_ActionDirection_Left;
    case EWeaponSwingDirection::Right: return TAG_Combat_ActionDirection_Right;
    case EWeaponSwingDirection::Bottom: return TAG_Combat_ActionDirection_Bottom;
    default: return TAG_Combat_ActionDirection_Top;
    }
}

FGameplayTag GetAttackStrengthTag(EAttackStrength Strength)
{
    switch (Strength)
    {
    case EAttackStrength::None: return FGameplayTag();
    case EAttackStrength::Unarmed: return TAG_Combat_AttackStrength_Unarmed;
    case EAttackStrength::Medium: return TAG_Combat_AttackStrength_Medium;
    case EAttackStrength::Strong: return TAG_Combat_AttackStrength_Strong;
    default: return TAG_Combat_AttackStrength_Light;
    }
}
