/*
 * Looks up bones, parents and slot groups in a skeleton document, builds its reference pose and
 * checks that it is sound. The lookups are linear scans or bounds-checked reads that answer a
 * sentinel or the default group instead of failing. Validate enforces the parent-before-child
 * order that the single forward pass in GetRefComponentSpaceTransforms depends on.
 */
#include "Animation/Skeleton.h"
#include "Animation/AnimContentValidation.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FBoneNode, "Engine", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, ParentIndex);
    QS_PROPERTY(S, RefTransform);
})
QS_IMPLEMENT_STRUCT(FAnimSlotGroup, "Engine", [](auto& S) {
    QS_PROPERTY(S, GroupName);
    QS_PROPERTY(S, SlotNames);
})
QS_IMPLEMENT_CLASS(USkeleton, "Engine", [](auto& C) {
    QS_PROPERTY(C, Bones);
    QS_PROPERTY(C, SlotGroups);
})

const FName USkeleton::DefaultSlotGroupName("DefaultGroup");

int32 USkeleton::GetBoneIndex(FName BoneName) const
{
    if (BoneName.IsNone())
    {
        return INDEX_NONE;
    }
    for (int32 Index = 0; Index < GetNumBones(); ++Index)
    {
        if (Bones[Index].Name == BoneName)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

FName USkeleton::GetBoneName(int32 BoneIndex) const { return BoneIndex >= 0 && BoneIndex < GetNumBones() ? Bones[BoneIndex].Name : NAME_None; }

int32 USkeleton::GetParentIndex(int32 BoneIndex) const { return BoneIndex >= 0 && BoneIndex < GetNumBones() ? Bones[BoneIndex].ParentIndex : INDEX_NONE; }

FName USkeleton::GetSlotGroupName(FName SlotName) const
{
    for (const FAnimSlotGroup& Group : SlotGroups)
    {
        for (FName Slot : Group.SlotNames)
        {
            if (Slot == SlotName)
            {
                return Group.GroupName;
            }
        }
    }
    return DefaultSlotGroupName;
}

std::vector<FTransform> USkeleton::GetRefComponentSpaceTransforms() const
{
    std::vector<FTransform> Out(Bones.size());
    for (size_t Index = 0; Index < Bones.size(); ++Index)
    {
        const int32 Parent = Bones[Index].ParentIndex;
        // Out[Parent] is already final because a parent has a lower index. Without rotation or
        // scale, a bone 10 up on a parent 90 up lands at 100.
        Out[Index] = Parent >= 0 ? Bones[Index].RefTransform * Out[Parent] : Bones[Index].RefTransform;
    }
    return Out;
}

FString USkeleton::Validate() const
{
    for (int32 Index = 0; Index < GetNumBones(); ++Index)
    {
        const FBoneNode& Bone = Bones[Index];
        const FString Field = QS::Printf("Bones[%d]", Index);
        // Tested before the duplicate check: GetBoneIndex answers INDEX_NONE for None, which would
        // be reported as a repeated name.
        if (Bone.Name.IsNone())
        {
            return Field + ".Name: a bone needs a name";
        }
        // GetBoneIndex finds the first match, so a name at 1 and again at 3 yields 1 while
        // checking 3.
        if (GetBoneIndex(Bone.Name) != Index)
        {
            return Field + ".Name: " + Bone.Name.ToString() + " is already a bone";
        }
        // Bone 2 may have parent 0 or 1 only, which rules out cycles and a second root.
        if (Index == 0 ? Bone.ParentIndex != INDEX_NONE : (Bone.ParentIndex < 0 || Bone.ParentIndex >= Index))
        {
            return Field + QS::Printf(".ParentIndex: %d is not a bone before it", Bone.ParentIndex);
        }
        if (!QSAnim::IsFinite(Bone.RefTransform))
        {
            return Field + ".RefTransform: not finite";
        }
    }
    return FString();
}

QS_ANIM_VALIDATED_DOCUMENT(USkeleton)
