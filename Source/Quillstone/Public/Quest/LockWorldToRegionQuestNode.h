#pragma once
// The quest node that locks the world to one region (by its tag); fires "Out".
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class ULockWorldToRegionQuestNode : public UQuestNode
{
    QS_CLASS(ULockWorldToRegionQuestNode, UQuestNode)
public:
    ULockWorldToRegionQuestNode();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag Region;
};
