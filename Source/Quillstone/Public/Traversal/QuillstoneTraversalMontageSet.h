#pragma once
// Traversal montages chosen by condition: each entry is a traversal condition with its montage, whether it starts a
// traversal (primary) and extra data (collision tests, warp targets placed relative to the ledge). Montage metadata
// carries extra data of the same kinds for every entry that plays the montage.
#include "Animation/AnimMontage.h"
#include "Content/DataAsset.h"
#include "Object/InstancedStruct.h"
#include "Traversal/QuillstoneTraversalConditionSet.h"

#include <vector>

struct FQuillstoneTraversalMontage : FQuillstoneTraversalCondition
{
    QS_DERIVED_STRUCT(FQuillstoneTraversalMontage, FQuillstoneTraversalCondition)
    UAnimMontage* Montage = nullptr;
    bool bPrimary = false;
    std::vector<FInstancedStruct> ExtraData;
};

class UQuillstoneTraversalMontageSet : public UDataAsset
{
    QS_CLASS(UQuillstoneTraversalMontageSet, UDataAsset)
public:
    std::vector<FQuillstoneTraversalMontage> Montages;
};

// A motion-warping target placed in the ledge frame of the traversal's result.
struct FQuillstoneTraversalExtraData_WarpTargetTransform
{
    QS_STRUCT(FQuillstoneTraversalExtraData_WarpTargetTransform)
    FName WarpTargetName;
    FTransform LedgeRelativeTransform;
    bool bUseTestDirectionAsForwardAxis = false;
    bool bWalkableFloor = false;
};

class UQuillstoneTraversalAnimMetaData : public UAnimMetaData
{
    QS_CLASS(UQuillstoneTraversalAnimMetaData, UAnimMetaData)
public:
    std::vector<FInstancedStruct> ExtraData;
};
