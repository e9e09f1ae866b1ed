#pragma once
// Puts the entries of a community definition into the world through its activators: "Out" and "Success" at once
// and, when "All Spawned" is connected, "All Spawned" once every NPC the activation made has its pawn (in the same
// activation when all are there already; at least a tick later after a teleporting activation).
#include "Core/InlineArray.h"
#include "Core/Name.h"
#include "Framework/TimerManager.h"
#include "QuestNodeIntermediateBases.h"

#include <memory>
#include <vector>

class FCommunityTableSource;
class FStubSpawnWatcher;
class UCommunityBaseActivator;

class UQuestNodeSpawnManager : public UQuestNodeSpawnBase
{
    QS_CLASS(UQuestNodeSpawnManager, UQuestNodeSpawnBase)
public:
    static constexpr int32 WakeAllSpawned = -1;
    // The result that finishes the node without firing.
    static constexpr int32 FinishWithoutOutput = 2147483647;

    UQuestNodeSpawnManager();
    ~UQuestNodeSpawnManager() override;
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: "All Spawned", finishing.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // Applied in order; empty entries are skipped.
    std::vector<UCommunityBaseActivator*> Activators;
    // The node's community as the community system keeps it (the definition table); made at the first activation.
    std::unique_ptr<FCommunityTableSource> CommunitySource;
};

// One activation's wait for the NPCs it made:
//
//   Start -> (nothing to wait for) done | waiting for pawns and/or the next tick -> both over -> wakes -1
class UQuestNodeSpawnManager_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeSpawnManager_Controller, UQuestNodeController)
public:
    UQuestNodeSpawnManager_Controller();
    ~UQuestNodeSpawnManager_Controller() override;
    void Start(FQuestRunContext& Context) override;
    // Drops the waiter and the timer; the node is not woken.
    void Stop(FQuestRunContext& Context) override;

    // The stubs the activation made that have no pawn yet; null while there are none.
    std::unique_ptr<FStubSpawnWatcher> StubSpawnWaiter;
    FTimerHandle NextTickTimer;
    bool bSuccessConnected = false;
    bool bAllSpawnedConnected = false;
    // What the activation fires.
    TInlineArray<FName, 3> OutputNames;
    bool bSpawnPending = false;

private:
    void OnNextTick();
    // Wakes the node once neither the waiter nor the timer is pending.
    void WakeWhenDone();
};
