#pragma once
// Forgets every relationship set for Faction ("Out" first).
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeResetFactionRelationships : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeResetFactionRelationships, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag Faction;
};
