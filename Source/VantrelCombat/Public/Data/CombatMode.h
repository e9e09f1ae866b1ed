#pragma once
// The tuning of one way of fighting (sword or hand to hand, human or vampire, fist fight): camera, tags by
// distance, stance, montage play rates and metrics, dodge costs, fatigued play rates, attack play-rate curves, its
// own blend-time matrix and sliding.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "VantrelCombatTypes.h"

class UCurveFloat;
class UDataTable;

class UCombatMode : public UDataAsset
{
    QS_CLASS(UCombatMode, UDataAsset)
public:
    // The camera shake class played on impact (any class; the camera's shakes are not simulated).
    UClass* ImpactCameraShakeAsset = nullptr;
    // Tag granted below each distance (units).
    std::map<float, FGameplayTag> TagsByDistance;
    bool bShouldAddWhenFatigued = false;
    EWeaponCameraType CameraType = EWeaponCameraType::Near;
    FQSLeftPoseSettings LeftPoseSettings;
    FMetricsScalingSettings MetricsScalingSettings;
    float DodgeStaminaCost = 20.0f;
    float DodgeBloodCost = 0.0f;
    // Stamina regained by a perfect dodge.
    float UltraDodgeStaminaReward = 25.0f;
    float FatiguedStateAttackPlayRate = 0.75f;
    float FatiguedStateReactionPlayRate = 1.0f;
    float FatiguedStateParryBlockReactionPlayRate = 1.0f;
    float FatiguedStateDodgePlayRate = 1.0f;
    UCurveFloat* AllAttackPlayRateCurve = nullptr;
    UCurveFloat* BaseAttackPlayRateCurve = nullptr;
    UCurveFloat* FirstAttackPlayRateCurve = nullptr;
    UCurveFloat* RiposteAttackPlayRateCurve = nullptr;
    UCurveFloat* FollowUpsAttackPlayRateCurve = nullptr;
    UCurveFloat* PirouetteAttackPlayRateCurve = nullptr;
    // One of the combat configuration's CustomBlendTimes (rows FQSBlendTimeMatrixRow).
    TSoftObjectPtr<UDataTable> CustomBlendTimesMatrix;
    float DistanceCapsuleRadiusOffset = 0.0f;
    FSlidingConfig SlidingConfig;
};
