/*
 * Owns the coroutines of one logic tree: named execution contexts, each with its own stack of
 * frames. Coroutines are created or found by name, bound to an owner node, started, ticked and
 * stopped. One that has ended keeps its slot until a later tick runs its pending work and removes
 * it, except for MAIN, which stays. Since ticking can replace or remove coroutines, a context
 * displaced during a tick is kept alive until the outermost tick ends. Injects push an extra named
 * frame onto an existing coroutine and can later take it off again.
 */
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIService_LogicTree.h"

#include <algorithm>
#include <iterator>

namespace
{
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;
using EStatus = EOstraAILogicTree_TaskRunStatus;

bool IsBehaviorOrPhase(const FOstraAILogicNode* Node) { return Node && (Node->IsA<FOstraAILogicNode_Behavior>() || Node->IsA<FOstraAILogicNode_Phase>()); }

// Pops every frame above Frame, which stays on the stack.
void PopFramesAbove(FOstraAILogicTree_ExecutionContext& Context, const FOstraAILogicTree_FrameHandle& Frame)
{
    // The count check ends the loop if Frame is not, or no longer, on the stack; every frame has
    // been popped by then.
    while (Context.GetNumFrames() > 0 && Context.GetTopFrameHandle() != Frame)
    {
        Context.PopExecutionStackFrame(EStatus::Stopped);
    }
}
} // namespace

FName FOstraAILogicTree_ProcessingInstance::MainCoroutineName()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const FName Main("MAIN");
    return Main;
}

// Contexts are constructed with a pointer to this object, so they are stopped and removed here
// while the members they may reach still exist.
FOstraAILogicTree_ProcessingInstance::~FOstraAILogicTree_ProcessingInstance() { Teardown(); }

// MAIN gets no owner here. StartCoroutine binds one when the service starts it. MainContext does
// not own the context; the entry in Coroutines does.
void FOstraAILogicTree_ProcessingInstance::CreateMainCoroutine()
{
    DefaultCriteria = std::make_shared<FOstraAITreeQueryCriteria>();
    DefaultCriteria->bFollowAliasLinks = true;
    MainContext = CreateCoroutine(MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Unset, nullptr).get();
}

// Names are unique among the stored coroutines. A new one takes over the slot of a coroutine with
// the same name, else the first free slot, else a new slot at the end.
FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::CreateCoroutine(FName CoroutineName,
                                                                                                        EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                                                                        const FOstraAILogicNode* Owner)
{
    // Numbers of removed coroutines are reused, the last one freed first. After 0, 1 and 2 were
    // given out and 1 was freed, the next coroutine gets 1 and the one after it 3.
    int32 Number = 0;
    if (!FreeCoroutineNumbers.empty())
    {
        Number = FreeCoroutineNumbers.back();
        FreeCoroutineNumbers.pop_back();
    }
    else
    {
        Number = NextCoroutineNumber++;
    }
    // An unnamed coroutine is named after its number, such as "Coroutine#1", so that it can be
    // found by name like the others.
    if (CoroutineName.IsNone())
    {
        CoroutineName = FName(QS::Printf("Coroutine#%d", Number));
    }
    auto Context = std::make_shared<FOstraAILogicTree_ExecutionContext>(this);
    Context->Name = CoroutineName;
    Context->Id = Number;
    Context->Scope = CoroutineScope;
    auto Slot = std::find_if(Coroutines.begin(), Coroutines.end(), [&](const FContextPtr& Entry) { return Entry && Entry->Name == CoroutineName; });
    if (Slot != Coroutines.end())
    {
        // The replaced coroutine ends here: nothing reaches it by name any more.
        const FContextPtr Replaced = *Slot;
        if (Replaced->RunStatus == ERunStatus::Running)
        {
            Replaced->Stop();
        }
        if (const FOstraAILogicNode* OldOwner = FindOwner(*Replaced))
        {
            UnbindOwner(OldOwner, *Replaced);
        }
        // Goes through Displace because a tick may be running inside the replaced context, which
        // then has to outlive its slot.
        Displace(*Slot, Context);
    }
    else if (auto Free = std::find(Coroutines.begin(), Coroutines.end(), nullptr); Free != Coroutines.end())
    {
        *Free = Context;
    }
    else
    {
        Coroutines.push_back(Context);
    }
    if (CoroutineName == MainCoroutineName())
    {
        MainContext = Context.get();
    }
    if (Owner)
    {
        BindOwner(Owner, CoroutineScope, *Context);
    }
    return Context;
}

FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::FindCoroutine(FName CoroutineName) const
{
    const FContextPtr* Entry = FindCoroutineEntry(CoroutineName);
    return Entry ? *Entry : nullptr;
}

// Returns the address of the stored entry, which spares a reference count. It is valid only until
// Coroutines changes, so a caller that goes on to start or stop coroutines needs the owning copy
// from FindCoroutine.
const FOstraAILogicTree_ProcessingInstance::FContextPtr* FOstraAILogicTree_ProcessingInstance::FindCoroutineEntry(FName CoroutineName) const
{
    for (const FContextPtr& Context : Coroutines)
    {
        if (Context && Context->Name == CoroutineName)
        {
            return &Context;
        }
    }
    return nullptr;
}

FOstraAILogicTree_ExecutionContext* FOstraAILogicTree_ProcessingInstance::FindMainContext() const
{
    const FContextPtr* Entry = FindCoroutineEntry(MainCoroutineName());
    return Entry ? Entry->get() : nullptr;
}

// The copies own their contexts and leave out free slots, so a caller can stop or remove
// coroutines while walking the result.
std::vector<FOstraAILogicTree_ProcessingInstance::FContextPtr> FOstraAILogicTree_ProcessingInstance::GetCoroutines() const
{
    std::vector<FContextPtr> Out;
    for (const FContextPtr& Context : Coroutines)
    {
        if (Context)
        {
            Out.push_back(Context);
        }
    }
    return Out;
}

// True means that some coroutine had a subscription when the event came in, not that a subscriber
// reacted to it.
bool FOstraAILogicTree_ProcessingInstance::DispatchEventToCoroutines(const FOstraAIEvent& Event)
{
    // Most events reach no subscribed step: only one that does pays for the snapshot of the coroutines. A plain loop:
    // an agent runs a few coroutines, fewer than an unrolled search's step.
    for (const FContextPtr& Context : Coroutines)
    {
        if (Context && !Context->EventSubscriptions.empty())
        {
            DispatchEventToSubscribedCoroutines(Event);
            return true;
        }
    }
    return false;
}

void FOstraAILogicTree_ProcessingInstance::DispatchEventToSubscribedCoroutines(const FOstraAIEvent& Event)
{
    // The snapshot's storage is kept for the next event; a dispatch from inside a subscriber takes one of its own.
    std::vector<FContextPtr> Nested;
    const bool bOutermost = !bDispatchingEvent;
    std::vector<FContextPtr>& Snapshot = bOutermost ? DispatchedCoroutines : Nested;
    std::copy_if(Coroutines.begin(), Coroutines.end(), std::back_inserter(Snapshot), [](const FContextPtr& Context) { return Context != nullptr; });
    bDispatchingEvent = true;
    for (const FContextPtr& Context : Snapshot)
    {
        // Checked again for each context, as an earlier subscriber may have ended the
        // subscriptions of a later one. The snapshot holds shared pointers, so a context removed
        // meanwhile is still valid here.
        if (!Context->EventSubscriptions.empty())
        {
            Context->DispatchEventToSubscribers(Event);
        }
    }
    // Only the outermost dispatch clears the shared snapshot, since a nested one returns while the
    // outer loop is still walking it.
    if (bOutermost)
    {
        bDispatchingEvent = false;
        DispatchedCoroutines.clear();
    }
}

// Finds or creates the named coroutine, settles its owner and scope, and starts it at StartNode. A
// running one is stopped first. Returns null, after a report, when there is no owner or when MAIN
// is started by a node that may not own it.
FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::StartCoroutine(std::shared_ptr<FOstraAILogicComplexNode> StartNode,
                                                                                                       FName CoroutineName,
                                                                                                       EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                                                                       const FOstraAILogicNode* Owner,
                                                                                                       std::shared_ptr<FInstancedStruct> ScopeData)
{
    static constexpr const char* Function = "FOstraAILogicTree_ProcessingInstance::StartCoroutine";
    const std::string NameText = CoroutineName.ToString();
    if (!Owner)
    {
        OstraAILogicTree::ReportMessagef("[%s] [Name = %s] Starting coroutine with no owner.", Function, NameText.c_str());
        return nullptr;
    }
    if (CoroutineName == MainCoroutineName())
    {
        const FOstraAILogicNode* ServiceRoot = Service && Service->RootComplexNode ? Service->RootComplexNode->Node : nullptr;
        // Once the service has a root node, only that very node may own MAIN. Before that, any
        // FOstraAILogicNode_Virtual_LTService node is accepted.
        if (ServiceRoot ? Owner != ServiceRoot : !Owner->IsA<FOstraAILogicNode_Virtual_LTService>())
        {
            OstraAILogicTree::ReportMessagef("[%s] [Name = %s] Main coroutine can be only started with service node as an owner.", Function, NameText.c_str());
            return nullptr;
        }
    }
    FContextPtr Context = FindCoroutine(CoroutineName);
    if (!Context)
    {
        Context = CreateCoroutine(CoroutineName, CoroutineScope, Owner);
    }
    else if (Context->RunStatus == ERunStatus::Running)
    {
        Context->Stop();
    }
    // A coroutine just made by CreateCoroutine is already bound to Owner and ends in the last
    // branch. Binding here is for one that exists without an owner, such as MAIN before its first
    // start or a coroutine that StopCoroutine unbound.
    if (const FOstraAILogicNode* Bound = FindOwner(*Context); !Bound)
    {
        BindOwner(Owner, CoroutineScope, *Context);
    }
    else if (Bound != Owner)
    {
        // The old owner goes first: UnbindOwner clears OwnerNode, so the other order would wipe
        // the new owner.
        UnbindOwner(Bound, *Context);
        BindOwner(Owner, CoroutineScope, *Context);
        OstraAILogicTree::ReportMessagef("[%s] %s Starting coroutine with other owner [%d] than coroutine is already bind to [%d].", Function,
                                         Context->DescribeForMessages().c_str(), int32(Owner->Id.Id), int32(Bound->Id.Id));
    }
    else
    {
        Context->Scope = CoroutineScope;
    }
    // Without new scope data the coroutine keeps what it has. StartInject differs and passes on a
    // null as well.
    if (ScopeData)
    {
        Context->SetScopeData(std::move(ScopeData));
    }
    // Lists the contexts started from each step, keyed by the step's address. The entries are weak
    // and do not keep a context alive. A context is listed once per step however often it
    // restarts, and expired entries are dropped when a new one is added.
    auto& Started = CoroutinesByStartNode[StartNode.get()];
    const bool bListed = std::any_of(Started.begin(), Started.end(), [&](const auto& Entry) { return Entry.lock() == Context; });
    if (!bListed)
    {
        std::erase_if(Started, [](const auto& Entry) { return Entry.expired(); });
        Started.push_back(Context);
    }
    // Comes after the lookup above, which needs StartNode's address, because the pointer is moved
    // away here.
    Context->Start(std::move(StartNode));
    return Context;
}

FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::StartCoroutineFromNode(const FOstraAILogicNode* Node, FName CoroutineName,
                                                                                                               EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                                                                               const FOstraAILogicNode* Owner,
                                                                                                               std::shared_ptr<FInstancedStruct> ScopeData)
{
    return StartCoroutine(FOstraAILogicComplexNode::MakeStarted(Node), CoroutineName, CoroutineScope, Owner, std::move(ScopeData));
}

// Returns null both when it stopped a running coroutine and when the name is unknown. A coroutine
// that was not running is returned untouched. The stopped context keeps its slot until a later
// tick removes it.
FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::StopCoroutine(FName CoroutineName)
{
    FContextPtr Context = FindCoroutine(CoroutineName);
    if (!Context || Context->RunStatus != ERunStatus::Running)
    {
        return Context;
    }
    // Unbound before the stop, so that a StopCoroutinesOwnedBy call for this owner made during the
    // stop does not find it again.
    if (const FOstraAILogicNode* Bound = FindOwner(*Context))
    {
        UnbindOwner(Bound, *Context);
    }
    Context->Stop();
    return nullptr;
}

void FOstraAILogicTree_ProcessingInstance::StopAllCoroutines()
{
    for (const FContextPtr& Context : GetCoroutines())
    {
        // Checked for each one at its turn, as stopping an earlier coroutine may have ended this
        // one already.
        if (Context->RunStatus == ERunStatus::Running)
        {
            StopCoroutine(Context->Name);
        }
    }
}

// Stops the running coroutines bound to Owner, leaving out Except, so a coroutine can end its
// siblings without ending itself.
void FOstraAILogicTree_ProcessingInstance::StopCoroutinesOwnedBy(const FOstraAILogicNode* Owner, const FOstraAILogicTree_ExecutionContext* Except)
{
    auto [First, Last] = OwnerBindings.equal_range(Owner);
    if (First == Last)
    {
        return;
    }
    // Over a copy: stopping one may end coroutines bound to its own nodes.
    std::vector<FContextPtr> Owned;
    for (auto It = First; It != Last; ++It)
    {
        if (FContextPtr Context = It->second.lock(); Context && Context.get() != Except && Context->RunStatus == ERunStatus::Running)
        {
            Owned.push_back(std::move(Context));
        }
    }
    for (const FContextPtr& Context : Owned)
    {
        UnbindOwner(Owner, *Context);
        // An earlier stop in this loop may have ended this coroutine too. Its binding is removed
        // in either case.
        if (Context->RunStatus == ERunStatus::Running)
        {
            Context->Stop();
        }
    }
}

// Adds an entry without looking for an older one, so a context that already has an owner must be
// unbound first. One owner can hold several coroutines, which is why lookups go through
// equal_range.
void FOstraAILogicTree_ProcessingInstance::BindOwner(const FOstraAILogicNode* Owner, EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                     FOstraAILogicTree_ExecutionContext& Context)
{
    std::weak_ptr<FOstraAILogicTree_ExecutionContext> Bound = Context.weak_from_this();
    // Counted only when the entry can be told for the context's own by its lock, as UnbindOwner tells it.
    Context.OwnOwnerBindings += Bound.expired() ? 0 : 1;
    OwnerBindings.emplace(Owner, std::move(Bound));
    Context.OwnerNode = Owner;
    Context.Scope = CoroutineScope;
}

void FOstraAILogicTree_ProcessingInstance::UnbindOwner(const FOstraAILogicNode* Owner, FOstraAILogicTree_ExecutionContext& Context)
{
    Context.OwnerNode = nullptr;
    auto [First, Last] = OwnerBindings.equal_range(Owner);
    for (auto It = First; It != Last; ++It)
    {
        const FContextPtr Bound = It->second.lock();
        if (!Bound || Bound.get() == &Context)
        {
            Context.OwnOwnerBindings -= Bound ? 1 : 0;
            OwnerBindings.erase(It);
            return;
        }
    }
}

// The map is keyed by owner, so finding the owner of a context means walking the bindings. An
// expired entry locks to null and cannot match.
const FOstraAILogicNode* FOstraAILogicTree_ProcessingInstance::FindOwner(const FOstraAILogicTree_ExecutionContext& Context) const
{
    for (const auto& [Owner, Bound] : OwnerBindings)
    {
        if (Bound.lock().get() == &Context)
        {
            return Owner;
        }
    }
    return nullptr;
}

// Does nothing outside Executor mode. MAIN alone takes a short path, and as soon as there is a
// second slot the full pass in TickEach runs.
void FOstraAILogicTree_ProcessingInstance::Tick(float DeltaSeconds)
{
    if (Mode != EOstraAILogicTree_Processing_Mode::Executor)
    {
        return;
    }
    if (Coroutines.size() == 1 && MainContext)
    {
        // MAIN alone, the usual case: the one entry is MainContext (set only to a stored coroutine, cleared as it
        // goes), and a finished MAIN stays. No snapshot to take: the depth keeps MAIN alive through a replacement of
        // its entry during its own tick.
        if (MainContext->RunStatus == ERunStatus::Running)
        {
            ++TickDepth;
            MainContext->Tick(DeltaSeconds);
            EndTick();
        }
        return;
    }
    TickEach(DeltaSeconds);
}

// Ticks the coroutines present at the start of the pass. One that is started during the pass gets
// its first tick from this instance in the next one.
void FOstraAILogicTree_ProcessingInstance::TickEach(float DeltaSeconds)
{
    ++TickDepth;
    // Taken out while it is walked, so that a tick started from inside this one fills storage of its own. Plain
    // pointers: the depth keeps every coroutine displaced meanwhile alive.
    std::vector<FOstraAILogicTree_ExecutionContext*> Present = std::move(TickedCoroutines);
    Present.clear();
    for (const FContextPtr& Context : Coroutines)
    {
        if (Context)
        {
            Present.push_back(Context.get());
        }
    }
    std::vector<FName> Finished;
    for (FOstraAILogicTree_ExecutionContext* Context : Present)
    {
        if (TickCoroutine(*Context, DeltaSeconds))
        {
            Finished.push_back(Context->Name);
        }
    }
    // Removal waits until each coroutine had its turn, so those ticked later in the pass still
    // find the finished ones by name.
    for (FName Name : Finished)
    {
        RemoveCoroutine(Name);
    }
    Present.clear();
    TickedCoroutines = std::move(Present);
    // Has to follow the removals: they run with the depth above zero and park their contexts in
    // DisplacedDuringTick, which this call empties.
    EndTick();
}

// With a tick nested in another, the depth goes from 1 to 2. The inner end brings it back to 1 and
// frees nothing; the outer end reaches 0 and releases the displaced contexts, whose code can no
// longer be running in a tick.
void FOstraAILogicTree_ProcessingInstance::EndTick()
{
    if (--TickDepth == 0)
    {
        DisplacedDuringTick.clear();
    }
}

// Puts With into the slot, where null marks it free. Outside a tick the old context is simply
// dropped by the assignment.
void FOstraAILogicTree_ProcessingInstance::Displace(FContextPtr& Slot, FContextPtr With)
{
    if (TickDepth > 0 && Slot)
    {
        DisplacedDuringTick.push_back(std::move(Slot));
    }
    Slot = std::move(With);
}

// Returns true when the coroutine has ended and should be removed. One that ends during its tick
// here still returns false. The next pass finds it Completed or Stopped, runs its pending work and
// returns true, so removal comes one pass after the end.
bool FOstraAILogicTree_ProcessingInstance::TickCoroutine(FOstraAILogicTree_ExecutionContext& Context, float DeltaSeconds)
{
    const ERunStatus Status = Context.RunStatus;
    if (Status == ERunStatus::Running)
    {
        Context.Tick(DeltaSeconds);
        return false;
    }
    if ((Status != ERunStatus::Completed && Status != ERunStatus::Stopped) || Context.Name == MainCoroutineName())
    {
        return false;
    }
    auto [First, Last] = PendingWork.equal_range(Context.Name);
    for (auto It = First; It != Last; ++It)
    {
        if (It->second)
        {
            It->second();
        }
    }
    // The entries are erased together after the calls, so the work is not run again for a later
    // coroutine of the same name.
    PendingWork.erase(Context.Name);
    return true;
}

void FOstraAILogicTree_ProcessingInstance::RemoveCoroutine(FName CoroutineName)
{
    auto Slot = std::find_if(Coroutines.begin(), Coroutines.end(), [&](const FContextPtr& Entry) { return Entry && Entry->Name == CoroutineName; });
    if (Slot == Coroutines.end())
    {
        return;
    }
    // This copy keeps the context alive after its slot is emptied, as its address and number are
    // still read below.
    const FContextPtr Context = *Slot;
    if (const FOstraAILogicNode* Bound = FindOwner(*Context))
    {
        UnbindOwner(Bound, *Context);
    }
    // The slot is emptied and not erased, so the others keep their places and CreateCoroutine can
    // fill the gap. With MAIN, a free slot and B stored, removing B leaves MAIN alone, which
    // brings back the short path in Tick.
    Displace(*Slot, nullptr);
    // Trailing free slots are dropped, so the storage never grows past the most coroutines held at once.
    while (!Coroutines.empty() && !Coroutines.back())
    {
        Coroutines.pop_back();
    }
    if (MainContext == Context.get())
    {
        MainContext = nullptr;
    }
    if (Context->Id < NextCoroutineNumber)
    {
        FreeCoroutineNumbers.push_back(Context->Id);
    }
}

// Looks up the coroutine for StartInject and StopInject and reports why an inject cannot go ahead.
// MissingFormat must take four strings in this order: function, coroutine, inject, coroutine.
FOstraAILogicTree_ProcessingInstance::FContextPtr FOstraAILogicTree_ProcessingInstance::FindInjectTarget(const char* Function, const char* MissingFormat,
                                                                                                         FName InjectName, FName CoroutineName) const
{
    const std::string CoroutineText = CoroutineName.ToString();
    FContextPtr Context = FindCoroutine(CoroutineName);
    if (!Context)
    {
        OstraAILogicTree::ReportMessage(QS::Printf(MissingFormat, Function, CoroutineText.c_str(), InjectName.ToString().c_str(), CoroutineText.c_str()));
        return nullptr;
    }
    if (InjectName.IsNone())
    {
        OstraAILogicTree::ReportMessagef("[%s] [Name = %s] Inject name must be not empty.", Function, CoroutineText.c_str());
        return nullptr;
    }
    return Context;
}

bool FOstraAILogicTree_ProcessingInstance::StartInject(std::shared_ptr<FOstraAILogicComplexNode> ComplexNode, FName InjectName, FName CoroutineName,
                                                       EOstraAILogicTree_InjectMode InjectMode, std::shared_ptr<FInstancedStruct> ScopeData)
{
    const FContextPtr Context = FindInjectTarget("FOstraAILogicTree_ProcessingInstance::StartInject", "[%s] [Name = %s] Trying to inject %s to non existing coroutine: %s.",
                                                 InjectName, CoroutineName);
    if (!Context)
    {
        return false;
    }
    FOstraAILogicTree_FrameQuery Query;
    Query.InjectName = InjectName;
    const auto Earlier = Context->FindExecutionFrame(Query);
    if (Earlier)
    {
        PopFramesAbove(*Context, Earlier);
    }
    // If an earlier inject was found, it is now the top frame and goes in any mode. Otherwise only
    // ReplaceStackFrame takes the current top away. A behavior or phase frame is kept, and the
    // inject is pushed above it.
    if (Context->GetNumFrames() > 0 && (Earlier || InjectMode == EOstraAILogicTree_InjectMode::ReplaceStackFrame) &&
        !IsBehaviorOrPhase(Context->GetTopFrame()->GetNode()))
    {
        Context->PopExecutionStackFrame(EStatus::Stopped);
    }
    Context->SetScopeData(std::move(ScopeData));
    Context->bSettlingAfterChange = false;
    // Read before the push below, which moves ComplexNode away.
    const FOstraAILogicNode* Node = ComplexNode ? ComplexNode->Node : nullptr;
    const bool bWithDecorator = Node && Node->HasDecoratorOfType(FOstraAILogicNodeDecorator_BehaviorInject::StaticStruct());
    Context->PushExecutionStackFrame(std::move(ComplexNode), {}, FOstraAILogicTree_InjectInfo{InjectName, bWithDecorator});
    return true;
}

// Returns true only when the inject's own frame was popped. If that frame belongs to a behavior or
// phase it stays and the result is false, although the frames above it are gone by then.
bool FOstraAILogicTree_ProcessingInstance::StopInject(FName InjectName, FName CoroutineName)
{
    const FContextPtr Context = FindInjectTarget("FOstraAILogicTree_ProcessingInstance::StopInject", "[%s] [Name = %s] Trying stop inject %s on non existing coroutine: %s.",
                                                 InjectName, CoroutineName);
    if (!Context)
    {
        return false;
    }
    FOstraAILogicTree_FrameQuery Query;
    Query.InjectName = InjectName;
    const FOstraAILogicTree_FrameHandle Frame = Context->FindExecutionFrame(Query);
    if (!Frame)
    {
        return false;
    }
    PopFramesAbove(*Context, Frame);
    // The handle is compared again because the stack may have been emptied without meeting Frame.
    if (Context->GetTopFrameHandle() == Frame && !IsBehaviorOrPhase(Context->GetTopFrame()->GetNode()))
    {
        Context->PopExecutionStackFrame(EStatus::Stopped);
        return true;
    }
    return false;
}

void FOstraAILogicTree_ProcessingInstance::Teardown()
{
    for (const FContextPtr& Context : GetCoroutines())
    {
        if (Context->RunStatus == ERunStatus::Running)
        {
            Context->Stop();
        }
    }
    // A second pass over a fresh list: all coroutines are stopped before the first is removed, so
    // they can still find each other by name while stopping. After this the object holds no
    // coroutines, and a further call has nothing to stop.
    for (const FContextPtr& Context : GetCoroutines())
    {
        RemoveCoroutine(Context->Name);
    }
    MainContext = nullptr;
    DefaultCriteria.reset();
}
