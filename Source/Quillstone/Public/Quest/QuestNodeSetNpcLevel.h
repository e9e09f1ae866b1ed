#pragma once
// Gives the NPCs of PawnRef a level ("Out" first, whatever the input): their AI stubs keep it, with both level
// overrides of their agents, and spawned NPCs apply their statistics at it again.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeSetNpcLevel : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetNpcLevel, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference PawnRef;
    // 0 to 255; 0 gives the stubs their definitions' level back.
    int32 Level = 0;
};
