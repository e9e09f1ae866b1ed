#pragma once
// Drives the knuckles' half bones (names holding "_half_", any case) below the hand bones: each takes back half of
// its parent finger's swing away from the reference pose and, for small twists, half of its twist (less as the
// twist grows, none from 20 degrees on). Runs on the animation worker.
#include "Animation/AnimNodeBase.h"

struct FHalfBonePair
{
    int32 ParentIndex = INDEX_NONE;   // compact
    int32 HalfBoneIndex = INDEX_NONE; // compact
};

struct FOstraAnimNode_DriveHalfFingers : FAnimNode_SkeletalControlBase
{
    std::vector<FBoneReference> HandBones;
    // One per driven half bone and its parent, in discovery order; rebuilt with the required bones.
    std::vector<FHalfBonePair> HalfBonePairs;

    void InitializeBoneReferences(const FBoneContainer& RequiredBones) override;
    // False without a pair: the input pose passes through.
    bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) override { return !HalfBonePairs.empty(); }
    void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms) override;
};
