#pragma once
// Counts one completion of the encounter whose sketch runs this node (the encounter service started the sketch with
// the encounter as its owner). Input "Complete", no outputs: the node finishes without firing. Without an encounter
// service it reports the failure and stays active.
#include "QuestNode.h"

class UQuestNodeMarkEncounterComplete : public UQuestNode
{
    QS_CLASS(UQuestNodeMarkEncounterComplete, UQuestNode)
public:
    UQuestNodeMarkEncounterComplete();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
