#pragma once
// Switches the randomized chatter of the cinematic characters of ActorRef ("Out" first).
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeEnableRandomizedChatter : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEnableRandomizedChatter, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference ActorRef;
    bool bEnable = false;
};
