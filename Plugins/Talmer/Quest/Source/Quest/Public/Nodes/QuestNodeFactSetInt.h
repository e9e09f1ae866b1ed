#pragma once
// Sets a fact and leaves through "Out"; without a tag or a facts database it reports "Fact's tag is invalid.".
#include "QuestNode.h"
#include "FactsDBTypes.h"

class UQuestNodeFactSetInt : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeFactSetInt, UQuestNodeActionBase)
public:
    UQuestNodeFactSetInt();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FFactRequest Fact;
    int32 NewValue = 0;
};
