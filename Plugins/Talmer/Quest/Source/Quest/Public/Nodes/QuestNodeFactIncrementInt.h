#pragma once
// Adds to a fact (a missing one counts as 0) and leaves through "Out".
#include "QuestNode.h"
#include "FactsDBTypes.h"

class UQuestNodeFactIncrementInt : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeFactIncrementInt, UQuestNodeActionBase)
public:
    UQuestNodeFactIncrementInt();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FFactRequest Fact;
    int32 IncrementValue = 1;
};
