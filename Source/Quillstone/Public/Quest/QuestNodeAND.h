#pragma once
// Joins its numbered inputs ("0", "1", ...; at most 32): fires "Out" once every input has arrived, then starts its
// next cycle with no input. With bOneInvocation it fires only once per instantiation of its sketch, across saves.
// The join lives in the quest helper under the node's key.
#include "QuestNode.h"

class UQuestNodeAND : public UQuestNode
{
    QS_CLASS(UQuestNodeAND, UQuestNode)
public:
    UQuestNodeAND();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Forgets the join: a fired AND starts its next cycle with an empty mask.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;

    bool bOneInvocation = true;
};
