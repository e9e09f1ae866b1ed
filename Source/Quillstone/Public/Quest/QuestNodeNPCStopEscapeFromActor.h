#pragma once
// Ends the escape of the NPCs of NPCReference: "Out" at once; each NPC present or spawning later stops fleeing
// and the start-escape node that sent it fires "Finished".
#include "QuestNodeIntermediateBases.h"

class UQuestNodeNPCStopEscapeFromActor : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCStopEscapeFromActor, UQuestNodeNPCBase)
public:
    UQuestNodeNPCStopEscapeFromActor();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnTargetResolved(AActor*) override {}
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;
};
