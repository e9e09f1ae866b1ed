/*
 * Splits the start bone's deviation from its reference pose into swing and twist about one axis,
 * then gives the corrective bone a local rotation that undoes the twist and a chosen share of the
 * swing. The twist bones take shares of the start bone's inverse twist or of the end bone's twist.
 * Evaluation uses the compact indices and descendant lists resolved at initialisation without
 * checking the bones again, so IsValidToEvaluate has to hold first.
 */
#include "Animation/OstraAnimNode_ApplyTwist.h"
#include "Animation/OstraAnimNodeMath.h"

#include <map>

namespace
{
void CollectDescendants(int32 Bone, const FBoneContainer& Bones, std::vector<int32>& Out)
{
    // The scan starts past Bone, relying on children having higher compact indices than their
    // parent. A child is added before its own descendants, an order ResetDescendants needs.
    for (int32 Index = Bone + 1; Index < Bones.GetNumBones(); ++Index)
    {
        if (Bones.GetParentCompactIndex(Index) == Bone)
        {
            Out.push_back(Index);
            CollectDescendants(Index, Bones, Out);
        }
    }
}

FTransform WithRotation(FTransform Transform, const FQuat& Rotation)
{
    Transform.SetRotation(OstraAnimNodeMath::Normalized(Rotation));
    return Transform;
}

// The corrected bone's new local transform under its parent's place in the input pose.
FTransform PlaceUnderParent(const FComponentSpacePoseContext& Pose, int32 Bone, const FTransform& Local)
{
    const int32 Parent = Pose.GetBones().GetParentCompactIndex(Bone);
    // Transform products apply the left side first, the reverse of the quaternion products.
    const FTransform World = Parent == INDEX_NONE ? Local : Local * Pose.GetComponentSpaceTransform(Parent);
    return WithRotation(World, World.GetRotation());
}

// Every listed descendant back in its reference pose under its own parent's new place (the corrected bone's for
// direct children).
void ResetDescendants(const FComponentSpacePoseContext& Pose, int32 Corrected, const FTransform& CorrectedTransform, const std::vector<int32>& Descendants,
                      std::vector<FBoneTransform>& Out)
{
    // Grows as the list is walked, so a descendant finds its parent's new place only if the parent
    // was listed earlier.
    std::map<int32, FTransform> Placed{{Corrected, CorrectedTransform}};
    for (int32 Bone : Descendants)
    {
        const auto Parent = Placed.find(Pose.GetBones().GetParentCompactIndex(Bone));
        const FTransform& Under = Parent != Placed.end() ? Parent->second : CorrectedTransform;
        const FTransform World = Pose.GetBones().GetRefPoseTransform(Bone) * Under;
        Placed[Bone] = World;
        Out.push_back({Bone, WithRotation(World, World.GetRotation())});
    }
}

// The bone's deviation from its reference local rotation.
FQuat Deviation(const FComponentSpacePoseContext& Pose, int32 Bone)
{
    // Local is reference x deviation, so the result, and with it TwistAxis, is in the bone's own
    // reference frame.
    return Pose.GetBones().GetRefPoseTransform(Bone).GetRotation().Inverse() * Pose.GetPose().Local[Bone].GetRotation();
}
} // namespace

void FOstraAnimNode_ApplyTwist::InitializeBoneReferences(const FBoneContainer& RequiredBones)
{
    StartBone.Initialize(RequiredBones);
    EndBone.Initialize(RequiredBones);
    RootCorrective.Initialize(RequiredBones);
    for (FTwistBoneEntry& Entry : TwistBones)
    {
        Entry.Bone.Initialize(RequiredBones);
    }
    RootCorrectiveChildren.clear();
    if (SetToRef.ResetRootCorrectiveChildren && RootCorrective.IsValidToEvaluate())
    {
        CollectDescendants(RootCorrective.CompactIndex, RequiredBones, RootCorrectiveChildren);
    }
    TwistBonesChildren.clear();
    if (SetToRef.ResetTwistBonesChildren)
    {
        for (const FTwistBoneEntry& Entry : TwistBones)
        {
            // Added even for an invalid bone, so that the lists share their indices with
            // TwistBones.
            TwistBonesChildren.emplace_back();
            if (Entry.Bone.IsValidToEvaluate())
            {
                CollectDescendants(Entry.Bone.CompactIndex, RequiredBones, TwistBonesChildren.back());
            }
        }
    }
}

bool FOstraAnimNode_ApplyTwist::IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones)
{
    return StartBone.IsValidToEvaluate() && EndBone.IsValidToEvaluate() && RootCorrective.IsValidToEvaluate() &&
           std::all_of(TwistBones.begin(), TwistBones.end(), [](const FTwistBoneEntry& Entry) { return Entry.Bone.IsValidToEvaluate(); });
}

void FOstraAnimNode_ApplyTwist::EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms)
{
    const double AxisSquared = TwistAxis.SizeSquared();
    // The member itself is rescaled, so later evaluations find it at unit length: (0, 0, 2) has
    // squared length 4 and is scaled by 0.5. A near-zero axis is left alone to avoid dividing by
    // zero.
    if (std::abs(AxisSquared - 1.0) > 1e-8 && AxisSquared > 1e-8)
    {
        TwistAxis = TwistAxis * (1.0 / std::sqrt(AxisSquared));
    }
    FQuat Swing, Twist;
    OstraAnimNodeMath::SwingTwist(Deviation(Output, StartBone.CompactIndex), TwistAxis, Swing, Twist);

    // SwingBlend 1 gives the identity, so just the twist is undone; at 0 the product below is the
    // inverse of the whole deviation.
    const FQuat KeptSwing = OstraAnimNodeMath::Slerp(Swing.Inverse(), FQuat::Identity(), SwingBlend);
    const FTransform CorrectiveLocal = WithRotation(Output.GetBones().GetRefPoseTransform(RootCorrective.CompactIndex), Twist.Inverse() * KeptSwing);
    const FTransform Corrective = PlaceUnderParent(Output, RootCorrective.CompactIndex, CorrectiveLocal);
    OutBoneTransforms.push_back({RootCorrective.CompactIndex, Corrective});
    if (SetToRef.ResetRootCorrectiveChildren)
    {
        ResetDescendants(Output, RootCorrective.CompactIndex, Corrective, RootCorrectiveChildren, OutBoneTransforms);
    }

    FQuat Distributed = Twist.Inverse();
    if (TwistFromEnd)
    {
        FQuat EndSwing;
        // The end bone's twist is used as it stands, while the start bone's is inverted.
        OstraAnimNodeMath::SwingTwist(Deviation(Output, EndBone.CompactIndex), TwistAxis, EndSwing, Distributed);
    }
    Distributed = OstraAnimNodeMath::Normalized(Distributed);
    for (size_t Index = 0; Index < TwistBones.size(); ++Index)
    {
        const int32 Bone = TwistBones[Index].Bone.CompactIndex;
        // TwistBlend is the share taken away: a 60 degree twist at 0.25 leaves 45 degrees, and at
        // 1 the local rotation is the identity.
        const FTransform Local = WithRotation(Output.GetBones().GetRefPoseTransform(Bone),
                                              OstraAnimNodeMath::Slerp(Distributed, FQuat::Identity(), TwistBones[Index].TwistBlend));
        const FTransform Placed = PlaceUnderParent(Output, Bone, Local);
        OutBoneTransforms.push_back({Bone, Placed});
        // The lists are built only if the flag was set at initialisation, hence the bounds test.
        if (SetToRef.ResetTwistBonesChildren && Index < TwistBonesChildren.size())
        {
            ResetDescendants(Output, Bone, Placed, TwistBonesChildren[Index], OutBoneTransforms);
        }
    }
    std::sort(OutBoneTransforms.begin(), OutBoneTransforms.end(), [](const FBoneTransform& A, const FBoneTransform& B) { return A.BoneIndex < B.BoneIndex; });
}
