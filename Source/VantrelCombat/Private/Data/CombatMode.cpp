/*
 * Registers UCombatMode and lists its tuning fields for the object system, with no logic here. The
 * list takes in camera and pose settings, dodge costs and rewards, play rates for the fatigued
 * state, and separate play rate curves for different kinds of attack. How these combine is decided
 * by the code that reads them.
 */
#include "Data/CombatMode.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatMode, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, ImpactCameraShakeAsset);
    QS_PROPERTY(C, TagsByDistance);
    QS_PROPERTY(C, bShouldAddWhenFatigued);
    QS_PROPERTY(C, CameraType);
    QS_PROPERTY(C, LeftPoseSettings);
    QS_PROPERTY(C, MetricsScalingSettings);
    QS_PROPERTY(C, DodgeStaminaCost);
    QS_PROPERTY(C, DodgeBloodCost);
    QS_PROPERTY(C, UltraDodgeStaminaReward);
    QS_PROPERTY(C, FatiguedStateAttackPlayRate);
    QS_PROPERTY(C, FatiguedStateReactionPlayRate);
    QS_PROPERTY(C, FatiguedStateParryBlockReactionPlayRate);
    QS_PROPERTY(C, FatiguedStateDodgePlayRate);
    QS_PROPERTY(C, AllAttackPlayRateCurve);
    QS_PROPERTY(C, BaseAttackPlayRateCurve);
    QS_PROPERTY(C, FirstAttackPlayRateCurve);
    QS_PROPERTY(C, RiposteAttackPlayRateCurve);
    QS_PROPERTY(C, FollowUpsAttackPlayRateCurve);
    QS_PROPERTY(C, PirouetteAttackPlayRateCurve);
    QS_PROPERTY(C, CustomBlendTimesMatrix);
    QS_PROPERTY(C, DistanceCapsuleRadiusOffset);
    QS_PROPERTY(C, SlidingConfig);
})
