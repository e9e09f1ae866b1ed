#pragma once
// The enumerations and small records that several combat classes share. Stored values are fixed: content and
// saves name them by number.
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class AWeaponBase;
class UAnimMontage;
class UCombatAction;
class UCombatComponentBase;

// The combat state machine's states; Startup, Active and Recovery count as attacking.
QS_ENUM(ECombatState, uint8, Idle = 0, Startup = 1, Active = 2, Recovery = 3, ParryRecovery = 4, BlockRecovery = 5, Hitstun = 6, Blocking = 7,
        Dashing = 8, Stunned = 9, Dead = 10, Synchronised = 11, AbilityCasting = 12)
// How an NPC stands towards the player in combat.
QS_ENUM(ECharacterAttitude, uint8, None = 0, Friendly = 1, Passive = 2, Hostile = 3, Aggressive = 4)
// The defender's answer to one attack.
QS_ENUM(EDefenseType, uint8, None = 0, Block = 1, Parry = 2, SpecialDefense = 3, AttackParry = 4, OmniBlock = 5)
QS_ENUM(EAttackType, uint8, First = 0, Base = 1, FollowUp = 2, Riposte = 3, Pirouette = 4, Miss = 5)
// The side of a target switch.
QS_ENUM(ETargetChangeDirection, uint8, Left = 0, Right = 1, Any = 2)
// What a montage play rate is scaled for.
QS_ENUM(EPlayRateType, uint8, Attack = 0, Reaction = 1, ParryBlockReaction = 2, Dodge = 3)
// The kind of the stun in progress.
QS_ENUM(EStunType, uint8, Stun = 0, Knockdown = 1, CustomStun = 2, CustomStunRecovery = 3)

// How a character fights at a moment.
QS_ENUM(ECombatModeType, uint8, None = 0, VampireSword = 1, Sword = 2, VampireHandToHand = 3, HandToHand = 4, Fistfight = 5)
// The kind of weapon an animation configuration serves.
QS_ENUM(EWeaponAnimationType, uint8, FistFightMode = 0, HandToHand = 1, Sword = 2)
// The body slot a weapon sits in.
QS_ENUM(EWeaponSlot, uint8, None = 0, RightHand = 1, LeftHand = 2, Head = 3, Tail = 4, RightFoot = 5, LeftFoot = 6)
QS_ENUM(EWeaponSwingDirection, uint8, None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4)
// The player's attack-animation skill level.
QS_ENUM(EPlayerAnimationLevel, uint8, None = 0, Novice = 1, Intermediate = 2, Advanced = 3, Expert = 4)
QS_ENUM(ECombatActionType, uint8, None = 0, Offensive = 1, Defensive = 2, Movement = 3)
QS_ENUM(ECombatDamageType, uint8, None = 0, Health = 1, Stability = 2)
QS_ENUM(EAttackStrength, uint8, None = 0, Unarmed = 1, Light = 2, Medium = 3, Strong = 4)
QS_ENUM(ESpecialAttackType, uint8, None = 0, Shadowstep = 1, PushAway = 2, Grab = 3)
// None is the last value: AfterDodge (0) is a real key of the counter-attack map.
QS_ENUM(ECounterAttackType, uint8, AfterDodge = 0, AfterParry = 1, NoEscape = 2, DefaultCounterAttack = 3, None = 4)
// How an NPC guards: not at all, towards one side it predicts, or a neutral guard that reacts to each blow.
QS_ENUM(EGuardType, uint8, None = 0, Directional = 1, Neutral = 2)
// Guard directions as bit flags: a diagonal is the sum of its two sides.
QS_ENUM(EBlockingDirection, uint8, None = 0, Top = 1, Bottom = 2, Left = 4, Right = 8, TopLeft = 5, TopRight = 9, BottomLeft = 6,
        BottomRight = 10)
// The camera distance class of a combat mode.
QS_ENUM(EWeaponCameraType, uint8, FistFight = 0, Near = 1, Far = 2)
QS_ENUM(ECombatNotifyType, uint8, None = 0, AttackHit = 1, AllowBlendOut = 2, Untargetability = 3, ComboWindow = 4, Warning = 5,
        LeftPose = 6, AutoParry = 7, AllowMovement = 8, AfterHitComboWindow = 9, Invincibility = 10, CheckAttackRange = 11,
        ActiveAbilityAllowMovement = 12, ShowClaws = 13)
QS_ENUM(EClawsSlot, uint8, LeftHand = 0, RightHand = 1, Both = 2)
// What a weapon actor is.
QS_ENUM(EOffenseType, uint8, Weapon = 0, Unarmed = 1)
QS_ENUM(EWeaponType, uint8, Sword = 0, Fist = 1, Claw = 2)

// How far an attack slides towards its target (distances in units, times in seconds, scales as factors).
struct FSlidingConfig
{
    QS_STRUCT(FSlidingConfig)
    float StandardAttackDistance = 80.0f;
    float MinimumAttackDistance = 20.0f;
    float DefenseDistanceIncrease = 40.0f;
    float ActiveFrameStartTime = 0.8f;
    float MaxPredictedDistance = 80.0f;
    float MinSlidingScale = 0.1f;
    float MaxSlidingScale = 2.5f;
    float MaxSlidingScaleIfEnemyIsMovingBack = 1.7f;
};

// Montage play rates (factors) and the distances (units) their root motion is scaled to cover; a metric of 0 scales
// nothing. Neutral as constructed.
struct FMetricsScalingSettings
{
    QS_STRUCT(FMetricsScalingSettings)
    float DefaultRootMotionScaling = 1.0f;
    float AttackPlayrate = 1.0f;
    float StrongAttackPlayrate = 1.0f;
    float DodgePlayrate = 1.0f;
    float ShadowDodgePlayrate = 1.0f;
    float BlockPlayrate = 1.0f;
    float BlockReactionPlayrate = 1.0f;
    float ParryPlayrate = 1.0f;
    float ParryVsUnarmedPlayrate = 1.0f;
    float ParryReactionPlayrate = 1.0f;
    float HitReactionPlayrate = 1.0f;
    float StrongHitReactionPlayrate = 1.0f;
    float TauntPlayrate = 1.0f;
    float TurnInPlacePlayrate = 1.0f;
    float AttackMetric = 0.0f;
    float StrongAttackMetric = 0.0f;
    float DodgeMetric = 0.0f;
    float ShadowDodgeMetric = 0.0f;
    float BlockMetric = 0.0f;
    float BlockReactionMetric = 0.0f;
    float ParryMetric = 0.0f;
    float ParryVsUnarmedMetric = 0.0f;
    float ParryReactionMetric = 0.0f;
    float HitReactionMetric = 0.0f;
    float StrongHitReactionMetric = 0.0f;
    float TauntMetric = 0.0f;
};

// The stance: one byte of two flags, both set as every owner constructs it.
struct FQSLeftPoseSettings
{
    QS_STRUCT(FQSLeftPoseSettings)
    uint8 bLeftPoseEnabled : 1 = 1;
    uint8 bWantsRightPose : 1 = 1;
};
static_assert(sizeof(FQSLeftPoseSettings) == 1, "the stance is stored as one byte");

// The dodge directions that evade an attack direction.
struct FDirectionGameplayTagList
{
    QS_STRUCT(FDirectionGameplayTagList)
    FGameplayTagContainer MainDirections;
    FGameplayTagContainer OptionalDirections;
};

// Attack speed (factor) by attack tag.
struct FAttackTagToAnimSpeedMap
{
    QS_STRUCT(FAttackTagToAnimSpeedMap)
    std::map<FGameplayTag, float> TagToAnimSpeed;
};

// One attack (or a defender's response to it, whose Target is the attacker), passed by value between combat
// components, reaction sets and notifies. A record without an Action is empty.
struct FAttackData
{
    QS_STRUCT(FAttackData)
    UCombatAction* Action = nullptr;
    // The instance of the montage playing it; -1 when none.
    int32 PlayedAttackMontageInstanceID = -1;
    UAnimMontage* PlayedAttackMontage = nullptr;
    EWeaponSwingDirection Direction = EWeaponSwingDirection::None;
    // Who the action is aimed at, and who performs it.
    UCombatComponentBase* Target = nullptr;
    UCombatComponentBase* Instigator = nullptr;
    AWeaponBase* Weapon = nullptr;
    // Position in the attack chain.
    int32 ChainCount = 0;
    // World seconds when the action started.
    double TimePerformed = 0.0;
    bool bIsUnblockable = false;
    // Factor on the defender's parry window for this attack.
    float CustomParryWindowMultiplierPerAttack = 1.0f;
    EAttackType AttackType = EAttackType::First;
    // "Combat.ComboAttack", "Combat.ComboAttack.Ender", "Combat.AttackNewManualDirection" ...
    FGameplayTagContainer AttackTags;

    bool IsEmpty() const { return Action == nullptr; }
    // The record in one line, for the damage diagnostics.
    FString ToString() const;
};

// The tag of a swing direction ("Combat.ActionDirection.*"; Top for None and unknown values) and of a strength
// ("Combat.AttackStrength.*"; Light for unknown values, the empty tag for None).
FGameplayTag GetActionDirectionTag(EWeaponSwingDirection Direction);
FGameplayTag GetAttackStrengthTag(EAttackStrength Strength);

// One stun attack an NPC can suffer: what it and its stunned target play (given by its definition).
struct FStunAttackData
{
    QS_STRUCT(FStunAttackData)
    UAnimMontage* InstigatorMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;
    bool bSpawnDismemberedLimb = false;
};
