#pragma once
// The bone hierarchy that meshes and animations share, and the slot groups montages play in.
//
//   {"Class": "Skeleton", "Bones": [{"Name": "root", "ParentIndex": -1}, {"Name": "pelvis", "ParentIndex": 0,
//    "RefTransform": {"Location": [0, 0, 90]}}], "SlotGroups": [{"GroupName": "DefaultGroup", "SlotNames": ["DefaultSlot"]}]}
//
// A bone's parent comes before it (the first bone is the root, parent -1); a document that breaks this, or
// repeats a bone name, is refused on load naming the field.
#include "Object/Object.h"
#include "Core/Math.h"

struct FBoneNode
{
    QS_STRUCT(FBoneNode)
    FName Name;
    // Index of the parent bone, before this one; -1 for the root.
    int32 ParentIndex = INDEX_NONE;
    // The reference pose's transform relative to the parent bone.
    FTransform RefTransform;
};

struct FAnimSlotGroup
{
    QS_STRUCT(FAnimSlotGroup)
    FName GroupName;
    std::vector<FName> SlotNames;
};

class USkeleton : public UObject
{
    QS_CLASS(USkeleton, UObject)
public:
    static const FName DefaultSlotGroupName; // "DefaultGroup"

    std::vector<FBoneNode> Bones;
    std::vector<FAnimSlotGroup> SlotGroups;

    int32 GetNumBones() const { return int32(Bones.size()); }
    // INDEX_NONE when absent.
    int32 GetBoneIndex(FName BoneName) const;
    // NAME_None out of range.
    FName GetBoneName(int32 BoneIndex) const;
    // INDEX_NONE for the root and out of range.
    int32 GetParentIndex(int32 BoneIndex) const;
    // The group that lists the slot; DefaultGroup for a slot no group lists.
    FName GetSlotGroupName(FName SlotName) const;
    // The reference pose in component space, one per bone.
    std::vector<FTransform> GetRefComponentSpaceTransforms() const;

    // The document's problem ("Bones[2].ParentIndex: ..."), empty when it is sound.
    FString Validate() const;
};
