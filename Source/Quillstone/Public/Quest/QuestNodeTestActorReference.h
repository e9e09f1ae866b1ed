#pragma once
// A designer's check that a reference resolves: leaves through "Out", then resolves it as actors and as AI stubs and
// does nothing with them.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeTestActorReference : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeTestActorReference, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
};
