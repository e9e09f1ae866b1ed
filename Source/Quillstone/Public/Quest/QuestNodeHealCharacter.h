#pragma once
// Heals every character of a reference fully, through the quest settings' full-heal effect. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeHealCharacter : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeHealCharacter, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
};
