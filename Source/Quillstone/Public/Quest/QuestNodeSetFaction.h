#pragma once
// Puts the NPCs of the references into Faction ("Out" first).
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UActorReferenceType;

class UQuestNodeSetFaction : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetFaction, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<UActorReferenceType*> References;
    FGameplayTag Faction;
};
