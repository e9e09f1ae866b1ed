#pragma once
// The logic-tree service of an AI agent: runs the agent's logic tree. It indexes the tree (nodes by handle, aliases,
// phases, the behaviours of the current phase), runs the "MAIN" coroutine over the chain service root, context root,
// current phase, current behaviour, turns phase and behaviour requests into changes at the start of its next tick,
// restarts MAIN when it ends, and suspends the tree while an outside behaviour has the agent.
//
//   initialised --OnStart--> started (ticks: pending change, coroutines, MAIN restart, queued triggers) --OnStop--> stopped
//
// Game thread only.
#include "OstraAIConsoleVariables.h"
#include "OstraAIEvent.h"
#include "OstraAIService.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "LogicTree/Triggers/OstraAITriggersByEvent.h"
#include "Object/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class FOstraDebugCanvas;
class UOstraGenericTree;
class UWorld;
struct FOstraDebugServiceCategory;
struct FOstraAILogicComplexNode;
struct FOstraAILogicNode;
struct FOstraAILogicNode_Behavior;
struct FOstraAILogicNode_Phase;
struct FOstraAILogicNode_Trigger;
struct FOstraAILogicNode_Trigger_EventBased;
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAILogicTree_ProcessingInstance;
struct FOstraAINodeHandle;
struct FOstraAIService_LogicTree;
struct FOstraAIService_StateTreeTaskExecutor;

// A logic tree's execution state, shared between the service and the runs that use it.
struct FOstraLogicTreeExecution
{
    virtual ~FOstraLogicTreeExecution() = default;
};

// Names a coroutine: the processing instance's id and the coroutine's name.
struct FOstraAILogicTree_ExecutionContextHandle
{
    QS_STRUCT(FOstraAILogicTree_ExecutionContextHandle)
    uint32 ProcessingInstanceId = 0xFFFFFFFFu;
    FName ExecutionContextName;
    bool IsValid() const { return ProcessingInstanceId != 0xFFFFFFFFu && !ExecutionContextName.IsNone(); }
};

// Stands for the service to blueprints and state trees; made as a sub-object of the agent.
class UOstraAILogicTree_ServiceProxy : public UObject
{
    QS_CLASS(UOstraAILogicTree_ServiceProxy, UObject)
public:
    bool BP_ChangePhase(FName PhaseName);
    bool BP_ChangeBehavior(FName BehaviorName);
    // The started coroutine's name; none when the handle or node is not found or the start fails.
    FName BP_StartCoroutine(const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context, FName CoroutineName,
                            const FOstraAINodeHandle& OwnerHandle);
    void BP_StopCoroutine(const FOstraAILogicTree_ExecutionContextHandle& Context, FName CoroutineName);
    bool BP_IsCoroutineFinished(const FOstraAILogicTree_ExecutionContextHandle& Context, FName CoroutineName) const;
    FName BP_GetMainCoroutineName(const FOstraAILogicTree_ExecutionContextHandle& Context) const;
    EOstraAILogicTree_CoroutineScope BP_GetCoroutineScope(const FOstraAILogicTree_ExecutionContextHandle& Context) const;
    // The handle of the alias registered under the name, or the default handle.
    FOstraAINodeHandle BP_GetDefinitionNode(FName AliasName) const;
    // The node's params for the handle's coroutine; OutParams is left as it was when the node has none.
    void BP_GetNodeParams(const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context, FInstancedStruct& OutParams) const;
    // The tags of the node's params when they are AI params, else none.
    FGameplayTagContainer BP_GetActionTagsFromNodeParams(const FOstraAINodeHandle& Node, const FOstraAILogicTree_ExecutionContextHandle& Context) const;
    // The handles of the nodes QueryNodes finds below the handle's node, in the found order; false when none.
    bool BP_ConditionalFindNodesWithTypeTag(const FOstraAINodeHandle& Node, const FGameplayTagContainer& TypeTags, std::vector<FOstraAINodeHandle>& OutNodes) const;

    FOstraAIService_LogicTree* Service = nullptr;
};

struct FOstraAIService_LogicTree : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_LogicTree, FOstraAIService)
    static constexpr const char* DebugCategory = "ai.LT";
    static constexpr const char* DebugTestCategory = "ai.LT.Test";
    static constexpr uint16 NoIndex = 0xFFFF;

    ~FOstraAIService_LogicTree() override;
    // Takes the tree and makes the executor and the query instance; a tree refused while its includes were
    // resolved is dropped, and the service runs none.
    void OnInitialize() override;
    void OnDeinitialize() override;
    bool OnStart() override;
    void OnStop() override;
    void OnEvent(const FOstraAIEvent& Event) override;
    void OnTick(float DeltaSeconds) override;

    // Stops the tree; the agent's deinitialisation calls it on every logic-tree service before the tree goes.
    void StopLogicTree();
    void GetCurrentPhaseAndBehavior(FName& OutPhase, FName& OutBehavior) const;
    FName GetCurrentBehaviorName() const;

    // Applied at once; an index out of range changes nothing (a behaviour's is reported).
    void SetCurrentPhase(uint16 Index);
    void SetCurrentBehavior(uint16 Index);
    // After a behaviour change: a saved running reaction (one that asked to survive the change) runs once more and
    // its copy goes.
    void RestoreReactionAfterBehaviorChange();
    // The running reaction kept across a behaviour change; empty while none is.
    FInstancedStruct SavedReaction;
    // Recorded for the next tick; false when the name is the current one (or the default asked again while current).
    bool RequestPhaseChange(FName PhaseName);
    bool RequestBehaviorChange(FName BehaviorName);
    // Publishes MAIN's suspension to the board when it changed.
    void UpdateSuspensionState();
    // The pending-interrupt state after an outside behaviour: mirrored into the board.
    void UpdatePendingInterruptFlag();
    void SetTargetingModeSuspension(bool bOn);
    // An outside behaviour starts (true) or its start is withdrawn (false): the board's suspension tag follows, and
    // the actions the configuration does not allow meanwhile are stopped.
    void OnOldBehaviorStarted(bool bValue);
    // Re-applies the agent's reactions after other systems changed them.
    void RefreshReactions();

    // The agent resolves, is initialised and has its pawn: only then is there anything to show of the tree.
    bool IsDebugRelevant() const;
    // The "ai.LT" overlay above the NPC: phase and behaviour, a column per coroutine with its frames, the registered
    // triggers, the frame number, tickets and the indicator, as the category's words choose ("all", "on",
    // "callstack", "callstack_mem", "callstack_status", "callstack_id", "triggers", "frame", "ticket", "indicator",
    // each cancelled by its "!" word). Reads the run-time state only.
    void DrawDebugCallstack(FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory& Category) const;

    const FOstraAILogicNode* FindNodeByHandle(const FOstraAINodeHandle& Handle) const;
    FOstraAINodeHandle GetNodeHandle(const FOstraAILogicNode* Node) const;
    FOstraAILogicTree_ExecutionContext* FindExecutionContext(const FOstraAILogicTree_ExecutionContextHandle& Handle) const;
    FOstraAILogicTree_ProcessingInstance* FindProcessingInstance(uint32 Id) const;
    // The first node of the type on the way to the first match, from the current behaviour (else every root).
    const FOstraAILogicNode* FindFirstNodeOfType(const UScriptStruct* NodeType, std::function<bool(const FOstraAILogicNode&)> Predicate = {});
    // The typed subtree search: nodes whose action tag is exactly one of the tags, with their chance weights.
    void QueryNodes(std::map<const FOstraAILogicNode*, float>& OutNodes, const FOstraAILogicNode* Start, const FGameplayTagContainer& TypeTags);
    // The alias registered under the name, or null.
    const FOstraAILogicNode* FindAlias(FName AliasName) const;
    // Lends a state-tree executor to a task: the first pooled one whose tree does not run, else a new child made from
    // TaskExecutorServiceDef (started while this service is); null when the definition is not an executor.
    FOstraAIService_StateTreeTaskExecutor* AcquireTaskExecutor();

    // Out of line, so that the common tag of one trigger calls it without saving registers for the copy's walk.
    [[gnu::noinline]] void AskTriggersOfSeveral(const FOstraAIEvent& Event);
    // Starts an unnamed coroutine (scope Behavior, owned by the current behaviour) on the trigger's branch, the event
    // record as its scope data when there is one. Without a current behaviour the start is refused and reported.
    void StartTriggerCoroutine(const FOstraAILogicNode_Trigger& Trigger, const FOstraAIEvent* Event);
    // Counted subscription of a trigger under a tag: the trigger is listed once while its count is above 0; a
    // removal without a matching addition changes nothing.
    void AddEventTrigger(const FGameplayTag& EventTag, const FOstraAILogicNode_Trigger_EventBased* Trigger);
    void RemoveEventTrigger(const FGameplayTag& EventTag, const FOstraAILogicNode_Trigger_EventBased* Trigger);
    // The service as a whole is suspended: the suspension variable is above 0, or an outside behaviour or the
    // targeting mode holds it. Pending changes do not count. Inline: every coroutine's tick asks it.
    bool IsServiceSuspended() const { return GOstraAILTSetSuspension > 0 || bOldBehaviorActive || bTargetingModeActive; }

    // --- reaction tasks ---
    // The tree's task node that runs the reaction of that name (a reaction kind's GetReactionName), or null.
    const FOstraAILogicNode* FindReactionTask(FName ReactionName) const;
    // Starts the node as an unnamed coroutine of the executor, scope Service, so behaviour changes leave it running;
    // OnEnd runs once, on the executor tick that removes the finished or stopped coroutine. Null without an executor.
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> StartReactionExecution(const FOstraAILogicNode& Task, std::function<void()> OnEnd);
    // Stops a running execution started here; nothing for one already ended.
    static void StopReactionExecution(const std::shared_ptr<FOstraAILogicTree_ExecutionContext>& Execution);

    // Removes the two debug registrations from the world's debug service (when it has one) and lets the two
    // executions go; an execution that nothing else holds is destroyed.
    void Teardown(UWorld* World);

    // What every tick and every coroutine's suspension test read comes first, beside the base service's tick fields
    // (the tree and the executor are in the event line below).
    const FOstraAILogicNode_Behavior* CurrentBehaviorNode = nullptr;
    // Requested changes (none when nothing is requested); they suspend the coroutines they end.
    FName PendingPhase;
    FName PendingBehavior;
    bool bStarted = false;
    bool bStopping = false;
    // Suspension causes: an old-style behaviour runs, the targeting mode is on.
    bool bOldBehaviorActive = false;
    bool bTargetingModeActive = false;
    // Fired without an event at the end of the next tick (when CanTrigger holds), then emptied.
    std::vector<const FOstraAILogicNode_Trigger*> QueuedTriggers;

    // Objects the tree's tasks keep alive, with their use counts.
    std::map<UObject*, int32> TempTrackedObjects;
    // The tree is the agent's AI definition's logic tree rather than LogicTree.
    bool bTreeFromAIStubDefinition = false;
    // The definition of the state-tree service that runs the tree's tasks.
    FInstancedStruct TaskExecutorServiceDef;
    // The executors made from it, children of this service, in the order they were made.
    std::vector<FOstraAIService_StateTreeTaskExecutor*> TaskExecutors;
    UOstraAILogicTree_ServiceProxy* Proxy = nullptr;

    // What an event reads of the service, in one cache line: the tree, the executor and whether its coroutines are
    // asked; the triggers' front lines follow. After the fields above, which outlive the executor.
    alignas(64) UOstraGenericTree* LogicTree = nullptr;
    std::shared_ptr<FOstraAILogicTree_ProcessingInstance> Executor;
    // Set when a coroutine of the service subscribes to events; cleared by an event that finds no coroutine with
    // subscriptions. While it is clear, events pass the executor's coroutines by.
    bool bCoroutinesMaySubscribe = false;
    // Per event tag, the triggers to ask; a dispatch walks its list as it was when the dispatch began.
    FOstraAITriggersByEvent TriggersByEvent;

    // --- run-time state (Executor and TriggersByEvent above) ---
    std::shared_ptr<FOstraAILogicTree_ProcessingInstance> QueryInstance;
    std::map<uint32, FOstraAILogicTree_ProcessingInstance*> ProcessingInstances;
    std::vector<std::shared_ptr<FOstraAILogicNode>> OwnedNodes;
    // The step of the service's virtual root, which the MAIN coroutine's chain starts from.
    std::shared_ptr<FOstraAILogicComplexNode> RootComplexNode;
    std::map<uint32, const FOstraAILogicNode*> NodesById;
    std::map<const FOstraAILogicNode*, uint32> IdsByNode;
    std::vector<const FOstraAILogicNode*> Aliases;
    std::map<FName, uint16> AliasIndex;
    std::vector<const FOstraAILogicNode_Phase*> Phases;
    std::map<FName, uint16> PhaseIndex;
    uint16 DefaultPhase = NoIndex;
    uint16 CurrentPhase = NoIndex;
    const FOstraAILogicNode_Phase* CurrentPhaseNode = nullptr;
    std::vector<const FOstraAILogicNode_Behavior*> Behaviors;
    std::map<FName, uint16> BehaviorIndex;
    uint16 DefaultBehavior = NoIndex;
    uint16 CurrentBehavior = NoIndex;
    // Accepted while a change was pending: a whole copy of the event with the trigger that accepted it.
    struct FQueuedTriggerEvent
    {
        const FOstraAILogicNode_Trigger_EventBased* Trigger = nullptr;
        FOstraAIEvent Event;
    };
    std::vector<FQueuedTriggerEvent> QueuedEvents;
    std::map<FGameplayTag, std::map<const FOstraAILogicNode_Trigger_EventBased*, int32>> EventTriggerCounts;
    // Filled when the tree is indexed: each task node whose parameters are a reaction kind, under that kind's
    // reaction name; a second node under one name is ignored with a warning naming both.
    std::map<FName, const FOstraAILogicNode*> ReactionTasks;
    // The triggers registered on behalf of each user node.
    std::map<const FOstraAILogicNode*, std::vector<const FOstraAILogicNode*>> RegisteredTriggers;
    bool bSuspendedCached = false;
    // Trace the steps of this service's coroutines.
    bool bTracing = false;

    FDelegateHandle DebugHandle;
    FDelegateHandle DebugTestHandle;
    std::shared_ptr<FOstraLogicTreeExecution> Execution;
    std::shared_ptr<FOstraLogicTreeExecution> TestExecution;

private:
    // The tick's first step when a phase or behaviour change is pending: the phase first, then the behaviour.
    void ApplyPendingChanges();
    // The tick's last step when triggers are queued: each that still CanTrigger starts its coroutine.
    void FireQueuedTriggers();
    // Route of an event into the triggers (OnEvent's second step): every trigger subscribed under the event's exact
    // tag that Matches and CanTrigger fires, in subscription order over the list as it stood when the dispatch began;
    // while a phase or behaviour change is pending the (trigger, event) pair is queued instead and replayed after the
    // change, last queued first.
    void DispatchEventToTriggers(const FOstraAIEvent& Event);
    // Rebuilds the behaviours of the current phase.
    void CollectBehaviors();
    // Enters the node in ReactionTasks when it is a task whose parameters are a reaction kind.
    void IndexReactionTask(const FOstraAILogicNode& Node);
    FOstraAILogicTree_ExecutionContext* GetQueryContext() const;
    class UOstraAIBoard* GetBoard() const;
    // The phase requests and suspension changes that the service's own event tags ask for.
    void HandleOwnEvent(const FOstraAIEvent& Event);
    // Fires or queues the trigger when it matches the event and may trigger.
    void AskTrigger(const FOstraAILogicNode_Trigger_EventBased* Trigger, const FOstraAIEvent& Event);
    // Fires the trigger for the event, or queues the pair while a change is pending.
    void FireOrQueueTrigger(const FOstraAILogicNode_Trigger_EventBased& Trigger, const FOstraAIEvent& Event);
};

namespace OstraAILogicTree
{
// Whether the service's steps are recorded: it traces, or "ov.ai.LT.SetTestMode" is exactly 1. Inline: every push,
// begin and pop asks.
inline bool IsTracing(const FOstraAIService_LogicTree* Service) { return (Service && Service->bTracing) || GOstraAILTSetTestMode == 1; }
} // namespace OstraAILogicTree
