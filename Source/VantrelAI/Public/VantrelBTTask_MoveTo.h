#pragma once
// The behaviour-tree move node whose move finds its path asynchronously (UVantrelAITask_AsyncMoveTo), named for the
// path finder's statistics after the tree and the node that asked; with bUseAsyncPathfinding off it is the engine's.
#include "AI/BTTask_MoveTo.h"

class UBehaviorTree;

class UVantrelBTTask_MoveTo : public UBTTask_MoveTo
{
    QS_CLASS(UVantrelBTTask_MoveTo, UBTTask_MoveTo)
public:
    UVantrelBTTask_MoveTo();

    bool bUseAsyncPathfinding = true;

    // "BehaviorTree\Tree\Node": the tree asset's name with its instance number ("BT_Guard_2"), "UnknownTree" for
    // none.
    static FName MakeRequesterName(const UBehaviorTree* Tree, const FString& NodeName);

protected:
    UAITask_MoveTo* PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest) override;
};
