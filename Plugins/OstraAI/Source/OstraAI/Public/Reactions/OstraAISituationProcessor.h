#pragma once
// The watcher of one situation: it keeps the agents that registered reactions for it and signals the situation to
// them. How a processor detects its situation is its kind's; the reaction attempt is shared. Game thread only.
#include "Framework/TimerManager.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <memory>
#include <vector>

class UOstraAIBoard;
class UOstraAIReactionsController;
class UOstraAIStub;
struct FOstraAIHandledSituations;
struct FOstraAIRunningReactionContext;
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAIEvent;
struct FOstraAIService_LogicTree;
struct FOstraAISimpleFloatRange;

// What an agent registered with a processor: its logic-tree service and its entries, highest priority first.
struct FOstraAIRegisteredReaction
{
    TWeakObjectPtr<UOstraAIStub> Stub;
    FOstraAIService_LogicTree* Owner = nullptr;
    std::vector<const FOstraAIHandledSituations*> HandledSituations;
};

// A raised situation on its way to a reaction attempt.
struct FExecuteReactionParams
{
    // The agent that caused it (may be none); its location is the fallback origin.
    TWeakObjectPtr<UOstraAIStub> Instigator;
    // A second agent involved, the target of an ability (may be none).
    TWeakObjectPtr<UOstraAIStub> Target;
    // The event being processed, when the situation came with one; not kept beyond the attempt.
    const FOstraAIEvent* Event = nullptr;
    // The situation as the caller signalled it (may differ from the processor's).
    FGameplayTag SignalSituation;
    // A reaction parameter record that replaces the configured reaction; empty for none.
    FInstancedStruct OverrideReaction;
    bool bResumed = false;
    // Every condition is skipped, and so are their start notifications.
    bool bIgnoreParams = false;
};

class UOstraAISituationProcessor : public UObject
{
    QS_CLASS(UOstraAISituationProcessor, UObject)
public:
    // Once after the controller made it; once when the controller shuts down.
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    virtual void Tick(float DeltaSeconds) {}
    // Every AI event the reactions controller dispatches; nothing here.
    virtual void OnEvent(const FOstraAIEvent& Event) {}
    // The situation happened, caused by Instigator: every registered agent tries to react (nothing for none).
    virtual void Execute(UOstraAIStub* Instigator);
    // The situation happened to the agent: a registered agent tries to react with a copy of its entries; nothing for
    // an agent that registered none.
    virtual void ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                                const FInstancedStruct& OverrideReaction, bool bIgnoreConditions);
    // The same with every condition skipped.
    void ForceExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                             const FInstancedStruct& OverrideReaction);
    // The reaction attempt over the agent's entries, highest priority first; true when a reaction was chosen.
    // Nothing starts while reactions are suppressed, the agent's logic tree is suspended, the agent has no pawn or
    // the situation is blocked for it. Per entry: a running reaction is replaced only from a higher priority;
    // resting entries and failing conditions (the processor's, then the entry's) are skipped; the running entry
    // signalled again is renewed in place; else the override, a random alternative by chance, or the entry's own
    // reaction is chosen and started as the runner's task of its name (or the entry's logic-tree node). A chosen
    // reaction without a task counts as chosen and starts nothing.
    virtual bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                          const FExecuteReactionParams& Params);
    // The running reaction this processor started is being replaced by another's; nothing here.
    virtual void OnReactionInterrupted(const FOstraAIRunningReactionContext& Running) {}
    virtual void OnPlayerStubInitialized(UOstraAIStub* Stub) {}
    // The designer's events after Initialize and after each OnEvent (a content class of the processor fills them);
    // empty here, the answer of every processor without one.
    virtual void BP_OnInitialize() {}
    virtual void BP_OnEvent(const FOstraAIEvent& Event) {}
    // An agent registered its first entry with this processor, and left it; nothing here.
    virtual void OnStubRegistered(UOstraAIStub* Stub) {}
    virtual void OnStubUnregistered(UOstraAIStub* Stub) {}
    // Every precondition passes with no owner, entry, instigator or target (an empty list passes).
    bool ArePreConditionsMet() const;
    // Enters the entry for the service's agent, keeping the entries by priority, highest first. One per priority:
    // a later entry of a priority already held is ignored, without OnStubRegistered. Without an agent nothing is
    // entered.
    void RegisterReaction(FOstraAIService_LogicTree& Service, const FOstraAIHandledSituations& Entry);
    // Forgets the agent's entry for that record, and the agent once it has none.
    void UnregisterReaction(const UOstraAIStub* Stub, const FOstraAIHandledSituations& Entry);
    // Forgets the agent's whole registration, then OnStubUnregistered; nothing for an agent not registered.
    void UnregisterStub(const UOstraAIStub* Stub);

    // The end of a reaction's coroutine: nothing unless the board still runs the reaction of that coroutine; then the
    // entry's cooldown, the actions stopped, the running set left and the reaction slot emptied.
    static void OnReactionFinished(UOstraAISituationProcessor* Processor, const FOstraAILogicTree_ExecutionContext* Execution, UOstraAIBoard* Board,
                                   UOstraAIStub* Stub);
    // Min + (Rand() & 0x7FFF) / 32767 * (Max - Min): both ends can come out.
    static float GetRandomInInterval(const FOstraAISimpleFloatRange& Range);

    // --- shared by the kinds that look periodically ---
    // Starts the looping check (first one period from now) on the controller's world; nothing without one.
    void StartPeriodicCheck(float Period);
    void StopPeriodicCheck();
    // What the timer calls; nothing here.
    virtual void OnPeriodicCheck() {}
    // 0.25 s plus up to 0.1 s, drawn once per processor, so that checks of one kind spread over frames.
    static float DrawSpreadPeriod(float Base);
    // The entry passes for the two agents: no reaction, no activation distance (at most 0.0001), or within it.
    static bool PassesActivationDistance(const FOstraAIHandledSituations& Entry, const UOstraAIStub& Stub, const UOstraAIStub& Instigator);
    // The registered agent tries its entries with only the instigator set; false when it is not registered.
    bool TryReactTo(const UOstraAIStub* Stub, UOstraAIStub* Instigator);
    // Every candidate tries once, from a random start index onwards and round.
    void ReactInRotation(const std::vector<FOstraAIRegisteredReaction>& Candidates, UOstraAIStub* Instigator);
    // The AI world service that made the controller; null outside one.
    class UOstraAISubsystem* GetAI() const;

    // FOstraAIReactionCondition kinds.
    std::vector<FInstancedStruct> PreConditions;
    std::vector<FInstancedStruct> Conditions;
    UOstraAIReactionsController* Controller = nullptr;
    // The situation this processor watches.
    FGameplayTag Situation;
    // By agent; the controller drops an agent's record when the agent deinitialises.
    std::map<const UOstraAIStub*, FOstraAIRegisteredReaction> RegisteredReactions;
    FTimerHandle CheckTimer;
    float CheckPeriod = 0.0f;
};
