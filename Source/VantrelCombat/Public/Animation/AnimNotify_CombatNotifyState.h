#pragma once
// The combat window on a montage's timeline: what it means (hit window, combo window, invincibility, ...), the
// swing direction, the body slot and weapon, the action performed and the tags it needs or adds. The combat
// components react to its begin and end; the reaction getters and montage queries read its record.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "VantrelCombatTypes.h"

class UAnimInstance;
class UAnimMontage;
class UCombatAction;

struct FCombatNotifyData
{
    QS_STRUCT(FCombatNotifyData)
    ECombatNotifyType NotifyType = ECombatNotifyType::None;
    EWeaponSwingDirection ActionDirection = EWeaponSwingDirection::None;
    EWeaponSlot WeaponSlot = EWeaponSlot::RightHand;
    // Which weapon of that slot.
    int32 WeaponID = 0;
    UCombatAction* CombatAction = nullptr;
    bool bIsHarmless = false;
    bool bIsFromActiveAbility = false;
    // Extra length (units) of the weapon's hit collider during the window.
    float BonusColliderLength = 0.0f;
    FGameplayTagContainer TagsRequired;
    FGameplayTagContainer AddCombatTags;
    UAnimMontage* ForcedAnimationMontage = nullptr;
    // The chance (0 to 1) that the window opens.
    float ActivationChance = 1.0f;
    // Seconds the window waits for the player's input.
    float PlayerInputWaitDuration = 0.0f;
    float AdditionalAttackRangeOffset = 0.0f;
    EClawsSlot HandForClaws = EClawsSlot::RightHand;
};

// Its begin and end reach the combat component of the mesh's owner, with the record and the animation; a disabled
// notify, a mesh without an owner or an owner without a combat component does nothing.
class UAnimNotify_CombatNotifyState : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_CombatNotifyState, UAnimNotifyState)
public:
    FCombatNotifyData NotifyData;
    bool bEnabled = true;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// The AttackHit window of the montage that runs at its current position on the anim instance, else the one that
// starts soonest after it (a window starting exactly there counts as running); null when the montage does not play
// there or no window is left. The event belongs to the montage.
const FAnimNotifyEvent* FindCurrentOrNextAttackHitWindow(const UAnimInstance* AnimInstance, const UAnimMontage* Montage);

// The single-hit sphere test's record (distances in units).
struct FSingleHitNotifyData
{
    QS_STRUCT(FSingleHitNotifyData)
    float BaseDistanceMultiplier = 1.0f;
    float NPCTestDistance = 100.0f;
    float NPCRadiusSphereTest = 20.0f;
    bool bShouldTraceDuringAdditiveHit = false;
    bool bEnableNPCDebug = false;
};

struct FAnimNotifyData_RepeatPreviousAttackWithTags
{
    QS_STRUCT(FAnimNotifyData_RepeatPreviousAttackWithTags)
    FGameplayTagContainer AdditionalTagsForAttack;
    bool bUseOnlyWithAttackParryDifficultyOption = false;
};

// Asks the attacker to repeat its previous attack with extra tags.
class UAnimNotify_RepeatPreviousAttackWithTags : public UAnimNotify
{
    QS_CLASS(UAnimNotify_RepeatPreviousAttackWithTags, UAnimNotify)
public:
    FAnimNotifyData_RepeatPreviousAttackWithTags NotifyData;
    bool bEnabled = true;
};

// A marker on a montage's timeline; its notify does nothing.
class UAnimNotify_ParryPoint : public UAnimNotify
{
    QS_CLASS(UAnimNotify_ParryPoint, UAnimNotify)
};
