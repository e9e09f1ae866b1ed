#pragma once
// Lets the characters of a reference be wounded or not; turning wounds off also heals the wounds they have. Leaves
// through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeToggleWounds : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeToggleWounds, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
    bool bEnableWounds = false;
};
