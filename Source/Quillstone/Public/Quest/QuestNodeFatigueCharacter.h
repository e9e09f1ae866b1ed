#pragma once
// Applies the quest settings' full-fatigue effect to every character of a reference. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeFatigueCharacter : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeFatigueCharacter, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
};
