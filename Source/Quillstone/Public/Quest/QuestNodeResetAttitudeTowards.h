#pragma once
// Removes the attitudes set from every NPC of side A towards every NPC of side B ("Out" first).
#include "QuestNode.h"

#include <vector>

class UActorReferenceType;

class UQuestNodeResetAttitudeTowards : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeResetAttitudeTowards, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<UActorReferenceType*> SideAReferences;
    std::vector<UActorReferenceType*> SideBReferences;
};
