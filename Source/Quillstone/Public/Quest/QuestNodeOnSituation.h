#pragma once
// Waits for situations of one NPC: "In" fires "Out" and keeps waiting, each situation of WaitForSituations the NPC
// reacts to fires "OnSituation" (still waiting), "Stop" fires "Stopped" and ends it. Outputs fire in Normal mode.
#include "Actors/ActorReference.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraAIStub;

class UQuestNodeOnSituation : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeOnSituation, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeSituation = -1;

    UQuestNodeOnSituation();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: "OnSituation", staying.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference NPCReference;
    FGameplayTagContainer WaitForSituations;
};

// Listens, from its start to its stop, to the reactions the AI starts and wakes the node for each one of the NPC's
// to a situation it waits for (a situation under one of the listed tags counts).
class UQuestNodeOnSituation_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeOnSituation_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnSituation(const FGameplayTag& Situation, UOstraAIStub* Stub);

    FGameplayTagContainer WaitForSituations;
    // The NPC's stub ids, resolved at the start (also those not spawned).
    std::vector<uint32> WatchedStubIds;

private:
    TWeakObjectPtr<UObject> AI;
    FDelegateHandle ListenerHandle;
};
