#pragma once
// Stops the spline walk of the NPCs of NPCReference. With an NPC stopped within the activation: "Out" and
// "Character Stopped" together; else "Out" (staying) and "Character Stopped" once one is found and stopped.
#include "QuestNodeIntermediateBases.h"

class UQuestNodeNPCStopMovingAlongSpline : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeNPCStopMovingAlongSpline, UQuestNodeNPCBase)
public:
    static constexpr int32 WakeStopped = -1;

    UQuestNodeNPCStopMovingAlongSpline();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;
    void OnTargetResolved(AActor*) override {}
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;

    // The activation is finding the NPCs present ("applying"), and an NPC was stopped ("stopped").
    bool bApplying = false;
    bool bStopped = false;
};
