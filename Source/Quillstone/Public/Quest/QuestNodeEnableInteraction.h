#pragma once
// Switches the interaction of the actors of ActorRef on (interactable) or off (disabled) ("Out" first).
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeEnableInteraction : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEnableInteraction, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference ActorRef;
    bool bEnable = false;
};
