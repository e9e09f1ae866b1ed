#pragma once
// Fires the output named by the fact's value ("3", "-3") when Values lists it, else "Default"; a missing facts
// database or fact tag reports "Fact's tag is invalid." and fires "Default". The outputs follow Values, in order,
// then "Default".
#include "FactsDBTypes.h"
#include "QuestNode.h"

#include <vector>

class UQuestNodeMultiFactIntBranch : public UQuestNode
{
    QS_CLASS(UQuestNodeMultiFactIntBranch, UQuestNode)
public:
    UQuestNodeMultiFactIntBranch();
    void PostLoad() override;
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Outputs become one per entry of Values and "Default".
    void RefreshOutputs();

    FFactRequest Fact;
    std::vector<int32> Values;
};
