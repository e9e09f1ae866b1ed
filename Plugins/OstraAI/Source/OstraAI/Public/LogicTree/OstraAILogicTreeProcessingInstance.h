#pragma once
// The coroutines one logic-tree service runs over its tree in one mode: the executor's drive the agent and are
// ticked; the query instance's are never ticked and give tree searches a context and instance data without side
// effects. Each instance has the coroutine "MAIN" (number 0); nodes start further coroutines, named or numbered
// ("Coroutine#%d", freed numbers reused newest first), and inject nodes into running ones.
//
// Storage order is creation order with a freed slot reused by the next coroutine created; the tick visits that order
// over a snapshot, so starts and stops during a tick are safe, and removes finished coroutines after the visit.
// Game thread only.
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class UOstraAIStub;
class UOstraGenericTree;
struct FOstraAIEvent;
struct FOstraAILogicComplexNode;
struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAIService_LogicTree;

struct FOstraAILogicTree_ProcessingInstance
{
    using FContextPtr = std::shared_ptr<FOstraAILogicTree_ExecutionContext>;

    // The coroutine that runs the service's phases and behaviours.
    static FName MainCoroutineName();

    FOstraAILogicTree_ProcessingInstance() = default;
    FOstraAILogicTree_ProcessingInstance(const FOstraAILogicTree_ProcessingInstance&) = delete;
    FOstraAILogicTree_ProcessingInstance& operator=(const FOstraAILogicTree_ProcessingInstance&) = delete;
    ~FOstraAILogicTree_ProcessingInstance();

    // The default criteria and "MAIN" (scope Unset, no owner).
    void CreateMainCoroutine();
    // A new coroutine of that name (none: numbered), replacing an entry of the same name; not started.
    FContextPtr CreateCoroutine(FName CoroutineName, EOstraAILogicTree_CoroutineScope CoroutineScope, const FOstraAILogicNode* Owner);
    FContextPtr FindCoroutine(FName CoroutineName) const;
    // The storage entry of that name, or null; for a look that needs no hold of its own.
    const FContextPtr* FindCoroutineEntry(FName CoroutineName) const;
    // Inline: every suspension test of every tick asks it.
    FOstraAILogicTree_ExecutionContext* GetMainContext() const { return MainContext ? MainContext : FindMainContext(); }
    // Null (reported) without an owner, or for MAIN with an owner other than the service's root.
    FContextPtr StartCoroutine(std::shared_ptr<FOstraAILogicComplexNode> StartNode, FName CoroutineName, EOstraAILogicTree_CoroutineScope CoroutineScope,
                               const FOstraAILogicNode* Owner, std::shared_ptr<FInstancedStruct> ScopeData = nullptr);
    FContextPtr StartCoroutineFromNode(const FOstraAILogicNode* Node, FName CoroutineName, EOstraAILogicTree_CoroutineScope CoroutineScope,
                                       const FOstraAILogicNode* Owner, std::shared_ptr<FInstancedStruct> ScopeData = nullptr);
    // A running coroutine is unbound and stopped (null is answered then); otherwise the coroutine, or null.
    FContextPtr StopCoroutine(FName CoroutineName);
    void StopAllCoroutines();
    // Stops and unbinds every running coroutine but Except that Owner owns.
    void StopCoroutinesOwnedBy(const FOstraAILogicNode* Owner, const FOstraAILogicTree_ExecutionContext* Except);
    void BindOwner(const FOstraAILogicNode* Owner, EOstraAILogicTree_CoroutineScope CoroutineScope, FOstraAILogicTree_ExecutionContext& Context);
    void UnbindOwner(const FOstraAILogicNode* Owner, FOstraAILogicTree_ExecutionContext& Context);
    const FOstraAILogicNode* FindOwner(const FOstraAILogicTree_ExecutionContext& Context) const;
    // Executor only: ticks the running coroutines present now, then removes the finished ones but MAIN.
    void Tick(float DeltaSeconds);
    void RemoveCoroutine(FName CoroutineName);
    bool StartInject(std::shared_ptr<FOstraAILogicComplexNode> ComplexNode, FName InjectName, FName CoroutineName, EOstraAILogicTree_InjectMode InjectMode,
                     std::shared_ptr<FInstancedStruct> ScopeData = nullptr);
    bool StopInject(FName InjectName, FName CoroutineName);
    // Removes every coroutine (running ones are stopped first) and the default criteria.
    void Teardown();
    // Every coroutine with subscriptions, in storage order over a snapshot, hands the event to its subscribers.
    // False when no coroutine has subscriptions.
    bool DispatchEventToCoroutines(const FOstraAIEvent& Event);
    // The coroutines in storage order, without the freed slots.
    std::vector<FContextPtr> GetCoroutines() const;

    // What every tick reads comes first, beside the shared count in front of the instance.
    EOstraAILogicTree_Processing_Mode Mode = EOstraAILogicTree_Processing_Mode::None;
    // Ticks of this instance running now, nested ones included.
    uint32 TickDepth = 0;
    FOstraAILogicTree_ExecutionContext* MainContext = nullptr;
    // The service that owns the instance; null for a host that runs contexts without one.
    FOstraAIService_LogicTree* Service = nullptr;
    // Storage order; a removed coroutine leaves a null slot that the next one created takes.
    std::vector<FContextPtr> Coroutines;
    TWeakObjectPtr<UOstraAIStub> Stub;
    UOstraGenericTree* Tree = nullptr;
    std::shared_ptr<FOstraAITreeQueryCriteria> DefaultCriteria;
    // The coroutines a tick walks, as they stood when it began; kept between ticks for its storage.
    std::vector<FOstraAILogicTree_ExecutionContext*> TickedCoroutines;
    // Coroutines replaced or removed while a tick runs: kept until the outermost tick ends, as its snapshot would
    // keep them, for the tick may be inside one of them.
    std::vector<FContextPtr> DisplacedDuringTick;
    // The same for the outermost event dispatch; emptied after each, so that it keeps no coroutine alive.
    std::vector<FContextPtr> DispatchedCoroutines;
    bool bDispatchingEvent = false;
    std::map<const FOstraAILogicComplexNode*, std::vector<std::weak_ptr<FOstraAILogicTree_ExecutionContext>>> CoroutinesByStartNode;
    // Work a coroutine waits for, awaited and dropped when it is removed.
    std::multimap<FName, std::function<void()>> PendingWork;
    int32 Id = -1;
    int32 NextCoroutineNumber = 0;
    std::vector<int32> FreeCoroutineNumbers;
    std::multimap<const FOstraAILogicNode*, std::weak_ptr<FOstraAILogicTree_ExecutionContext>> OwnerBindings;

private:
    // GetMainContext once MainContext is unset: the entry named "MAIN", if any.
    FOstraAILogicTree_ExecutionContext* FindMainContext() const;
    // Tick over a snapshot of the coroutines stored now; out of line, so that MAIN ticked alone pays for none of it.
    [[gnu::noinline]] void TickEach(float DeltaSeconds);
    // Tick's step for one coroutine of its snapshot: ticks a running one; for a finished one but MAIN, runs and drops
    // the work it waits for and answers true (the caller removes it once every coroutine is visited).
    bool TickCoroutine(FOstraAILogicTree_ExecutionContext& Context, float DeltaSeconds);
    // A tick ends: the outermost lets the displaced coroutines go.
    void EndTick();
    // Puts With in the storage slot; while a tick runs, the coroutine it held is kept in DisplacedDuringTick.
    void Displace(FContextPtr& Slot, FContextPtr With);
    // DispatchEventToCoroutines once a coroutine has subscriptions.
    void DispatchEventToSubscribedCoroutines(const FOstraAIEvent& Event);
    // The coroutine an inject names; null (reported) when it is missing or the inject name is empty.
    FContextPtr FindInjectTarget(const char* Function, const char* MissingFormat, FName InjectName, FName CoroutineName) const;
};
