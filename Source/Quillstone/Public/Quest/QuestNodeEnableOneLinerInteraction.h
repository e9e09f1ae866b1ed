#pragma once
// Records with the world state whether the NPCs of ActorReference may speak their one-liners ("Out" first).
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeEnableOneLinerInteraction : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEnableOneLinerInteraction, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference ActorReference;
    bool bEnableOneLinerInteraction = true;
};
