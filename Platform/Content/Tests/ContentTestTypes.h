#pragma once
// Small reflected types that the content fixture documents are made of.
#include "Content/Curves.h"
#include "Content/DataAsset.h"
#include "Content/DataTable.h"
#include "Object/InstancedStruct.h"

struct FTestReward : FTableRowBase
{
    QS_DERIVED_STRUCT(FTestReward, FTableRowBase)
    int32 XP = 0;
    FRuntimeFloatCurve Multiplier;
};

struct FTestOtherRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FTestOtherRow, FTableRowBase)
    int32 Other = 0;
};

struct FTestNode
{
    QS_STRUCT(FTestNode)
    virtual ~FTestNode() = default;
    virtual int32 GetKind() const { return 1; }
    int32 Weight = 1;
};

struct FTestLabelNode : FTestNode
{
    QS_DERIVED_STRUCT(FTestLabelNode, FTestNode)
    int32 GetKind() const override { return 2; }
    FString Label;
};

class UTestDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UTestDataAsset, UPrimaryDataAsset)
public:
    int32 Power = 1;
    FName ItemID;
    FText Title;
    TSoftObjectPtr<UTestDataAsset> Next;
    UTestDataAsset* HardRef = nullptr;
    // Inline parts, and a weak reference to another object (a sibling part, say).
    std::vector<UTestDataAsset*> Parts;
    TWeakObjectPtr<UTestDataAsset> Peer;
    FDataTableRowHandle Reward;
    std::vector<FInstancedStruct> Nodes;
    TSoftClassPtr<UObject> SoftClass;
    float Scale = 1.0f;
    FVector Offset;
    int32 PostLoadCount = 0;

    void PostLoad() override { ++PostLoadCount; }
    // Items name themselves by ItemID; other test assets keep the default identity.
    FPrimaryAssetId GetPrimaryAssetId() const override
    {
        return ItemID.IsNone() ? UPrimaryDataAsset::GetPrimaryAssetId() : FPrimaryAssetId("QS_TestItem", ItemID);
    }
};

// Stands for a native class that content classes derive from.
class UTestModeBase : public UObject
{
    QS_CLASS(UTestModeBase, UObject)
public:
    UTestModeBase();
    int32 MaxPlayers = 1;
    // Made by the constructor: every instance has its own.
    UTestDataAsset* Part = nullptr;
    FString Title = "native";
    UTestDataAsset* Settings = nullptr;
};
