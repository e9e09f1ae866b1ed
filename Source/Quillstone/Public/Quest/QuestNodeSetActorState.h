#pragma once
// Applies actor states to the stubs and the actors of ActorRef ("Out" first): pawn states to stubs and pawns,
// static-actor states to placed actors and their persistent records.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

#include <vector>

class UActorState;

class UQuestNodeSetActorState : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetActorState, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference ActorRef;
    // In order; empty entries are skipped.
    std::vector<UActorState*> StateToApply;
};
