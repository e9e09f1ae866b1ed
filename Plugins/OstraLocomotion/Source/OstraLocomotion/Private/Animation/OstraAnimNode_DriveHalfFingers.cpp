/*
 * Turns each half bone part of the way back from its parent's deviation from the reference pose,
 * so that it sits between the two. Initialisation walks the skeleton below the hands and stores
 * parent and half bone pairs; evaluation reads those pairs and writes component space transforms
 * sorted by bone index.
 */
#include "Animation/OstraAnimNode_DriveHalfFingers.h"
#include "Animation/OstraAnimNodeMath.h"
#include "Core/StringUtils.h"

#include <cmath>


void FOstraAnimNode_DriveHalfFingers::InitializeBoneReferences(const FBoneContainer& RequiredBones)
{
    // Cleared before the early return, so without a skeleton evaluation adds nothing.
    HalfBonePairs.clear();
    const USkeleton* Skeleton = RequiredBones.GetSkeleton();
    if (!Skeleton)
    {
        return;
    }
    std::vector<std::vector<int32>> Children(Skeleton->GetNumBones());
    for (int32 Bone = 0; Bone < Skeleton->GetNumBones(); ++Bone)
    {
        if (const int32 Parent = Skeleton->GetParentIndex(Bone); Parent != INDEX_NONE)
        {
            Children[Parent].push_back(Bone);
        }
    }
    // Depth first through every descendant, also below bones without the marker.
    const auto Visit = [&](const auto& Self, int32 Bone, int32 Parent) -> void {
        // The walk uses skeleton indices but the pose is read by compact index, so a pair needs
        // both bones among the required ones.
        const int32 BoneCompact = RequiredBones.GetCompactIndex(Bone);
        const int32 ParentCompact = RequiredBones.GetCompactIndex(Parent);
        if (QS::ToLower(Skeleton->GetBoneName(Bone).ToString()).find("_half_") != FString::npos && BoneCompact != INDEX_NONE &&
            ParentCompact != INDEX_NONE)
        {
            HalfBonePairs.push_back({ParentCompact, BoneCompact});
        }
        for (int32 Child : Children[Bone])
        {
            Self(Self, Child, Bone);
        }
    };
    for (FBoneReference& Hand : HandBones)
    {
        if (!Hand.Initialize(RequiredBones))
        {
            continue;
        }
        for (int32 Child : Children[Hand.SkeletonIndex])
        {
            Visit(Visit, Child, Hand.SkeletonIndex);
        }
    }
}

void FOstraAnimNode_DriveHalfFingers::EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output,
                                                                      std::vector<FBoneTransform>& OutBoneTransforms)
{
    const FCompactPose& Pose = Output.GetPose();
    for (const FHalfBonePair& Pair : HalfBonePairs)
    {
        const FQuat Local = Pose.Local[Pair.ParentIndex].GetRotation();
        const FQuat Reference = Output.GetBones().GetRefPoseTransform(Pair.ParentIndex).GetRotation();
        // The rotation that takes the parent back to its reference, split about the bone's Z into twist and swing.
        const FQuat Back = (Reference.Inverse() * Local).Inverse();
        FQuat Swing, Twist;
        OstraAnimNodeMath::SwingTwist(Back, FVector(0.0, 0.0, 1.0), Swing, Twist);
        // With Z at 0 there is no twist, yet W may be -1, which acos would turn into 360 degrees.
        // The clamp keeps rounding errors out of acos.
        const double TwistDegrees = Back.Z == 0.0 ? 0.0 : 2.0 * std::acos(std::clamp(Twist.W, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
        // Runs from 0.5 at no twist to 1 at 20 degrees and beyond. A 10 degree twist gives 0.75,
        // so 2.5 degrees of it remain, while the swing is always halved.
        const double Weight = (1.0 + std::clamp(std::abs(TwistDegrees) * 0.05, 0.0, 1.0)) / 2.0;
        const FQuat HalfRotation =
            OstraAnimNodeMath::Slerp(Swing, FQuat::Identity(), 0.5) * OstraAnimNodeMath::Slerp(Twist, FQuat::Identity(), Weight);
        FTransform HalfLocal = Pose.Local[Pair.HalfBoneIndex];
        // Replaces the half bone's local rotation outright; its translation and scale stay as in
        // the input pose.
        HalfLocal.SetRotation(HalfRotation);
        OutBoneTransforms.push_back({Pair.HalfBoneIndex, HalfLocal * Output.GetComponentSpaceTransform(Pair.ParentIndex)});
    }
    std::sort(OutBoneTransforms.begin(), OutBoneTransforms.end(), [](const FBoneTransform& A, const FBoneTransform& B) { return A.BoneIndex < B.BoneIndex; });
}
