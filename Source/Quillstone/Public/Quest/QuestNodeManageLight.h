#pragma once
// The quest node that shows or hides light actors through the world state, which remembers the choice for lights
// that are not loaded; fires "Out".
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <vector>

class AActor;

class UQuestNodeManageLight : public UQuestNode
{
    QS_CLASS(UQuestNodeManageLight, UQuestNode)
public:
    UQuestNodeManageLight();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<TSoftObjectPtr<AActor>> Lights;
    bool bShow = true;
};
