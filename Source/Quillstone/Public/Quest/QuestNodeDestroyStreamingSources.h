#pragma once
// The quest node that removes the streaming source near its target's place, or every quest streaming source when it
// names no target; fires "Out".
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeDestroyStreamingSources : public UQuestNode
{
    QS_CLASS(UQuestNodeDestroyStreamingSources, UQuestNode)
public:
    UQuestNodeDestroyStreamingSources();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference TargetRef;
};
