#pragma once
// The combat root-motion notify states of attack montages, which set the combat component's root-motion fields for
// their length (attraction towards the target, teleport speed), the deprecated scaling data holder, and the
// NPC-scaling state of focus-ability montages. Game thread only.
#include "Animation/AnimNotifyState.h"
#include "Core/Name.h"

// The record the attraction sends the AI of stub-driven NPCs; only the attraction flag is filled, the rest keeps its
// defaults.
struct FVantrelNotifyState_CombatRootMotionScaling_Data
{
    QS_STRUCT(FVantrelNotifyState_CombatRootMotionScaling_Data)
    bool bAttraction = false;
    float EarlyBlendOutTime = 0.45f;
    bool bEnableRootMotionScaling = true;
    bool bAllowEarlyBlendOut = true;
    FName ForwardMovementCurveName{"Combat_Root_Translation_Forward"};
    FName RightMovementCurveName{"Combat_Root_Translation_Right"};
    FName MovementAlphaCurveName{"Combat_Root_Influence"};
};

// The owner's combat component scales its root motion towards the target for the length of the state. For an NPC
// run by the stub-based AI the ticks and the end go to its agent as AI events instead (so its end leaves the
// component's flag set: the AI clears it).
class UVantrelNotifyState_CombatRootMotionAttraction : public UAnimNotifyState
{
    QS_CLASS(UVantrelNotifyState_CombatRootMotionAttraction, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// The owner moves towards its target at TeleportSpeed (units per second) while farther than DesiredDistance.
class UVantrelNotifyState_CombatRootMotionTeleport : public UAnimNotifyState
{
    QS_CLASS(UVantrelNotifyState_CombatRootMotionTeleport, UAnimNotifyState)
public:
    float TeleportSpeed = 0.0f;
    float DesiredDistance = 200.0f;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

// Deprecated: kept so that montages that carry it still load; it does nothing.
class UVantrelNotifyState_CombatRootMotionScaling : public UAnimNotifyState
{
    QS_CLASS(UVantrelNotifyState_CombatRootMotionScaling, UAnimNotifyState)
public:
    bool bEnableRootMotionScaling = true;
    FName ForwardMovementCurveName{"Combat_Root_Translation_Forward"};
    FName RightMovementCurveName{"Combat_Root_Translation_Right"};
    FName MovementAlphaCurveName{"Combat_Root_Influence"};
    bool bAllowEarlyBlendOut = true;
    float EarlyBlendOutTime = 0.45f;
    bool bOverrideAnimRootMotion = false;
    // "DEPRECATED Root Motion Scaling".
    FString GetNotifyName() const override;
};

// Grows the mesh to DesiredScale within ScalingTime, holds it, and shrinks it back to its own scale in the last
// ScalingTime of the state; the end restores that scale in any case (the last end of overlapping states restores the
// scale from before the first). Its progress lives in the focus abilities service (one NPC at a time); nothing
// happens without that service.
class UAnimNotifyState_ScaleNPC : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_ScaleNPC, UAnimNotifyState)
public:
    float DesiredScale = 1.0f;
    float ScalingTime = 0.1f;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
