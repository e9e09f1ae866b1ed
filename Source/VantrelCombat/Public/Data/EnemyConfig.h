#pragma once
// How one kind of enemy fights: stats tables for day and night, its health bar, guards, parries, dodges and counters
// (each defense with a success ratio that adapts to the player), distances and flanks, dash, stun chances,
// finishers, hand-to-hand and fist-fight weapons, and the attack-ticket behaviour. Read-only at run time. Times are
// seconds, distances units, angles degrees, chances and ratios 0 to 1.
#include "Abilities/AttributeSet.h"
#include "Content/DataAsset.h"
#include "Core/Text.h"
#include "NpcLevelStatsTable.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "VantrelCombatTypes.h"

#include <vector>

class AWeaponBase;
class UAnimMontage;
class UCombatAction;
class UCurveFloat;
class UDataTable;
class UGameplayAbility;
class UOstraCharacterMovementProfile;

// A defense's success ratio: its base, its rise after a failed defense, its fall after a successful one and the
// rate at which it returns to the base.
struct FStandardDefenseConfig
{
    QS_STRUCT(FStandardDefenseConfig)
    float BaseSuccessRatio = 0.7f;
    float RatioIncreaseOnFail = 0.3f;
    float RatioDecreaseOnSuccess = 0.2f;
    float DeltaReturnToBase = 0.05f;
};

struct FDirectionalGuardConfig
{
    QS_STRUCT(FDirectionalGuardConfig)
    float GuardChangeCooldownMin = 0.5f;
    float GuardChangeCooldownMax = 1.5f;
};

struct FDashMontageData
{
    QS_STRUCT(FDashMontageData)
    UAnimMontage* DashMontage = nullptr;
    UCurveFloat* DashCurve = nullptr;
    int32 DashFrameStart = 0;
    int32 DashFrameEnd = 0;
};

struct FDashConfig
{
    QS_STRUCT(FDashConfig)
    std::vector<FDashMontageData> RandomMontages;
    // Where the dash ends, seen from the target's front.
    FVector2D DesiredVectorFromTargetFrontAfterDash{150.0, 0.0};
    bool bDontFollowPlayerCameraDuringDash = false;
    bool bDisablePlayerRotationTowardsCharacter = false;
    float ExtraDelayBeforeReenablingPlayerRotation = 0.3f;
    bool bKeepOrientationToTarget = false;
};

class UEnemyConfig : public UDataAsset
{
    QS_CLASS(UEnemyConfig, UDataAsset)
public:
    FText Name = FText::FromString("Default Enemy Config");
    // The stats tables replace the character's attributes.
    bool bOverrideAttributes = false;
    UDataTable* DayStats = nullptr;
    UDataTable* NightStats = nullptr;
    int32 HealthSegments = 1;
    float HealthBarZOffset = 105.0f;
    float SufficientStaminaRatio = 0.9f;
    // The player may parry at any time of the hit window.
    bool bInfiniteParryWindow = false;
    float ParryWindowRatio = 0.2778f;
    float ParryWindowTime = 0.18f;
    bool bLoseStaminaWhenParried = false;
    float StaminaLossWhenParried = 0.0f;
    bool bDisableAnyReactionsDuringAttacks = false;
    bool bAllowAttackFromBehind = false;
    float BaseMinimalTimeBetweenAttacks = 0.0f;
    bool bCanUseDirectionalGuard = false;
    FDirectionalGuardConfig DirectionalGuardConfig;
    bool bCanUseNeutralGuard = true;
    FStandardDefenseConfig NeutralGuardConfig;
    // Success ratio below which a defense is not tried.
    float MinSuccessRationNeeded = 0.45f;
    float NeutralGuardCooldown = 12.0f;
    float NeutralGuardDuration = 6.0f;
    bool bCanParry = false;
    bool bCanParryDuringAllActions = false;
    bool bCanAttackParry = true;
    float AttackParryHitWindowCoverPercent = 0.5f;
    bool bCanCounterAttack = true;
    float CounterAttackChanceForDodge = 0.5f;
    float CounterAttackChanceForParry = 0.5f;
    float CounterAttackChanceForNoEscape = 1.0f;
    bool bCanDodge = false;
    bool bAlwaysDodgeWhenPlayerInFatigueState = false;
    bool bAlwaysDodgeWhenAttackDirectionIsPredictable = false;
    FStandardDefenseConfig DodgeConfig;
    float DodgeStaminaCost = 20.0f;
    std::map<ESpecialAttackType, UCombatAction*> SpecialDefenseActions;
    bool bBramAttackAfterParryTag = true;
    bool bBramAttackAfterBlockTag = true;
    bool bBramAttackAfterHitTag = true;
    float FavoredDistanceMin = 150.0f;
    float FavoredDistanceMax = 200.0f;
    float LeftFlankAngle = 65.0f;
    float RightFlankAngle = 115.0f;
    bool bEnableCombatDistanceCapsule = true;
    float DistanceCapsuleRadius = 130.0f;
    FDashConfig DashConfig;
    TSoftObjectPtr<UOstraCharacterMovementProfile> DefaultCombatMovementProfile;
    FQSLeftPoseSettings LeftPoseSettings;
    FMetricsScalingSettings MetricsScalingSettings;
    float StunThreshold = 0.33f;
    float MinimumStunChance = 0.2f;
    float MaximumStunChance = 0.5f;
    float CameraTurnAssistMultiplier = 1.0f;
    float CameraZoomAssistMultiplier = 1.0f;
    // The finisher ability classes usable on this enemy.
    std::vector<TSubclassOf<UGameplayAbility>> FinisherAbilities;
    std::map<EWeaponSlot, TSoftClassPtr<AWeaponBase>> HandToHandWeapons;
    std::map<EWeaponSlot, TSoftClassPtr<AWeaponBase>> FistfightWeapons;
    float StaminaRegenMultiply = 1.0f;
    float BlockTicketWhenAttackedWithoutTicketTime = 2.0f;
    float TicketChangeChance = 0.8f;
    float ChanceForRandomTicket = 0.2f;
    float TicketRefreshTimeMin = 2.0f;
    float TicketRefreshTimeMax = 4.0f;
    float IfSomeoneCloserTicketChangeChance = 0.8f;
    float IfSomeoneCloserTicketRefreshTime = 1.0f;
    std::vector<FGameplayAttribute> AttributesUsedToSelectNextAttacker;
    float MinFavoredDistanceWithoutTicket = 400.0f;
    float MaxFavoredDistanceWithoutTicket = 600.0f;
    float MaxConeAngleForBackwardEnemies = 60.0f;
    float MinConeAngleForBackwardEnemies = 60.0f;

    // A guard of either kind is on.
    bool CanBlock() const { return bCanUseDirectionalGuard || bCanUseNeutralGuard; }

    // Not reflected: the NPC's sliding, and the stat profiles applied with DayStats or NightStats by time of day.
    FSlidingConfig SlidingConfig;
    FNpcLevelStatsTable DayStatProfile;
    FNpcLevelStatsTable NightStatProfile;
};
