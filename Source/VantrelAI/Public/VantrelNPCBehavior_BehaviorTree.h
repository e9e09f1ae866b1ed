#pragma once
// A behaviour that runs a behaviour tree: it injects the tree into the "AI.Behavior.NPCBehavior" dynamic subtree of
// the controller's running tree and names itself under "NPCBehaviorObject" on the controller's blackboard. The
// controller's main tree decides what the NPC does: without a dynamic-subtree node of that tag it has no effect.
// A controller whose brain is no behaviour tree gets no subtree, but the key is set when it has a blackboard.
#include "VantrelNPCBehavior.h"

class UBehaviorTree;

class UVantrelNPCBehavior_BehaviorTree : public UVantrelNPCBehavior
{
    QS_CLASS(UVantrelNPCBehavior_BehaviorTree, UVantrelNPCBehavior)
public:
    static const FName BehaviorObjectKey;

    void Start(const FVantrelNPCBehaviorContext& Context) override;
    // Both empty the subtree slot and the key.
    void Finish(const FVantrelNPCBehaviorContext& Context) override;
    void Abort(const FVantrelNPCBehaviorContext& Context) override;

    // The tree injected while the behaviour runs (set in data; none empties the slot).
    UBehaviorTree* BehaviorTree = nullptr;

private:
    void Inject(const FVantrelNPCBehaviorContext& Context, UBehaviorTree* Tree, UObject* BehaviorObject) const;
};
