#pragma once
// Motion warping: named targets on the owner, and modifiers that, while their window of a root-motion montage runs,
// redirect the montage's remaining root motion so that the owner reaches the target at the window's end. The target
// is read every tick, so a target moved during the window is still reached; a missing target warps nothing.
// The owner's location stands for the root (the mesh turns the montage's root motion into the owner's motion).
#include "Animation/AnimNotifyState.h"
#include "Core/AlphaBlend.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"

struct FAnimMontageInstance;
class UCurveFloat;
class UMotionWarpingComponent;
class URootMotionModifier;
class USkeletalMeshComponent;

struct FMotionWarpingTarget
{
    QS_STRUCT(FMotionWarpingTarget)
    FName Name;
    FVector Location;
    FRotator Rotation;

    FTransform GetTargetTransform() const { return FTransform(Rotation, Location); }
};

QS_ENUM(EMotionWarpRotationType, uint8, Default, Facing)

using FOnRootMotionModifierDelegate = TDelegate<void(UMotionWarpingComponent*, URootMotionModifier*)>;

// A change to root motion over a window. Its settings are shared by every character whose montage holds it; the
// window and the montage instance it applies to are kept by each owner's component.
class URootMotionModifier : public UObject
{
    QS_CLASS(URootMotionModifier, UObject)
public:
    FOnRootMotionModifierDelegate OnActivateDelegate;
    FOnRootMotionModifierDelegate OnDeactivateDelegate;
};

class URootMotionModifier_Warp : public URootMotionModifier
{
    QS_CLASS(URootMotionModifier_Warp, URootMotionModifier)
public:
    FName WarpTargetName;
    // The share of the remaining correction made by a point in the window (of the window's elapsed fraction).
    EAlphaBlendOption AddTranslationEasingFunc = EAlphaBlendOption::Linear;
    UCurveFloat* AddTranslationEasingCurve = nullptr;
    bool bWarpTranslation = true;
    bool bIgnoreZAxis = true;
    bool bWarpRotation = true;
    EMotionWarpRotationType RotationType = EMotionWarpRotationType::Default;
    // The rotation completes at this fraction of the window (1: at its end; below 1: sooner).
    float WarpRotationTimeMultiplier = 1.0f;

    float Ease(float Alpha) const;
};

class UMotionWarpingComponent : public UActorComponent
{
    QS_CLASS(UMotionWarpingComponent, UActorComponent)
public:
    void AddOrUpdateWarpTargetFromTransform(FName WarpTargetName, const FTransform& TargetTransform);
    void AddOrUpdateWarpTargetFromLocation(FName WarpTargetName, const FVector& TargetLocation);
    void AddOrUpdateWarpTargetFromLocationAndRotation(FName WarpTargetName, const FVector& TargetLocation, const FRotator& TargetRotation);
    // The number of targets removed (0 or 1).
    int32 RemoveWarpTarget(FName WarpTargetName);
    const FMotionWarpingTarget* FindWarpTarget(FName WarpTargetName) const;
    const std::vector<FMotionWarpingTarget>& GetWarpTargets() const { return WarpTargets; }

    // The modifier applies over [StartTime, EndTime] of the montage instance's timeline; raises its activate delegate.
    void AddModifier(URootMotionModifier* Modifier, int32 MontageInstanceID, float StartTime, float EndTime);
    // Raises its deactivate delegate; false when it was not there.
    bool RemoveModifier(URootMotionModifier* Modifier, int32 MontageInstanceID);
    // The active modifiers, in the order they were added.
    std::vector<URootMotionModifier*> GetModifiers() const;
    // Whether any modifier is active, without listing them.
    bool HasModifiers() const { return !Modifiers.empty(); }
    // Whether a modifier is active.
    bool bWarpingActive = false;

    // The mesh's world-space root motion of this tick, changed by the modifiers whose window the instance's advance
    // from PreviousPosition to its position overlaps.
    FTransform ProcessRootMotion(const USkeletalMeshComponent& Mesh, const FAnimMontageInstance& Instance, float PreviousPosition,
                                 const FTransform& WorldRootMotion, float DeltaSeconds);

private:
    struct FActiveModifier
    {
        URootMotionModifier* Modifier = nullptr;
        int32 MontageInstanceID = INDEX_NONE;
        float StartTime = 0.0f;
        float EndTime = 0.0f;
    };
    std::vector<FMotionWarpingTarget> WarpTargets;
    std::vector<FActiveModifier> Modifiers;
};

// A motion-warping window: its begin adds its modifier to the owner's UMotionWarpingComponent for the notify's span,
// its end removes it.
class UAnimNotifyState_MotionWarping : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_MotionWarping, UAnimNotifyState)
public:
    URootMotionModifier* RootMotionModifier = nullptr;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
