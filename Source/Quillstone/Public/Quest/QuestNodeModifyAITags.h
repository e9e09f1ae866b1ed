#pragma once
// Adds or removes AI tags on the agents of the references ("Out" first).
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UActorReferenceType;

QS_ENUM(EModifyAITagsOperation, uint8, Add = 0, Remove = 1)

class UQuestNodeModifyAITags : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeModifyAITags, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EModifyAITagsOperation Operation = EModifyAITagsOperation::Add;
    FGameplayTagContainer Tags;
    std::vector<UActorReferenceType*> References;
};
