#pragma once
// A subtree node stands for the children of the alias it links to by name, so one authored subtree serves in several
// places: its child queries read the alias registered under that name in the logic-tree service.
#include "LogicTree/OstraAILogicNode.h"
#include "Object/PropertyBag.h"

// Parameters handed to a referenced container, and which of them the referrer overrides.
struct FOstraAIParamContainerReference
{
    QS_STRUCT(FOstraAIParamContainerReference)

    virtual ~FOstraAIParamContainerReference() = default;
    FInstancedPropertyBag Parameters;
    std::vector<FGuid> PropertyOverrides;
};

struct FOstraAINodeReference : FOstraAIParamContainerReference
{
    QS_DERIVED_STRUCT(FOstraAINodeReference, FOstraAIParamContainerReference)

    // Linked exactly when an alias is named.
    virtual bool IsValid() const { return !LinkedAlias.IsNone(); }
    virtual FString GetLabel() const { return LinkedAlias.ToString(); }

    FOstraAINodeHandle LinkedContainer;
    FName LinkedAlias;
};

struct FOstraAILogicNode_Subtree : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Subtree, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Data of version 0 or older named the alias in Alias; it moves into the reference when that names none.
    void FixUpForVersion(int32 AssetVersion) override;
    FColor GetBackgroundColor() const override { return FColor{255, 0, 0, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.AI"); }
    FString GetLabel() const override { return NodeReference.LinkedAlias.IsNone() ? FString("Subtree") : "Subtree: " + NodeReference.LinkedAlias.ToString(); }
    FName GetAliasName() const override { return NodeReference.LinkedAlias; }
    bool ListsOwnChildren() const override { return false; }
    bool CanEnterAliasedBranch(const FOstraAILogicTree_ExecutionContext* Context) const override { return true; }

    FOstraAINodeReference NodeReference;
    // Older data; moved into NodeReference by the upgrade.
    FName Alias;
};
