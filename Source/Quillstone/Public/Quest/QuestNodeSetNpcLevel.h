#pragma once
// Gives the NPCs of PawnRef a level ("Out" first, whatever the input): their AI stubs keep it, with both level
// overrides of their agents, and spawned NPCs apply their statistics at it again.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UActorStub;

class UQuestNodeSetNpcLevel : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetNpcLevel, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference PawnRef;
    // 0 to 255; 0 gives the stubs their definitions' level back. Kept in each stub's record (saved with it).
    int32 Level = 0;

    // Gives the stub's agent the level and both its level overrides; nothing for a stub that is no agent.
    static void ApplyLevelToAgent(UActorStub* Stub, uint8 NewLevel);
};
