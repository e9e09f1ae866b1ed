#pragma once
// Makes the community system's new target object the NPC's current one: copies "TargetCommunityObject" into
// "CurrentCommunityObject" (an empty target included) and succeeds. The action-point task goes on only while the
// two are the same object.
#include "AI/BTNode.h"

class UBTTask_Community_OnTargetChanged : public UBTTaskNode
{
    QS_CLASS(UBTTask_Community_OnTargetChanged, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};
