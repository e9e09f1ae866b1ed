#pragma once
// The notifies that focus-ability montages carry to tell the running ability (the focus abilities service's current
// one) when its hit lands, when its target left its reach, where the target is synchronised, when its hit window
// changes, when blood drinking starts and ends, how the player's dash or arc goes and when the pad shakes. Each does
// nothing without that service or its current ability; a wrong ability class is passed over. Game thread only.
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/MotionWarpingComponent.h"
#include "Appearance/DismembermentTypes.h"
#include "FocusAbilityBase.h"
#include "GamepadVibrationSettings.h"

class UFeedbackBehavior;

class UAnimInstance;

// The hit lands when the target is still in reach (the damage and effects unless skipped, then the targets' hit
// reactions); otherwise the service handles the miss.
class UAnimNotify_AAHit : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AAHit, UAnimNotify)
public:
    bool bSkipApplyingDamageAndEffects = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// The targets' reactions blend out when the ability's early-blend-out test answers yes.
class UAnimNotify_AADistanceEarlyBlendOut : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AADistanceEarlyBlendOut, UAnimNotify)
public:
    float DistanceCheckAdditionalOffset = 0.0f;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Brings the ability's main target into its place next to the player.
class UAnimNotify_AASynchronizeTargetLocation : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AASynchronizeTargetLocation, UAnimNotify)
public:
    bool bOrientateBackToPlayer = false;
    bool bRotationOnly = false;
    bool bSynchronizeZAxis = false;
    ESynchronizationPositionOrientation AdditionalSynchronizationPositionOrientation = ESynchronizationPositionOrientation::None;
    // The mesh then updates only its kinematic bones from the pose.
    bool bSetKinematicBonesUpdateType = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Plays (or stops) a vibration on the first local player's pad: the named row wins over the behaviour object, and
// the preset stands in for both when neither is set. Does not look at the focus ability.
class UAnimNotify_AAVibration : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AAVibration, UAnimNotify)
public:
    FName EffectName;
    UFeedbackBehavior* Effect = nullptr;
    bool bFallbackToPreset = true;
    EVibrationPreset VibrationPreset = EVibrationPreset::WeakShortConstant;
    bool bLoop = false;
    bool bStop = false;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Tells the combat focus ability its hit window (the index at begin, 0 at end).
class UAnimNotify_ActiveAbilityHitWIndow : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_ActiveAbilityHitWIndow, UAnimNotifyState)
public:
    int32 HitWindowIndex = 0;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Blood drinking of the vampire ability: the drink starts at begin, the drain DrainEffectStartDelay later for the
// rest of the state (at once, for the whole state, when the state is shorter than the delay). Its progress lives
// in the notify itself: one character plays it at a time.
class UAnimNotify_DrainLifeAbility : public UAnimNotifyState
{
    QS_CLASS(UAnimNotify_DrainLifeAbility, UAnimNotifyState)
public:
    float DrainEffectStartDelay = 0.2f;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

private:
    float ElapsedTime = 0.0f;
    float StateDuration = 0.0f;
    bool bDrainStarted = false;
};

// The dismemberment notify, silent while a combat focus ability has left the ability flow (its early blend-out).
// Without a named vibration or behaviour it falls back to its preset.
class UUAnimNotify_AADismemberment : public UAnimNotify_Dismemberment
{
    QS_CLASS(UUAnimNotify_AADismemberment, UAnimNotify_Dismemberment)
public:
    UUAnimNotify_AADismemberment() { bFallbackToPreset = true; }
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// The player's dash or arc towards the target: each tick moves the ability's warp target ("ActiveAbilityWarp") that
// the window's warp modifier follows; the arc raises the player along an eased half sine of ArcHeight over the
// window. The window and the last arc height live in the notify itself (one character at a time); a new arc starts
// from the height the last one ended at.
class UAnimNotifyState_AAMotionWarping : public UAnimNotifyState_MotionWarping
{
    QS_CLASS(UAnimNotifyState_AAMotionWarping, UAnimNotifyState_MotionWarping)
public:
    UAnimNotifyState_AAMotionWarping();
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

    // The height of the arc at the window's elapsed fraction (0 to 1): 0 at both ends, ArcHeight in the middle.
    float ArcHeightAt(float Alpha) const;

    bool bTickDashMotion = false;
    bool bUsePlayerAsTargetLocation = false;
    float ArcHeight = 0.0f;
    float ArcHeightExp = 0.5f;
    bool bLandOnTop = false;
    float DistanceOffset = 0.0f;
    float SideOffset = 0.0f;
    float MaximumDistanceToTravel = 0.0f;
    UAnimInstance* AnimInstanceCache = nullptr;
    FVector PlayerLocationOnBegin;

private:
    float WindowStartTime = 0.0f;
    float WindowEndTime = 0.0f;
    float PreviousArcHeight = 0.0f;
};
