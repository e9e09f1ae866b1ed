#pragma once
// Returns the NPCs of the references to their own faction ("Out" first).
#include "QuestNode.h"

#include <vector>

class UActorReferenceType;

class UQuestNodeResetFaction : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeResetFaction, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<UActorReferenceType*> References;
};
