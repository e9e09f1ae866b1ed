#pragma once
// The watcher of one situation: it keeps the agents that registered reactions for it and signals the situation to
// them. How a processor detects its situation and picks a reaction is its kind's; this base gives the neutral
// answers until the situation processors exist. Game thread only.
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
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAIService_LogicTree;
struct FOstraAISimpleFloatRange;

// What an agent registered with a processor: its logic-tree service and its entries, highest priority first.
struct FOstraAIRegisteredReaction
{
    TWeakObjectPtr<UOstraAIStub> Stub;
    FOstraAIService_LogicTree* Owner = nullptr;
    std::vector<const FOstraAIHandledSituations*> HandledSituations;
};

// The raised situation as the signal-for-stub operation receives it.
struct FOstraAISituationContext
{
    TWeakObjectPtr<UOstraAIStub> Instigator;
};

class UOstraAISituationProcessor : public UObject
{
    QS_CLASS(UOstraAISituationProcessor, UObject)
public:
    // Once after the controller made it; once when the controller shuts down.
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    virtual void Tick(float DeltaSeconds) {}
    // Signals the situation to the agent, which may start or override its reaction; nothing until the situation
    // processors exist.
    virtual void ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                                const FInstancedStruct& OverrideReaction, bool bIgnoreConditions)
    {
    }
    // Tries the agent's entries for the situation; true when a reaction was signalled. False until the situation
    // processors exist.
    virtual bool ExecuteForStubWithSituations(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                                              const FOstraAISituationContext& Situation)
    {
        return false;
    }
    // Every precondition passes with no owner, entry, instigator or target (an empty list passes).
    bool ArePreConditionsMet() const;
    // Enters the entry for the service's agent, keeping the entries by priority, highest first (one per priority:
    // a later entry of the same priority replaces the earlier). Without an agent nothing is entered.
    void RegisterReaction(FOstraAIService_LogicTree& Service, const FOstraAIHandledSituations& Entry);
    // Forgets the agent's entry for that record, and the agent once it has none.
    void UnregisterReaction(const UOstraAIStub* Stub, const FOstraAIHandledSituations& Entry);

    // The end of a reaction's coroutine: nothing unless the board still runs the reaction of that coroutine; then the
    // entry's cooldown, the actions stopped, the running set left and the reaction slot emptied.
    static void OnReactionFinished(UOstraAISituationProcessor* Processor, const FOstraAILogicTree_ExecutionContext* Execution, UOstraAIBoard* Board,
                                   UOstraAIStub* Stub);
    // Min + (Rand() & 0x7FFF) / 32767 * (Max - Min): both ends can come out.
    static float GetRandomInInterval(const FOstraAISimpleFloatRange& Range);

    // FOstraAIReactionCondition kinds.
    std::vector<FInstancedStruct> PreConditions;
    std::vector<FInstancedStruct> Conditions;
    UOstraAIReactionsController* Controller = nullptr;
    // The situation this processor watches.
    FGameplayTag Situation;
    // By agent; the controller drops an agent's record when the agent deinitialises.
    std::map<const UOstraAIStub*, FOstraAIRegisteredReaction> RegisteredReactions;
};
