#pragma once
// The pose-node framework for skeletal controls, run from code and tests over a fixed node list (no graph is
// interpreted): the required bones of a level of detail, a compact pose over them, the component-space context, and
// the skeletal-control base that blends the bone transforms its evaluation returns into the pose by its alpha.
//
// Compact-pose indices number the required bones in skeleton order, so a parent always comes before its children.
#include "Animation/Skeleton.h"

#include <algorithm>
#include <vector>

class UAnimInstance;

// The transform that, composed with Parent, gives Transform (Transform = Result * Parent); scales without zeros.
inline FTransform GetRelativeTransform(const FTransform& Transform, const FTransform& Parent)
{
    const FVector& PS = Parent.GetScale3D();
    const auto Divide = [](const FVector& A, const FVector& B) {
        return FVector(B.X != 0.0 ? A.X / B.X : 0.0, B.Y != 0.0 ? A.Y / B.Y : 0.0, B.Z != 0.0 ? A.Z / B.Z : 0.0);
    };
    const FQuat InverseRotation = Parent.GetRotation().Inverse();
    return FTransform(InverseRotation * Transform.GetRotation(),
                      Divide(InverseRotation.RotateVector(Transform.GetTranslation() - Parent.GetTranslation()), PS),
                      Divide(Transform.GetScale3D(), PS));
}

// The bones a pose holds: a subset of the skeleton's, parents included.
class FBoneContainer
{
public:
    FBoneContainer() = default;
    // Required skeleton bone indices; sorted, duplicates and out-of-range indices dropped. Empty: every bone.
    FBoneContainer(const USkeleton* InSkeleton, std::vector<int32> RequiredSkeletonBones) : Skeleton(InSkeleton)
    {
        const int32 NumBones = Skeleton ? Skeleton->GetNumBones() : 0;
        if (RequiredSkeletonBones.empty())
        {
            for (int32 Index = 0; Index < NumBones; ++Index)
                RequiredSkeletonBones.push_back(Index);
        }
        std::erase_if(RequiredSkeletonBones, [NumBones](int32 Index) { return Index < 0 || Index >= NumBones; });
        std::sort(RequiredSkeletonBones.begin(), RequiredSkeletonBones.end());
        RequiredSkeletonBones.erase(std::unique(RequiredSkeletonBones.begin(), RequiredSkeletonBones.end()), RequiredSkeletonBones.end());
        Required = std::move(RequiredSkeletonBones);
    }
    const USkeleton* GetSkeleton() const { return Skeleton; }
    int32 GetNumBones() const { return int32(Required.size()); }
    int32 GetSkeletonIndex(int32 CompactIndex) const { return CompactIndex >= 0 && CompactIndex < GetNumBones() ? Required[CompactIndex] : INDEX_NONE; }
    // INDEX_NONE when the bone is not required.
    int32 GetCompactIndex(int32 SkeletonIndex) const
    {
        const auto It = std::lower_bound(Required.begin(), Required.end(), SkeletonIndex);
        return It != Required.end() && *It == SkeletonIndex ? int32(It - Required.begin()) : INDEX_NONE;
    }
    // The compact index of the nearest required ancestor; INDEX_NONE for none.
    int32 GetParentCompactIndex(int32 CompactIndex) const
    {
        for (int32 Parent = Skeleton ? Skeleton->GetParentIndex(GetSkeletonIndex(CompactIndex)) : INDEX_NONE; Parent != INDEX_NONE;
             Parent = Skeleton->GetParentIndex(Parent))
        {
            if (const int32 Compact = GetCompactIndex(Parent); Compact != INDEX_NONE)
                return Compact;
        }
        return INDEX_NONE;
    }
    FTransform GetRefPoseTransform(int32 CompactIndex) const
    {
        const int32 SkeletonIndex = GetSkeletonIndex(CompactIndex);
        return SkeletonIndex != INDEX_NONE ? Skeleton->Bones[SkeletonIndex].RefTransform : FTransform();
    }

private:
    const USkeleton* Skeleton = nullptr;
    std::vector<int32> Required;
};

// A bone named by a node's settings, resolved against each new set of required bones.
struct FBoneReference
{
    FName BoneName;
    int32 SkeletonIndex = INDEX_NONE;
    int32 CompactIndex = INDEX_NONE;

    FBoneReference() = default;
    explicit FBoneReference(FName InBoneName) : BoneName(InBoneName) {}
    // False when the skeleton lacks the bone or the required bones leave it out.
    bool Initialize(const FBoneContainer& Bones)
    {
        SkeletonIndex = Bones.GetSkeleton() && !BoneName.IsNone() ? Bones.GetSkeleton()->GetBoneIndex(BoneName) : INDEX_NONE;
        CompactIndex = SkeletonIndex != INDEX_NONE ? Bones.GetCompactIndex(SkeletonIndex) : INDEX_NONE;
        return CompactIndex != INDEX_NONE;
    }
    bool IsValidToEvaluate() const { return CompactIndex != INDEX_NONE; }
};

// Local (parent-relative) transforms, one per required bone, starting as the reference pose.
struct FCompactPose
{
    const FBoneContainer* Bones = nullptr;
    std::vector<FTransform> Local;

    explicit FCompactPose(const FBoneContainer& InBones) : Bones(&InBones)
    {
        for (int32 Index = 0; Index < InBones.GetNumBones(); ++Index)
            Local.push_back(InBones.GetRefPoseTransform(Index));
    }
};

// A pose in component space, computed from the local pose on demand; set transforms replace a bone's and move its
// descendants with it.
class FComponentSpacePoseContext
{
public:
    explicit FComponentSpacePoseContext(FCompactPose InPose) : Pose(std::move(InPose)) {}
    const FBoneContainer& GetBones() const { return *Pose.Bones; }
    const FCompactPose& GetPose() const { return Pose; }
    FTransform GetComponentSpaceTransform(int32 CompactIndex) const
    {
        const int32 Parent = GetBones().GetParentCompactIndex(CompactIndex);
        const FTransform& Local = Pose.Local[CompactIndex];
        return Parent == INDEX_NONE ? Local : Local * GetComponentSpaceTransform(Parent);
    }
    void SetComponentSpaceTransform(int32 CompactIndex, const FTransform& Transform)
    {
        const int32 Parent = GetBones().GetParentCompactIndex(CompactIndex);
        Pose.Local[CompactIndex] = Parent == INDEX_NONE ? Transform : GetRelativeTransform(Transform, GetComponentSpaceTransform(Parent));
    }

private:
    FCompactPose Pose;
};

struct FBoneTransform
{
    int32 BoneIndex = INDEX_NONE; // compact
    FTransform Transform;         // component space
};

// A node that changes bones in component space. The pose passes through unchanged when the node is not valid or its
// alpha is 0; otherwise each returned transform (sorted by compact index) is blended in by the alpha.
struct FAnimNode_SkeletalControlBase
{
    float Alpha = 1.0f;
    // Counts the updates (the anim instance's update counter for nodes that step once per update).
    int32 UpdateCounter = 0;

    virtual ~FAnimNode_SkeletalControlBase() = default;
    // The instance the node runs for (its mesh, world and update counter); null for a node run on its own.
    const UAnimInstance* AnimInstance = nullptr;
    // Before the first update, and whenever the node is set up again.
    virtual void Initialize_AnyThread(const UAnimInstance* InAnimInstance) { AnimInstance = InAnimInstance; }
    // On every new set of required bones (a level-of-detail change included).
    virtual void InitializeBoneReferences(const FBoneContainer& RequiredBones) = 0;
    virtual bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) = 0;
    virtual void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, std::vector<FBoneTransform>& OutBoneTransforms) = 0;
    virtual void UpdateInternal(float DeltaTime) {}

    void Update(float DeltaTime)
    {
        ++UpdateCounter;
        UpdateInternal(DeltaTime);
    }
    void EvaluateComponentSpace(FComponentSpacePoseContext& Output)
    {
        if (Alpha <= 0.0f || !IsValidToEvaluate(Output.GetBones().GetSkeleton(), Output.GetBones()))
            return;
        std::vector<FBoneTransform> Transforms;
        EvaluateSkeletalControl_AnyThread(Output, Transforms);
        const float Weight = std::min(Alpha, 1.0f);
        for (const FBoneTransform& Bone : Transforms)
        {
            const FTransform Current = Output.GetComponentSpaceTransform(Bone.BoneIndex);
            FTransform Blended = Bone.Transform;
            if (Weight < 1.0f)
            {
                Blended.SetRotation(FQuat::Slerp(Current.GetRotation(), Bone.Transform.GetRotation(), Weight));
                Blended.SetTranslation(Current.GetTranslation() + (Bone.Transform.GetTranslation() - Current.GetTranslation()) * double(Weight));
                Blended.SetScale3D(Current.GetScale3D() + (Bone.Transform.GetScale3D() - Current.GetScale3D()) * double(Weight));
            }
            Output.SetComponentSpaceTransform(Bone.BoneIndex, Blended);
        }
    }
};
