#pragma once
// Limb twist correction: measures how the start bone has turned from its reference pose, splits the turn about the
// twist axis, gives the root corrective bone the counter-twist and part of the counter-swing, and each twist bone
// a share of the twist. Optionally the bones below the corrected ones are put back into their reference pose under
// them, each under its own parent's new place. Runs on the animation worker.
#include "Animation/AnimNodeBase.h"

struct FTwistBoneEntry
{
    FBoneReference Bone;
    // 0 gives the bone the whole twist, 1 none.
    float TwistBlend = 0.0f;
};

struct FApplyTwistSetToRef
{
    bool ResetRootCorrectiveChildren = true;
    bool ResetTwistBonesChildren = true;
};

struct FOstraAnimNode_ApplyTwist : FAnimNode_SkeletalControlBase
{
    FBoneReference StartBone;
    FBoneReference EndBone;
    FBoneReference RootCorrective;
    std::vector<FTwistBoneEntry> TwistBones;
    // Share of the start bone's swing the root corrective does not take back (0 all, 1 none).
    float SwingBlend = 0.5f;
    // In the bone's local frame; normalised in place by the first evaluation (a zero axis stays).
    FVector TwistAxis{1.0, 0.0, 0.0};
    // The twist comes from the end bone rather than the inverse of the start bone's.
    bool TwistFromEnd = false;
    FApplyTwistSetToRef SetToRef;

    // Compact indices of every descendant, parents first; rebuilt with the bone references.
    std::vector<int32> RootCorrectiveChildren;
    std::vector<std::vector<int32>> TwistBonesChildren;

    void InitializeBoneReferences(const FBoneContainer& RequiredBones) override;
    bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) override;
    void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms) override;
};
