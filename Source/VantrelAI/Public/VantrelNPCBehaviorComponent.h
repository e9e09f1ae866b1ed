#pragma once
// The runner of NPC behaviours on an NPC's AI controller: at most one behaviour runs; a request aborts it and
// starts the requested one (priorities are kept, not compared), and the behaviour event "AI.NPCBehavior.Event.Done"
// ends it. Game thread only.
//
//   none ── RequestBehavior ──► running ── OnBehaviorEvent(Done) ──► none
//              ▲                   │
//              └── RequestBehavior: Abort (and Deinitialize a copy), then the new one starts
#include "Framework/ActorComponent.h"
#include "VantrelNPCBehavior.h"

#include <functional>

// Told the behaviour that starts (the copy when it is instanced), before its Start.
using FOnNPCBehaviorStarted = std::function<void(UVantrelNPCBehavior*)>;

struct FVantrelNPCBehaviorRequest
{
    TWeakObjectPtr<UObject> Source;
    TWeakObjectPtr<AAIController> AIController;
    // The behaviour asset; none ends the running one and starts nothing.
    UVantrelNPCBehavior* Behavior = nullptr;
    // Kept with the running behaviour; a population area sends -1.
    int16 Priority = -1;
    FOnNPCBehaviorStarted OnStarted;
};

class UVantrelNPCBehaviorComponent : public UActorComponent
{
    QS_CLASS(UVantrelNPCBehaviorComponent, UActorComponent)
public:
    // Replaces whatever runs by the requested behaviour.
    void RequestBehavior(FVantrelNPCBehaviorRequest Request);
    // Starts PendingBehavior with the context of the last request.
    void StartBehavior();
    // Hands the event to the running behaviour; "AI.NPCBehavior.Event.Done" itself (not a child tag) ends it. Nothing
    // without a running behaviour.
    void OnBehaviorEvent(const FGameplayTag& EventTag);

    UVantrelNPCBehavior* GetCurrentBehavior() const { return CurrentBehavior.Get(); }
    bool IsBehaviorRunning() const { return bBehaviorRunning; }
    int16 GetCurrentPriority() const { return CurrentPriority; }
    const FVantrelNPCBehaviorContext& GetBehaviorContext() const { return BehaviorContext; }

    // The running behaviour (a copy owned by this component when instanced); none. Weak: a shared asset may go.
    TWeakObjectPtr<UVantrelNPCBehavior> CurrentBehavior;

private:
    // Deinitialises and lets go a copy, then forgets the running behaviour.
    void EndCurrent();

    int16 CurrentPriority = -1;
    bool bBehaviorRunning = false;
    FVantrelNPCBehaviorContext BehaviorContext;
    // The behaviour and priority of the last request.
    TWeakObjectPtr<UVantrelNPCBehavior> PendingBehavior;
    int16 PendingPriority = -1;
    FOnNPCBehaviorStarted OnBehaviorStarted;
};
