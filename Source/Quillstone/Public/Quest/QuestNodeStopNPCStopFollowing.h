#pragma once
// Lets the followers of NPCReference go (present ones and those that spawn later); "Out" on the next tick.
#include "Framework/TimerManager.h"
#include "QuestNodeIntermediateBases.h"

class UQuestNodeStopNPCStopFollowing : public UQuestNodeNPCBase
{
    QS_CLASS(UQuestNodeStopNPCStopFollowing, UQuestNodeNPCBase)
public:
    static constexpr int32 WakeNextTick = -1;

    UQuestNodeStopNPCStopFollowing();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: "Out", finishing.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;
    void OnTargetResolved(AActor*) override {}
    void OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) override;
    void OnNPCLost(int32 StubId) override;
    void ApplyToNPC(int32 StubId, UOstraAIStub* Stub) override;

    FTimerHandle NextTickTimer;
};
