#pragma once
// Sets how two factions stand towards each other ("Out" first).
#include "OstraAIStub.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeSetFactionRelationship : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetFactionRelationship, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag FactionA;
    FGameplayTag FactionB;
    EOstraAIAttitude AttitudeToSet = EOstraAIAttitude::NotSet;
};
