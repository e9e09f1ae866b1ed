#pragma once
// The combat window on a montage's timeline: what it means (hit window, combo window, invincibility, ...), the
// swing direction, the body slot and weapon, the action performed and the tags it needs or adds. The combat
// components react to its begin and end; the reaction getters and montage queries read its record.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "VantrelCombatTypes.h"

class AActor;
class UAnimInstance;
class UAnimMontage;
class UCombatAction;
class UOstraAIStub;
class UScriptStruct;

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

// Actors that follow combat windows without a combat component (the simple summon): the notify state hands them
// the window's begin and end.
class UCombatNotifyWindowReceiver : public UInterface
{
    QS_CLASS(UCombatNotifyWindowReceiver, UInterface)
};

class ICombatNotifyWindowReceiver
{
    QS_INTERFACE(UCombatNotifyWindowReceiver)
public:
    virtual ~ICombatNotifyWindowReceiver() = default;
    virtual void OnCombatAnimNotifyBegin(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) = 0;
    virtual void OnCombatAnimNotifyEnd(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) = 0;
};

// The agent that drives the owner when it is an NPC run by the stub-based AI: the AI service runs, its switch is on,
// the owner (or the pawn of an owner that is a controller) holds an agent, that agent is not the player's and it has
// its AI definition. Null otherwise; the player is never driven this way although it has an agent.
UOstraAIStub* FindDrivingAIStub(const AActor* Owner);
// Queues the AI event for the agent with a copy of the payload; the caller's record is never kept.
void QueueAnimNotifyAIEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, const UScriptStruct* PayloadType, const void* Payload);

// Its begin and end go, with the record and the animation, to the AI agent that drives the mesh's owner (as AI
// events), else to the owner's combat component, else to an owner that receives windows (a summon); a disabled
// notify, a mesh without an owner or any other owner gets nothing.
class UAnimNotify_CombatNotifyState : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_CombatNotifyState, UAnimNotifyState)
public:
    FCombatNotifyData NotifyData;
    bool bEnabled = true;

    // "C:" and the type's enumerator ("C:AttackHit"); "CombatNotify" for None.
    FString GetNotifyName() const override;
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

// The single hit test of an attack: the player's active combat component sweeps for it, the AI agent of a
// stub-driven NPC gets it as an AI event; other owners get nothing.
class UAnimNotify_SingleHitSphereTest : public UAnimNotify
{
    QS_CLASS(UAnimNotify_SingleHitSphereTest, UAnimNotify)
public:
    FSingleHitNotifyData NotifyData;
    bool bEnabled = true;

    // "SingleHit", or "[DISABLED] SingleHit".
    FString GetNotifyName() const override;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Strikes every pawn around the player in a cone, as the open window's weapon would (PerformSphereAbilityHit).
class UAnimNotify_SphereAbilityHit : public UAnimNotify
{
    QS_CLASS(UAnimNotify_SphereAbilityHit, UAnimNotify)
public:
    float Radius = 500.0f;
    float MaxAngleDegrees = 150.0f;
    float MaxZDifference = 90.0f;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Applies the action's damage through the owner's combat component.
class UAnimNotify_AbilityDamage : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AbilityDamage, UAnimNotify)
public:
    UCombatAction* CombatAction = nullptr;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Asks the player to repeat its previous attack with extra tags: when enabled, with a combat service, when the
// difficulty always ripostes after an attack parry or the notify does not need that option, and when the owner's
// player combat component is active.
class UAnimNotify_RepeatPreviousAttackWithTags : public UAnimNotify
{
    QS_CLASS(UAnimNotify_RepeatPreviousAttackWithTags, UAnimNotify)
public:
    FAnimNotifyData_RepeatPreviousAttackWithTags NotifyData;
    bool bEnabled = true;

    // "Repeat Attack", or "[DISABLED] Repeat Attack".
    FString GetNotifyName() const override;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// A marker on a montage's timeline (the parry moment, found by class); its notify does nothing.
class UAnimNotify_ParryPoint : public UAnimNotify
{
    QS_CLASS(UAnimNotify_ParryPoint, UAnimNotify)
};
