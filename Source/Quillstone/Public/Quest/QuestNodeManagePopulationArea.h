#pragma once
// The quest node that lets population areas spawn their people or stops them, through the world state (kept across
// saves); fires "Out". An empty entry is reported.
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <vector>

class AActor;

class UQuestNodeManagePopulationArea : public UQuestNode
{
    QS_CLASS(UQuestNodeManagePopulationArea, UQuestNode)
public:
    UQuestNodeManagePopulationArea();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<TSoftObjectPtr<AActor>> PopulationAreas;
    bool bEnable = false;
};
