#pragma once
// The data asset that tunes combat for the whole game: the effect classes combat applies, the action tables, the
// player's animation configurations and fist and claw weapons, the combat modes, the timing windows, targeting
// distances, montage slots and blend-time tables. Loaded by the combat service from the combat settings; read-only
// at run time. Times are seconds, distances units, angles degrees.
#include "Content/DataAsset.h"
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <vector>

class AWeaponBase;
class UCombatAction;
class UCombatAnimationConfig;
class UCombatMode;
class UCurveFloat;
class UDataTable;
class UGameplayEffect;

class UCombatConfig : public UDataAsset
{
    QS_CLASS(UCombatConfig, UDataAsset)
public:
    UCombatAction* NoneAction = nullptr;
    UCombatAction* AttackParryAction = nullptr;
    // Applied to every active combat component, removed on deactivation.
    TSubclassOf<UGameplayEffect> CoreCombatAbilitiesEffectClass;
    TSubclassOf<UGameplayEffect> ComboCooldownEffectClass;
    FSlidingConfig SlidingConfig;
    // Montage types (animation-type tags) that slide.
    FGameplayTagContainer ApplySlidingToAnimationTypes;
    // The capsule radius the sliding distances assume.
    float StandardCapsuleRadius = 42.0f;
    // Motion-warping targets of attacks (none: attacks warp only where a component names a target) and finishers.
    FName WarpTargetAttack;
    FName WarpTargetFinisher{"WarpTargetFinisher"};
    bool bEnableRootMotionScaling = true;
    FName CombatAnimSlotName{"Actions"};
    FName CombatBlockAnimSlotName{"Parry&Block"};
    TSubclassOf<UGameplayEffect> ReflectDamageEffectClass;
    // Health damage dealt by the player and by NPCs.
    TSubclassOf<UGameplayEffect> HealthDamageEffectClass;
    TSubclassOf<UGameplayEffect> NpcHealthDamageEffectClass;
    TSubclassOf<UGameplayEffect> HybridDamageEffectClass;
    TSubclassOf<UGameplayEffect> StaminaDamageEffectClass;
    TSubclassOf<UGameplayEffect> OmniblockStaminaDamageEffectClass;
    TSubclassOf<UGameplayEffect> StaminaCombatRestoreEffectClass;
    // Rows FCombatActionDamage and FCombatActionStaminaCost; null makes every action's value 0.
    UDataTable* CombatActionDamages = nullptr;
    UDataTable* CombatActionStaminaCosts = nullptr;
    TSubclassOf<UGameplayEffect> SpellCostEffectClass;
    TSubclassOf<UGameplayEffect> FinisherEffectClass;
    TSubclassOf<UGameplayEffect> HealingAfterCombatLeftEffectClass;
    TSubclassOf<UGameplayEffect> BlockStaminaRegenEffectClass;
    TSubclassOf<UGameplayEffect> StaminaRestoreClass;
    TSubclassOf<UGameplayEffect> StaminaOverrideClass;
    TSubclassOf<UGameplayEffect> HealthRestoreClass;
    TSubclassOf<UGameplayEffect> HealthOverrideClass;
    TSubclassOf<UGameplayEffect> StunEffectClass;
    TSubclassOf<UGameplayEffect> BleedingEffectClass;
    TSubclassOf<UGameplayEffect> WeaknessEffectClass;
    TSubclassOf<UGameplayEffect> FatiguedStateEffectClass;
    TSubclassOf<UGameplayEffect> DisableChangingCombatStyleEffectClass;
    TSubclassOf<UGameplayEffect> HumanPreferUnarmedEffectClass;
    TSubclassOf<UGameplayEffect> VampirePreferUnarmedEffectClass;
    TSubclassOf<UGameplayEffect> VampireUseFistsEffectClass;
    TSubclassOf<UGameplayEffect> EffectivelyInCombatEffectClass;
    TSubclassOf<UGameplayEffect> PlayerCombatStartedEffectClass;
    TSubclassOf<UGameplayEffect> PlayerCombatEndedEffectClass;
    TSubclassOf<UGameplayEffect> BlockPlayerCombatEffectClass;
    TSubclassOf<UGameplayEffect> CharacterKilledByPlayerEffectClass;
    TSubclassOf<UGameplayEffect> LifeStealEffectClass;
    // Stamina fraction (0 to 1) at which the fatigued state ends.
    float StaminaPercentageToStopFatigue = 0.33f;
    UCurveFloat* FatiguedStateAttackPlayRateCurve = nullptr;
    TSubclassOf<UGameplayEffect> DebugTicketStatus;
    bool bAllowTargetingObstructedCharacters = false;
    std::vector<UCurveFloat*> PlayerAttackAnimationsProbabilityCurves;
    float FinishersDistanceThreshold = 50.0f;
    float AttackChainStartupTimeSkip = 0.1f;
    float AttackBlockedStartupTimeSkip = 0.0f;
    float TimeToCancelAttackIntoComboEnder = 0.2f;
    float MinimumGuardStrengthForDefense = 0.5f;
    float EnemyBlockCountDeltaReturnToBase = 0.2f;
    float LongDodgeButtonHoldTime = 0.0f;
    // Owned tags that break the running combat montage.
    FGameplayTagContainer TagsWhichBreakCombatAnimations;
    // Blend-time matrices (rows FQSBlendTimeMatrixRow), resolved by the combat service when it starts.
    TSoftObjectPtr<UDataTable> GlobalBlendTimes;
    std::vector<TSoftObjectPtr<UDataTable>> CustomBlendTimes;
    // Full angle of the defence cone.
    float BlockAngleDegrees = 360.0f;
    UCurveFloat* HitImpactTimeCurve = nullptr;
    float LockOnMovementInfluence = 0.5f;
    float TargetingRange = 2000.0f;
    float AttackQueueTimeout = 0.5f;
    float ComboEnderAttackQueueTimeout = 1.0f;
    float DualGuardWindow = 0.25f;
    // Time dilation (factor) of the block assist and its blend.
    float BlockAssistSlowdownAmount = 0.1f;
    float BlockAssistSlowdownBlendTime = 0.25f;
    float DiagonalBlockAngle = 15.0f;
    float PreHitstopTime = 1.0f / 15.0f;
    float PreHitstopAnimSpeed = 0.0f;
    float AttackDirectionSelectionDeadzone = 0.2f;
    float GuardReleaseDelay = 0.25f;
    bool bShowActiveGuardDirectionIndicator = true;
    float TopInputDirectionAngle = 45.0f;
    float BottomInputDirectionAngle = 45.0f;
    // Default pause of a montage when a blow is blocked.
    float BlockStopSwordTime = 0.2f;
    bool bEnableOmniblock = true;
    bool PlayParryReactionWhenOmniblockIfInfinityParryWindow = true;
    // Damage fractions that pass an omniblock, and the stamina it costs.
    float OmniblockDamageFraction = 0.25f;
    float OmniblockDamageFractionStrongAttack = 0.5f;
    float OmniblockStaminaLost = 15.0f;
    float OmniblockStaminaLostStrongAttack = 30.0f;
    float VampireParryWindowMultiplier = 1.2f;
    std::map<ECombatModeType, UCombatMode*> CombatModes;
    std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>> PlayerHumanCombatAnimationConfigs;
    std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>> PlayerVampireCombatAnimationConfigs;
    std::map<EWeaponSlot, TSoftClassPtr<AWeaponBase>> PlayerFistWeapons;
    std::map<EWeaponSlot, TSoftClassPtr<AWeaponBase>> PlayerClawWeapons;
    // Forces the player's attack-animation level; the level has no effect without the flag.
    bool bForcePlayerAttackAnimations = false;
    EPlayerAnimationLevel ForcedPlayerAttackAnimations = EPlayerAnimationLevel::Novice;
    bool bShowNPCAttackInfo = false;
    float FallbackHardGuardAreaRadius = 4000.0f;
    float FallbackSoftGuardAreaRadius = 3500.0f;
    float CombatCooldownAfterEscape = 2.0f;
    bool bDrawGuardAreas = false;
    // Start of an NPC's escape countdown (seconds in the soft guard area).
    int32 SecondsInSoftAreaUntilPlayerEscapes = 3;
    float FreeCameraMouseInputThreshold = 0.4f;
    float RequiredMouseSpeedForLockCameraTargetChange = 1.0f;
    float RequiredTotalMovementForLockCameraTargetChange = 10.0f;
    float CooldownForMouseLockCameraTargetChange = 0.5f;
    std::map<EWeaponSwingDirection, FDirectionGameplayTagList> AttackDirToDodgeDir;
    float DodgeDelayMin = 0.01f;
    float DodgeDelayMax = 0.1f;
    float PerfectDodgeWindow = 0.33f;
    float MaxDistanceFromTheEnemyForPerfectDodge = 150.0f;
    float PerfectDodgeRiposteWindow = 1.0f;
    float MinimumTimeBetweenAttacks = 1.5f;
    int32 MinimumMashingAttackCounter = 4;
    float TEST_HitInputLock = 0.6f;
    float TEST_HitDashLock = 0.2f;
    float TEST_HitBlockLock = 0.5f;
    float TEST_DodgeInputLock = 0.5f;
    float TEST_OtherAnimationAfterHitTime = 1.0f;
    float FollowUpMaxEnemyPredictedDistance = 260.0f;
    float SpecialAttackAfterMissCooldown = 6.0f;
    float DodgeInvincibilityTime = 0.5f;
    float FatiguedDodgeInvincibilityTime = 0.25f;
    // Zero unless the asset sets them.
    float ComboAttackPlayrateMultiplier = 0.0f;
    float ComboEnderPlayrateMultiplier = 0.0f;
    float StaminaRegenBlockTime_AfterAttack = 2.0f;
    float StaminaRegenBlockTime_AfterOmniblock = 2.0f;
    float StaminaRegenBlockTime_AfterDodge = 2.0f;
    // The player's attack speed per weapon subtype (1: the animations' own speed).
    std::map<EItemWeaponSubtype, float> PlayerWeaponAttackSpeeds;
    std::map<EItemWeaponSubtype, FAttackTagToAnimSpeedMap> PlayerWeaponAttackSpeedOverridesForTags;
    float AttackEventReportingTimeBeforeImpact = 0.33f;
    float ParryInputCooldown = 0.2f;
    float IntervalForCombatPathCheck = 1.0f;
    float CombatPathMaxLength = 2500.0f;
    UCombatAction* StandardSwordAttackCombatAction = nullptr;
    UCombatAction* StandardVampireSwordAttackCombatAction = nullptr;
    UCombatAction* StandardClawsAttackCombatAction = nullptr;
    float SingleHitTraceDistance = 140.0f;
    float SingleHitTraceRadius = 15.0f;
    // Distance at which aggressive NPCs draw the player into combat.
    float CombatStartDistance = 300.0f;
    EEquipmentSlotType SwordComboItemSlot = EEquipmentSlotType::Weapon;
    EEquipmentSlotType ClawComboItemSlot = EEquipmentSlotType::Ring;
    TSoftClassPtr<UGameplayEffect> EffectAfterKillingSimpleCharacter;
};
