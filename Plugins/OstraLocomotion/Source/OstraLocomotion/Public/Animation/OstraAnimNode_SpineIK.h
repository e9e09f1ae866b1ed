#pragma once
// Lowers or raises the spine over uneven ground. Each evaluation traces the ground along the gravity direction
// under the linked feet (or, without them, under the spine), turns that into one ground offset, smooths it over the
// update time since the last evaluation, and places up to two bones in component space: the spine start bone
// (turned about the pivot, or moved when the spine bone's parent is the root) and the spine reference bone (moved
// by the raw offset and tilted to the ground's up direction). Runs on the animation worker, sweeping the world
// from there.
#include "Animation/AnimNodeBase.h"
#include "Framework/CollisionProfile.h"

class AActor;
class UWorld;

struct FOstraSpineIKLinkedFoot
{
    // Keeps the foot's place in the unadjusted pose.
    FBoneReference FootRefBone;
    // The animated foot.
    FBoneReference FootBone;
};

struct FOstraSpineIKGroundDistanceSettings
{
    // Kept with the settings; no step reads it.
    float DistanceTolerance = 5.0f;
    // Height of the foot reference point above the sole, along the component's Z.
    float FootHeight = 5.0f;
};

struct FOstraSpineIKInterpolationSettings
{
    // 0 or less: no smoothing.
    float InterpolationSpeed = 4.0f;
};

// Offsets are distances along the gravity direction from the traced point: negative starts above it.
struct FOstraSpineIKTraceSettings
{
    float StartOffset = -100.0f;
    float EndOffset = 100.0f;
    float SweepRadius = 5.0f;
    bool bDisableComplexTrace = false;
    ETraceTypeQuery ComplexTraceChannel = ETraceTypeQuery::TraceTypeQuery1;
    ETraceTypeQuery SimpleTraceChannel = ETraceTypeQuery::TraceTypeQuery1;
};

struct FSpineIKFootState
{
    int32 FootRefIndex = INDEX_NONE;
    int32 FootIndex = INDEX_NONE;
    FTransform FootRefTransform;
    FTransform FootTransform;
    int32 FootSlot = 0;
};

// What one evaluation reads of the mesh: its world transform, its owner (which the traces ignore), its world and
// the world gravity direction (zero when the node's direction is too short to normalise).
struct FSpineIKEvaluationContext
{
    FTransform ComponentTransform;
    const AActor* Owner = nullptr;
    const UWorld* World = nullptr;
    FVector Gravity;
};

struct FOstraAnimNode_SpineIK : FAnimNode_SkeletalControlBase
{
    // --- settings ---
    FBoneReference SpineRefBone;
    FBoneReference SpineFKBone;
    // Optional: without it (or when it is not above SpineFKBone) the pivot is the highest ancestor of SpineFKBone
    // below the root.
    FBoneReference PivotBone;
    bool bUpdateSpineStartBone = true;
    bool bUpdateSpineRefBone = false;
    // Without linked feet: SpineRefBone held FixedGroundDistance (cm) above the traced ground.
    bool bFixedGroundDistance = false;
    float FixedGroundDistance = 0.0f;
    std::vector<FOstraSpineIKLinkedFoot> LinkedFeet;
    FOstraSpineIKGroundDistanceSettings GroundDistanceSettings;
    FOstraSpineIKInterpolationSettings InterpolationSettings;
    FOstraSpineIKTraceSettings TraceSettings;
    // Component space.
    FVector GravityDirection{0.0, 0.0, -1.0};

    // --- runtime state ---
    int32 PivotIndex = INDEX_NONE;
    int32 SpineRefIndex = INDEX_NONE;
    int32 SpineFKIndex = INDEX_NONE;
    int32 SpineStartIndex = INDEX_NONE;
    FTransform PivotTransform;
    FTransform SpineRefTransform;
    FTransform SpineFKTransform;
    FTransform SpineStartTransform;
    float GroundOffset = 0.0f;
    FVector SpineGroundHit;
    FVector AlignmentNormal;
    FTransform SpineStartOutput;
    FTransform SpineRefOutput;
    std::vector<FSpineIKFootState> FootStates;
    bool bJustReset = false;
    // The anim instance's update count at the last update; unset until the first.
    int32 SyncedUpdateCount = INDEX_NONE;
    float AccumulatedDeltaTime = 0.0f;

    void Initialize_AnyThread(const UAnimInstance* InAnimInstance) override;
    void UpdateInternal(float DeltaTime) override;
    void InitializeBoneReferences(const FBoneContainer& RequiredBones) override;
    bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) override;
    void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms) override;

    // Zeroes the smoothed offset and rebuilds the foot states (indices unset).
    void ResetSpineIK();

    // The feet's offsets as one: all at or above 0 the smallest raise, all below 0 the smallest drop, mixed the
    // largest drop. 0 for none.
    static float CombineFootOffsets(const std::vector<float>& Offsets);
    // Towards Target at Speed per second over DeltaTime; at once for a speed of 0 or less or a step below 1e-4.
    static float InterpolateOffset(float Current, float Target, float DeltaTime, float Speed);

private:
    FSpineIKEvaluationContext MakeContext() const;
    bool SweepGround(const FSpineIKEvaluationContext& Context, const FVector& Point, FHitResult& OutHit) const;
    // The height along -g, above the component's origin, of a component-space point.
    static double HeightAboveOrigin(const FSpineIKEvaluationContext& Context, const FVector& ComponentPoint);
    float GetFootGroundOffset(const FSpineIKEvaluationContext& Context, const FSpineIKFootState& Foot) const;
    float GetSpineGroundOffset(const FSpineIKEvaluationContext& Context, const FVector& SpineWorld);
};
