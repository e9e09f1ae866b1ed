#pragma once
// A way point is passed, not used: the stub is asked for its next way point and the current object is cleared.
// Succeeds when the stub took the request; fails without a controller, a stub component or a taken request.
#include "AI/BTNode.h"

class UBTTask_BaseUseWayPoint : public UBTTaskNode
{
    QS_CLASS(UBTTask_BaseUseWayPoint, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};
