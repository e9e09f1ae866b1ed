#pragma once
// An AI agent's services: long-lived pieces of per-agent behaviour in a tree. The asset holds the definitions; every
// initialisation of an agent builds its own instance tree from them, which lives until the agent deinitialises.
//
//   built --Start (OnStart true)--> running --Stop--> stopped --Start--> running ... --DeinitializeService--> gone
//
// A node starts only while its parent runs; its auto-start children start with it. Children tick before their
// parent. Game thread only.
#include "OstraAIEventRoutes.h"
#include "Core/CoreTypes.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreeReference.h"
#include "Object/PropertyBag.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class UOstraAIActionExecutionContext;
class UOstraAIStub;
class UScriptStruct;
struct FOstraAIEvent;
struct FOstraAIBoardFragment_Combat;
struct FOstraAICombatState;
class FStateTreeExecutionContext;
class UClass;
class UStateTree;
class UStateTreeSchema;

// A state-tree run's instance data and the execution context the service keeps over it, held so that the service
// stays copyable: a copy starts without a run.
struct FOstraAIStateTreeRunData
{
    FOstraAIStateTreeRunData();
    FOstraAIStateTreeRunData(const FOstraAIStateTreeRunData&);
    FOstraAIStateTreeRunData& operator=(const FOstraAIStateTreeRunData&);
    ~FOstraAIStateTreeRunData();
    FStateTreeInstanceData& Get() const { return *Data; }
    // The kept context when it was made for this agent and this link of the tree and filled with data that hold
    // while the agent's services live (see MarkFilled); null otherwise. The tree was ready to run when the context
    // was filled, and the link's stamp says it still is.
    FStateTreeExecutionContext* FilledContext(const UOstraAIStub& Stub, const UStateTree& Tree) const;
    // The kept context for the agent's run of Tree over this data, made again (unfilled) for another agent, tree,
    // schema or link of the tree. Call it only with an agent found alive in the same call and a tree ready to run.
    FStateTreeExecutionContext& KeptContext(UOstraAIStub& Stub, const UStateTree& Tree);
    // After filling the kept context: bHolds tells whether what it was filled with holds until the agent's services go.
    void MarkFilled(bool bHolds) { bFilled = bHolds; }

private:
    bool IsFor(const UOstraAIStub& Stub, const UStateTree& Tree) const;

    std::unique_ptr<FStateTreeInstanceData> Data;
    // After Data, which it refers to.
    std::unique_ptr<FStateTreeExecutionContext> Context;
    // What the kept context was made for: the tree's context-data descriptions, which size it, are fixed by the
    // tree's link (whose stamp no other link of any tree shares) and schema.
    const UOstraAIStub* Owner = nullptr;
    const UStateTreeSchema* Schema = nullptr;
    uint64 Stamp = 0;
    bool bFilled = false;
};

// A node's SubscribedEvents as a mask of 64 bits over its tags' names, so that a delivery passes a node that did not
// subscribe to the event without reading the list.
struct FOstraAIEventSubscriptions
{
    uint64 Bits = 0;
    // The list's length when the mask was made; -1 before.
    int32 Count = -1;
};

struct FOstraAIService
{
    QS_STRUCT(FOstraAIService)
    virtual ~FOstraAIService() = default;

    // Once per built node, after the tree has its owner; and once at teardown.
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    // False keeps the node stopped and its auto-start children unstarted.
    virtual bool OnStart() { return true; }
    virtual void OnStop() {}
    virtual void OnEvent(const FOstraAIEvent& Event) {}
    // The interval for an interval service (not the gathered time), else the frame's delta, in seconds.
    virtual void OnTick(float DeltaSeconds) {}
    virtual void OnActionStarted(UOstraAIActionExecutionContext* Action) {}
    virtual void OnActionFinished(UOstraAIActionExecutionContext* Action) {}
    // Appends the node's lines of the "ai.Services" debug text.
    virtual void DescribeDebug(FString& Out) const {}

    // What a tick of a leaf reads comes first, in the node's first cache line with its type's table.
    // Seconds between ticks; 0 or less ticks every frame.
    float TickInterval = 0.0f;
    // Set between a successful start and the stop. An event's delivery reads it with the type's table.
    bool bRunning = false;
    // A disabled definition is not built, nor is anything below it.
    bool bIsEnabled = true;
    // Started together with its parent.
    bool bAutoStart = false;
    // Set on every node of a built tree.
    TWeakObjectPtr<UOstraAIStub> Owner;
    // Child definitions in the asset, child instances in a built tree; each holds a service kind.
    std::vector<FInstancedStruct> ChildServices;
    // Run, then dropped, right after the node's next tick.
    std::vector<std::function<void()>> DeferredCalls;
    FOstraAIEventSubscriptions SubscribedEventsMask;
    // Names the service for lookups ("OstraAI.Service.Combat").
    FGameplayTag Tag;
    // The AI events the service wants delivered. Read when the node starts; code that edits a started node's list
    // calls RefreshSubscriptions, which its agent's delivery follows (IsSubscribedTo alone also sees a new length).
    FGameplayTagContainer SubscribedEvents;
    // None for the root.
    FOstraAIService* Parent = nullptr;
    // The node's own kind, for typed lookups.
    const UScriptStruct* ServiceType = nullptr;
    // Seconds gathered towards the next interval tick; a start sets it to 1, so a service of an interval up to 1 s
    // ticks on its first frame.
    float TickAccumulator = 0.0f;

    UOstraAIStub* GetOwner() const { return Owner.Get(); }
};

inline void FOstraAIEventRoutes::Dispatch(FInstancedStruct& Root, const FOstraAIEvent& Event)
{
    // The only call is the last step, so the common delivery saves no registers.
    if (Generation != OstraAIService::TreeGeneration || MadeFrom != Root.GetMemory()) [[unlikely]]
    {
        RebuildAndDispatch(Root, Event);
        return;
    }
    const FServicesByTag::FRun Run = ServicesByTag.FindRun(Event.EventTag);
    if (Run.Num > 0)
    {
        DispatchRun(Root, Run, Event);
    }
}

inline void FOstraAIEventRoutes::DispatchRun(FInstancedStruct& Root, FServicesByTag::FRun Run, const FOstraAIEvent& Event)
{
    if (Run.Num == 1)
    {
        // Nothing of the table is read after the one call.
        if (Run[0]->bRunning)
        {
            Run[0]->OnEvent(Event);
        }
        return;
    }
    DispatchRunOfSeveral(Root, Run, Event);
}

// Building, running and tearing down a tree of services; every operation takes the node it works on.
namespace OstraAIService
{
// A fresh instance tree of the definition: empty for an empty or disabled definition; disabled children are left out
// with what is below them.
FInstancedStruct BuildAIServiceTree(const FInstancedStruct& Definition);
// The owner of the node and of everything below it.
void SetOwner(FOstraAIService& Service, UOstraAIStub* Stub);
// OnInitialize of the node, then of its children, pre-order.
void InitializeServices(FOstraAIService& Service);
// Nothing while the parent is stopped; a stopped node starts (OnStart), then its auto-start children.
void Start(FOstraAIService& Service);
// Stops the node when it runs, and every child whether or not it ran.
void Stop(FOstraAIService& Service);
void Tick(FOstraAIService& Service, float DeltaSeconds);
// Tears the subtree down: OnStop of running nodes (their flag stays), OnDeinitialize, and the node leaves its parent.
void DeinitializeService(FOstraAIService& Service);
// Appends a built child under the parent, with the parent's owner, and initialises it; answers it (null for an
// entry that is not a service).
FOstraAIService* AddChildService(FOstraAIService& Parent, FInstancedStruct Child);
// The first node, pre-order with children in array order, whose tag is exactly Tag; none for the none tag.
FOstraAIService* FindService(FInstancedStruct& Root, const FGameplayTag& Tag);
// Every node of exactly that kind, pre-order.
std::vector<FOstraAIService*> FindServicesOfType(FInstancedStruct& Root, const UScriptStruct* Type);
// Calls Visit on the node and on every node below it, pre-order; a call may add children, which are visited too.
// A template, not a function object: every event an agent receives walks its tree this way.
// The entry's service, if it holds one; the service type is read once, not asked of the registry per node.
inline FOstraAIService* AsService(FInstancedStruct& Entry)
{
    static const UScriptStruct* const ServiceType = FOstraAIService::StaticStruct();
    const UScriptStruct* Type = Entry.GetScriptStruct();
    return Type && Type->IsChildOf(ServiceType) ? static_cast<FOstraAIService*>(Entry.GetMutableMemory()) : nullptr;
}
template <typename FVisit>
void ForEachServiceFrom(FOstraAIService& Service, FVisit&& Visit)
{
    Visit(Service);
    for (size_t Index = 0; Index < Service.ChildServices.size(); ++Index)
    {
        if (FOstraAIService* Child = AsService(Service.ChildServices[Index]))
        {
            ForEachServiceFrom(*Child, Visit);
        }
    }
}
// The bit of SubscribedEventsMask that stands for the tag.
inline uint64 SubscriptionBit(const FGameplayTag& Tag) { return uint64(1) << (std::hash<FGameplayTag>()(Tag) >> 58); }
// Makes the node's mask again from its SubscribedEvents.
void RefreshSubscriptions(FOstraAIService& Service);
// Whether the node's SubscribedEvents holds exactly this tag (never the empty tag).
inline bool IsSubscribedTo(FOstraAIService& Service, const FGameplayTag& Tag)
{
    const std::vector<FGameplayTag>& Tags = Service.SubscribedEvents.GetGameplayTagArray();
    if (Service.SubscribedEventsMask.Count != int32(Tags.size()))
    {
        RefreshSubscriptions(Service);
    }
    return Tag.IsValid() && (Service.SubscribedEventsMask.Bits & SubscriptionBit(Tag)) && std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}
// Calls Visit on every node, pre-order.
template <typename FVisit>
void ForEachService(FInstancedStruct& Root, FVisit&& Visit)
{
    if (FOstraAIService* Service = AsService(Root))
    {
        ForEachServiceFrom(*Service, Visit);
    }
}
// Tells the running enabled nodes, pre-order; a node that is not both is skipped with its subtree.
void NotifyActionStarted(FInstancedStruct& Root, UOstraAIActionExecutionContext* Action);
void NotifyActionFinished(FInstancedStruct& Root, UOstraAIActionExecutionContext* Action);
// Every node's debug lines, pre-order; nothing unless the root runs.
void DescribeDebug(FInstancedStruct& Root, FString& Out);
} // namespace OstraAIService

// The base of the combat services of an agent: keeps the agent's combat upkeep and its board's combat state record,
// which lives from the service's initialisation to its deinitialisation. The hooks are called when an attack's hit
// window and combo window open and close.
struct FOstraAIService_Combat : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_Combat, FOstraAIService)

    // Keeps the agent and its board's combat fragment, then makes the combat state.
    void OnInitialize() override;
    // Forgets the actors the current attack hit, then destroys the combat state.
    void OnDeinitialize() override;
    // While the agent senses its combat target, the target was last seen now.
    void OnTick(float DeltaSeconds) override;

    // The board's combat state becomes a plain FOstraAICombatState; CombatState points at it.
    virtual void CreateCombatState();
    // Empties the board's combat state; CombatState is null afterwards.
    virtual void DestroyCombatState();
    // The agent's attack can hit now: the board's attack window opens, the agent carries
    // "OstraAI.Flag.AttackWindow.Present", the equipment's weapons hit, and the agent hears
    // "OstraAI.Event.Combat.BeginAttackHitWindow".
    virtual void BeginAttackHitWindow();
    // The window closes (bForced: cut short by an interruption); the board is after the attack window.
    virtual void EndAttackHitWindow(bool bForced);
    // The agent hears "OstraAI.Event.Combat.BeginComboWindow".
    virtual void BeginComboWindow();
    virtual void EndComboWindow() {}
    // A single-hit test of the attack animation: a sphere of Radius (cm) swept Distance (cm) ahead; bForce sweeps
    // even during an additive damaged reaction; bDrawDebug asks for a debug drawing. Nothing here.
    virtual void OnSingleHit(float Distance, float Radius, bool bForce, bool bDrawDebug) {}

protected:
    TWeakObjectPtr<UOstraAIStub> CombatStub;
    // The owner's board's combat fragment while initialised; null without a board.
    FOstraAIBoardFragment_Combat* CombatFragment = nullptr;
    // The record inside CombatFragment's CombatState while it exists.
    FOstraAICombatState* CombatState = nullptr;
};

// Runs a state tree for the agent while started. The tree's schema must be an agent schema, which hands it the
// agent, its board and (logic-tree schema) the logic-tree service's proxy; otherwise the service neither starts,
// stops nor ticks a tree. The tree's end stops the service and its children in the service tree.
struct FOstraAIService_StateTree : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_StateTree, FOstraAIService)
    // False while the tree runs, without a tree, or when the start's first status is not Running; true otherwise
    // (also when the context could not be filled, so nothing started).
    bool OnStart() override;
    // Stops the running tree with Stopped.
    void OnStop() override;
    // Queues the event's tag and payload into the running tree.
    void OnEvent(const FOstraAIEvent& Event) override;
    // Moves the queued events' delays on and ticks the running tree; its end stops the service.
    void OnTick(float DeltaSeconds) override;
    // The agent is there and the tree's schema is an agent schema, which fills the context.
    virtual bool SetContextRequirements(FStateTreeExecutionContext& Context, bool bLogErrors);
    // The schema class of the tree's asset; none without one.
    const UClass* GetSchema() const;
    // The state of the running tree by name (none while it does not run).
    FName GetActiveStateName() const;

    // What a tick reads beside the base's first line, side by side (aligning the type so that they share one cache
    // line measured slower).
    // The tree's own run flag (the service tree's start mark is FOstraAIService::bRunning).
    bool bRunning = false;
    EStateTreeRunStatus LastRunStatus = EStateTreeRunStatus::Unset;
    // The run's instance data; a copied definition starts with fresh data.
    FOstraAIStateTreeRunData StateTreeInstanceData;
    // Its tree, which a tick reads, is its first member.
    FStateTreeReference StateTreeRef;

protected:
    // The kept context over the run's data, filled through SetContextRequirements (under the plain agent schema once
    // for the kept context, whose agent and board stay); null without an agent or a tree ready to run, or when the
    // context cannot be filled.
    FStateTreeExecutionContext* FillContext();

private:
    // The kept context while its fill holds, else null: FillContext's first test, inline in the tick.
    FStateTreeExecutionContext* SteadyContext() const;
    // FillContext after SteadyContext found none.
    FStateTreeExecutionContext* FillContextAnew();
    // Stops the service after its tree ended in a tick.
    void EndTickedRun();
};

// The state-tree service that a logic-tree task drives: the task starts, ticks and stops its tree itself.
struct FOstraAIService_StateTreeTaskExecutor : public FOstraAIService_StateTree
{
    QS_DERIVED_STRUCT(FOstraAIService_StateTreeTaskExecutor, FOstraAIService_StateTree)
    // RunParameters start as a copy of the asset's parameter defaults.
    void OnInitialize() override;
    bool OnStart() override { return true; }
    // Only while the run is not instant: a tree run to its end within one update takes no AI events.
    void OnEvent(const FOstraAIEvent& Event) override;
    void OnTick(float DeltaSeconds) override {}

    // An instant run updates its tree up to this many times more at delta 0 after the start.
    static constexpr int32 MaxInstantUpdates = 10;
    // Starts the tree with RunParameters and answers its last status (Failed when it cannot start). An instant run
    // then updates it while it runs, stops it when it still runs after the last update, and leaves the executor free;
    // otherwise a running tree keeps the executor until it ends or StopTree.
    EStateTreeRunStatus StartTree(bool bInstant);
    // Moves the queued events' delays on and updates the running tree; its end frees the executor.
    EStateTreeRunStatus TickTree(float DeltaSeconds);
    // Stops a running tree with Stopped; the executor is free afterwards in any case.
    void StopTree();

    // Running, or inside StartTree (an instant run leaves bRunning false while its tree updates): not to be lent.
    bool IsBusy() const { return bRunning || bStarting; }

    FInstancedPropertyBag RunParameters;
    bool bInstantTreeExecution = false;
    bool bStarting = false;
};
