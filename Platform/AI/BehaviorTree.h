#pragma once
// A behaviour-tree asset: its root composite and the blackboard its nodes' keys are resolved against. The nodes are
// shared by every tree component that runs the asset; what a run keeps per node lives in the component.
//
// Content: {"Class": "BehaviorTree", "BlackboardAsset": "/Game/AI/BB_X", "RootNode": {"Class": "BTComposite_Selector",
// "Children": [...]}}. InitializeTree places every node once (after loading, or on the first run of a tree built
// in code).
#include "Object/Object.h"

#include <vector>

class UBlackboardData;
class UBTCompositeNode;
class UBTNode;

class UBehaviorTree : public UObject
{
    QS_CLASS(UBehaviorTree, UObject)
public:
    UBlackboardData* BlackboardAsset = nullptr;
    UBTCompositeNode* RootNode = nullptr;

    // Places the nodes (parents, child and execution indices) and resolves their key selectors; again only after
    // the nodes changed (a tree built in code). A node met twice is refused with a log line and left out.
    void InitializeTree();
    bool IsInitialized() const { return bInitialized; }
    // Every node, decorators and services among them, in depth-first order; empty before InitializeTree.
    const std::vector<UBTNode*>& GetAllNodes() const { return AllNodes; }

    // The most decorators and services a tree's document may hold together: a run lists every one that may watch
    // its branch, earlier siblings' guards among them, in 16 bits (trees nested through subtree tasks share them).
    static constexpr int32 MaxAuxiliaryNodes = 4096;
    // The decorators and services reached from the root, each counted once.
    int32 CountAuxiliaryNodes() const;

    void PostLoad() override;

private:
    std::vector<UBTNode*> AllNodes;
    bool bInitialized = false;
};
