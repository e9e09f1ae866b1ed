#pragma once
// Passes "In" on to "Out" (staying active) while open; "Close" and "Open" switch it. Open by default; a closed
// gate is listed in the quest helper and stays closed across saves; a restoring activation (after a load) leaves
// that saved state as it is. The gate never finishes.
#include "QuestNode.h"

class UQuestNodeGate : public UQuestNode
{
    QS_CLASS(UQuestNodeGate, UQuestNode)
public:
    UQuestNodeGate();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
