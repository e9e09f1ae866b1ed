#pragma once
// Removes the actors of a reference from play for good: each but a character is hidden and stops colliding, and a
// placed actor's path is recorded with the world state as removed, which the save keeps. Leaves through "Out".
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeRemoveActor : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeRemoveActor, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
};
