/*
 * Keeps the instance data of nodes and decorators in entries on execution frames: it finds the
 * frame an entry belongs on, makes the entry and tears it down. The node's scope picks the storage
 * frame, and making, reading and releasing all go through that one lookup, so they agree on where
 * the data lives. A push fills the entries before the step runs, and the release of a frame runs
 * the deinitialize hooks before the values go. Released node values wait in SpareNodeData and are
 * taken back by later entries of the same type, while decorator values are destroyed. During query
 * processing one private frame, QueryStorage, stands in for the stack.
 */
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAILogicTreeExecutionContextInline.h"

#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeNodeInstanceData.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAILogicTreePool.h"
#include "Object/Class.h"

namespace
{
using EScope = EOstraAILogicTree_InstanceDataScope;

// The first match in list order wins, so a second decorator of the same type on a node is not seen
// by the name checks in FrameMatches.
template <typename T>
const T* FirstDecoratorOfNode(const FOstraAILogicNode& Node)
{
    for (const FInstancedStruct& Entry : Node.Decorators)
    {
        if (const T* Decorator = Entry.GetPtr<T>())
        {
            return Decorator;
        }
    }
    return nullptr;
}

// Compares addresses, not values: the decorator must be the very object in the node's list, and an
// equal copy does not match.
bool NodeCarriesDecorator(const FOstraAILogicNode& Node, const FOstraAILogicNodeDecorator* Decorator)
{
    for (const FInstancedStruct& Entry : Node.Decorators)
    {
        if (Entry.GetMemory() == Decorator)
        {
            return true;
        }
    }
    return false;
}

// The criteria are tried in a fixed order and the first one that is set decides alone. A query
// with both ScopeName and Node set compares just the scope name. An empty NodeTypes list counts as
// not set and falls through, and a query with nothing set matches no frame.
bool FrameMatches(const FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicTree_FrameQuery& Query, bool bDirectlyBelowStart)
{
    const FOstraAILogicNode* Node = Frame.GetNode();
    if (Query.ScopeName)
    {
        const auto* Scope = Node ? FirstDecoratorOfNode<FOstraAILogicNodeDecorator_Scope>(*Node) : nullptr;
        return Scope && Scope->Name == *Query.ScopeName;
    }
    if (Query.InjectName)
    {
        // A name put on the frame itself is enough; when it is missing or different, the node's
        // own inject decorator can still match.
        if (Frame.bHasInjectName && Frame.InjectName == *Query.InjectName)
        {
            return true;
        }
        const auto* Inject = Node ? FirstDecoratorOfNode<FOstraAILogicNodeDecorator_BehaviorInject>(*Node) : nullptr;
        return Inject && Inject->Name == *Query.InjectName;
    }
    if (Query.NodeTypes && !Query.NodeTypes->empty())
    {
        auto IsListed = [&](const FOstraAILogicNode* Candidate) {
            for (const UScriptStruct* Type : *Query.NodeTypes)
            {
                // Exact type only: a struct derived from a listed type does not match, so each
                // derived type has to be listed itself.
                if (Candidate && Candidate->GetScriptStruct() == Type)
                {
                    return true;
                }
            }
            return false;
        };
        if (IsListed(Node))
        {
            return true;
        }
        // The conditional yields a temporary vector, which the range-for keeps alive for the whole
        // loop; a frame without a step walks an empty one.
        for (const FOstraAILogicNode* SubNode : Frame.ComplexNode ? Frame.ComplexNode->SubNodes : std::vector<const FOstraAILogicNode*>())
        {
            if (IsListed(SubNode))
            {
                return true;
            }
        }
        return false;
    }
    if (Query.Node)
    {
        return Frame.Executes(*Query.Node);
    }
    if (Query.Decorator)
    {
        if (Node && NodeCarriesDecorator(*Node, *Query.Decorator))
        {
            return true;
        }
        for (const FOstraAILogicNode* SubNode : Frame.ComplexNode ? Frame.ComplexNode->SubNodes : std::vector<const FOstraAILogicNode*>())
        {
            if (NodeCarriesDecorator(*SubNode, *Query.Decorator))
            {
                return true;
            }
        }
        return false;
    }
    // A false value here asks for nothing and ends in no match, the same as leaving it unset.
    if (Query.bImmediateParent && *Query.bImmediateParent)
    {
        return bDirectlyBelowStart;
    }
    return false;
}

// Empties the value but leaves the entry in its container; taking the entry out is the caller's
// part.
void DestroyEntryData(FOstraAILogicTree_InstanceDataEntry& Entry) { Entry.Data.Reset(); }
} // namespace

// FindFrameIndex answers with the number of frames when nothing matches, so the bounds check is
// the test for success and a miss gives an empty handle.
FOstraAILogicTree_ExecutionContext::FFrameHandle FOstraAILogicTree_ExecutionContext::FindExecutionFrame(const FOstraAILogicTree_FrameQuery& Query) const
{
    const size_t Index = FindFrameIndex(Query);
    return Index < GetNumFrames() ? Frames[Index]->GetHandle() : FFrameHandle{};
}

// Walks from the top of the stack down, so the innermost match wins. The start frame itself is
// left out: with five frames and a start at index 3, Below is 3 and the frames 2, 1 and 0 are
// tried. A miss returns 5, which is no valid index.
size_t FOstraAILogicTree_ExecutionContext::FindFrameIndex(const FOstraAILogicTree_FrameQuery& Query) const
{
    size_t Below = GetNumFrames();
    if (Query.StartAfter)
    {
        const FFrame* Start = ResolveFrame(Query.StartAfter);
        // Stays 0 when the start frame no longer resolves or is not on this stack, so the search
        // below runs over nothing and reports a miss rather than starting from the top.
        Below = 0;
        for (size_t I = GetNumFrames(); Start && I-- > 0;)
        {
            if (Frames[I] == Start)
            {
                Below = I;
                break;
            }
        }
    }
    for (size_t I = Below; I-- > 0;)
    {
        // Just the first frame tried can be the immediate parent: with a start at index 3 that is
        // index 2. Without a start no frame counts as one.
        if (FrameMatches(*Frames[I], Query, Query.StartAfter && I + 1 == Below))
        {
            return I;
        }
    }
    return GetNumFrames();
}

// Returns the frame that stores the data of this node and its decorators, or null when there is
// none. bReport chooses whether a miss is reported or stays silent, for callers that expect one.
FOstraAILogicTree_ExecutionFrame* FOstraAILogicTree_ExecutionContext::GetDataStorageExecutionFramePtr(const FOstraAILogicNode& Node,
                                                                                                     const FOstraAILogicTree_ExecutionFrame* Hint, bool bReport)
{
    // A query must not write to the frames of the running stack, so every scope lands on one frame
    // made on first use.
    if (IsQueryProcessing())
    {
        if (!QueryStorage)
        {
            QueryStorage = std::make_unique<FFrame>();
        }
        return QueryStorage.get();
    }
    const EScope Scope = Node.GetInstanceDataScope();
    // The frame that runs this node (StackFrame), its parent or the coroutine's root; the hint is tried first.
    const FOstraAILogicNode* Wanted = Scope == EScope::StackFrame         ? &Node
                                      : Scope == EScope::ParentScope      ? Node.Parent
                                      : Scope == EScope::ExecutionContext ? RootNode
                                                                          : nullptr;
    // The common case on a push, where the hint is the frame that runs the wanted node, ends here
    // without a search. The hint comes in const, but callers add and remove entries on the frame
    // they get back.
    if (Wanted && Hint && Hint->Executes(Wanted))
    {
        return const_cast<FOstraAILogicTree_ExecutionFrame*>(Hint);
    }
    return SearchDataStorageFrame(Node, Scope, Wanted, Hint, bReport);
}

// The slow path. A scope bound to a certain node looks for the frame running it below the hint;
// Behavior, Phase and Service look for a frame by node type instead. A node in ParentScope without
// a parent has no wanted node and no type either, so it ends as a miss.
FOstraAILogicTree_ExecutionFrame* FOstraAILogicTree_ExecutionContext::SearchDataStorageFrame(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope,
                                                                                            const FOstraAILogicNode* Wanted,
                                                                                            const FOstraAILogicTree_ExecutionFrame* Hint, bool bReport)
{
    FFrame* Found = nullptr;
    if (Wanted)
    {
        FOstraAILogicTree_FrameQuery Query;
        // A hint that is not on this context's stack leaves the whole stack to search.
        if (Hint && ResolveFrame(Hint->GetHandle()) == Hint)
        {
            // Starting below the hint loses nothing, as the caller has already found that the hint
            // does not run the wanted node.
            Query.StartAfter = Hint->GetHandle();
        }
        Query.Node = Wanted;
        const size_t Index = FindFrameIndex(Query);
        Found = Index < GetNumFrames() ? Frames[Index] : nullptr;
    }
    else if (Scope == EScope::Behavior || Scope == EScope::Phase || Scope == EScope::Service)
    {
        const UScriptStruct* Type = Scope == EScope::Behavior ? FOstraAILogicNode_Behavior::StaticStruct()
                                    : Scope == EScope::Phase  ? FOstraAILogicNode_Phase::StaticStruct()
                                                              : FOstraAILogicNode_Virtual_LTService::StaticStruct();
        FOstraAILogicTree_FrameQuery Query;
        Query.NodeTypes = std::vector<const UScriptStruct*>{Type};
        // These scopes live on the main context's stack, so that data asked for from another
        // coroutine is found in the same place. Without a main context this one's stack is
        // searched.
        const FOstraAILogicTree_ExecutionContext* In = GetMainContext();
        In = In ? In : this;
        const size_t Index = In->FindFrameIndex(Query);
        Found = Index < In->GetNumFrames() ? In->Frames[Index] : nullptr;
    }
    if (!Found)
    {
        if (!bReport)
        {
            return nullptr;
        }
        OstraAILogicTree::ReportMessagef("[%s] %s Couldn't find execution stack frame to access node or its decorators data: %s (%s)",
                                         "FOstraAILogicTree_ExecutionContext::GetDataStorageExecutionFramePtr", DescribeForMessages().c_str(),
                                         StaticEnum<EScope>()->GetNameStringByValue(int64(Scope)).c_str(), Node.GetLabel().c_str());
        return nullptr;
    }
    return Found;
}


// Reads only and makes nothing: null means that no storage frame was found or that the node has no
// entry on it. The entry on the top frame is tried first because it needs no scope lookup.
FInstancedStruct* FOstraAILogicTree_ExecutionContext::SearchNodeInstanceData(const FOstraAILogicNode& Node)
{
    if (FOstraAILogicTree_InstanceDataEntry* Own = FindTopOwnEntry(Node))
    {
        return &Own->Data;
    }
    FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, GetTopFrame());
    FOstraAILogicTree_InstanceDataEntry* Entry = Storage ? Storage->InstanceData.Find(&Node) : nullptr;
    return Entry ? &Entry->Data : nullptr;
}

// Looks up without creating, so a decorator whose data was not initialized gives null.
FInstancedStruct* FOstraAILogicTree_ExecutionContext::GetDecoratorInstanceData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node)
{
    FOstraAILogicTree_InstanceDataEntry* Entry = FindOrAddDecoratorInstanceData(Decorator, Node, GetTopFrame(), false).second;
    return Entry ? &Entry->Data : nullptr;
}

// The first value is true only when this call added the entry, which tells the caller that it
// still has to be bound and initialized. The entry is null when there is no storage frame, or when
// it is absent and bCreate is false.
std::pair<bool, FOstraAILogicTree_InstanceDataEntry*> FOstraAILogicTree_ExecutionContext::FindOrAddDecoratorInstanceData(
    const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node, const FOstraAILogicTree_ExecutionFrame* Hint, bool bCreate)
{
    FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, Hint);
    if (!Storage)
    {
        return {false, nullptr};
    }
    if (FOstraAILogicTree_InstanceDataEntry* Entry = Storage->DecoratorInstanceData.Find(&Decorator))
    {
        return {false, Entry};
    }
    if (!bCreate)
    {
        return {false, nullptr};
    }
    return {true, &Storage->DecoratorInstanceData.AddAbsent(&Decorator)};
}

// Records which context owns the entry, in one of three forms: the flag alone when this context
// owns both the data and the frame, a weak reference to the owner otherwise, or neither when the
// processing instance has no coroutine of this name.
void FOstraAILogicTree_ExecutionContext::BindOwnerContext(FOstraAILogicTree_InstanceDataEntry& Entry, const FOstraAILogicTree_ExecutionFrame& Storage)
{
    // The coroutine of this name in the processing instance, without a count of its own on the way. Names are unique
    // there, so while the entry found last still holds this context under the same name, the search would find it.
    const FOstraAILogicTree_ExecutionContext* Owner = this;
    const std::shared_ptr<FOstraAILogicTree_ExecutionContext>* Entered = nullptr;
    if (ProcessingInstance)
    {
        const auto& Coroutines = ProcessingInstance->Coroutines;
        if (IsOwnNamedCoroutine())
        {
            Entered = &Coroutines[OwnCoroutineSlot];
        }
        else
        {
            Entered = ProcessingInstance->FindCoroutineEntry(Name);
            if (Entered && Entered->get() == this)
            {
                // The slot is remembered only when the entry found is this very context; another
                // context under the same name is used as the owner this once and not cached.
                OwnCoroutineSlot = uint32(Entered - Coroutines.data());
                OwnCoroutineName = Name;
            }
        }
        Owner = Entered ? Entered->get() : nullptr;
    }
    // Data kept by the owner's own frames lives no longer than the owner: no weak count to keep.
    Entry.bOwnedByStorageContext = Owner == this && OwnsFrame(Storage);
    // The flag and the weak reference exclude each other, so an old reference is cleared here and
    // not left beside the flag.
    if (Entry.bOwnedByStorageContext || !Owner)
    {
        Entry.OwnerContext.reset();
    }
    else if (Entered)
    {
        // Assigned straight from the stored shared pointer, which makes no temporary strong
        // reference; weak_from_this serves when there is no processing instance to look in.
        Entry.OwnerContext = *Entered;
    }
    else
    {
        Entry.OwnerContext = weak_from_this();
    }
}

// Can be called repeatedly for the same node: an entry that exists is left alone, with its value,
// and nodes recorded as having no data cost one flag test.
void FOstraAILogicTree_ExecutionContext::InitializeNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Frame)
{
    if (!Node.HasWalkFact(FOstraAILogicNode::WalkHasData))
    {
        return;
    }
    FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, &Frame);
    if (!Storage || Storage->InstanceData.Find(&Node))
    {
        // Data kept below survives repeated pushes of the same node.
        return;
    }
    MakeNodeEntry(Node, *Storage);
}

// Storage must hold no entry for the node yet, as the entry is added without a search. bOwnFrame
// is the caller's word that Storage is a frame of this context, which lets the owner lookup be
// skipped.
void FOstraAILogicTree_ExecutionContext::MakeNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage, bool bOwnFrame)
{
    const UScriptStruct* Type = Node.GetRecordedInstanceDataType();
    FOstraAILogicTree_InstanceDataEntry* Made = nullptr;
    bool bRecycled = true;
    if (!SpareNodeData.IsEmpty() && SpareNodeData.Last().GetScriptStruct() == Type)
    {
        // The spare released last, as the search below finds first: taken from the end, nothing moves.
        Made = &Storage.InstanceData.AddAbsent(&Node, std::move(SpareNodeData.Last()));
        SpareNodeData.DropLast();
    }
    else
    {
        // The data released last of the type first: a node pushed again takes back what it let go.
        size_t Spare = SpareNodeData.Num();
        // With spares of types A, B, A, C and a wanted A, the fast path fails on C and this walk
        // stops at index 2, the A released last. If none fits, Spare stays at the count, here 4,
        // and a new value is made.
        for (size_t I = SpareNodeData.Num(); I-- > 0;)
        {
            if (SpareNodeData[I].GetScriptStruct() == Type)
            {
                Spare = I;
                break;
            }
        }
        bRecycled = Spare < SpareNodeData.Num();
        Made = bRecycled ? &Storage.InstanceData.AddAbsent(&Node, std::move(SpareNodeData[Spare])) : &Storage.InstanceData.AddAbsent(&Node);
        if (bRecycled)
        {
            // The move has left an empty value in this slot, so the slot has to go, or later
            // searches would walk over it.
            SpareNodeData.RemoveAt(Spare);
        }
    }
    FOstraAILogicTree_InstanceDataEntry& Entry = *Made;
    if (bOwnFrame && IsOwnNamedCoroutine())
    {
        // What BindOwnerContext finds for an entry on the owner's own frame; a new entry holds no weak reference.
        Entry.bOwnedByStorageContext = true;
    }
    else
    {
        BindOwnerContext(Entry, Storage);
    }
    Entry.Node = &Node;
    // By now the entry is in Storage with its owner and node set, so initialization runs on a
    // bound entry. A new value is always initialized; a recycled one, reset when it was released,
    // skips this if the default already suits the node.
    if (!bRecycled || !OstraAILogicTree::KeepsDefaultValue(*this, Node, Entry.Data))
    {
        OstraAILogicTree::InitializeNodeInstanceData(*this, Node, Entry.Data, bRecycled);
    }
}

// Leaves the entry empty but in place, and runs no deinitialize hook: callers that need it run it
// first, while the value still exists.
void FOstraAILogicTree_ExecutionContext::RecycleNodeData(FOstraAILogicTree_InstanceDataEntry& Entry)
{
    const UScriptStruct* Type = Entry.Data.GetScriptStruct();
    // An entry without a value has nothing to keep, and a full store takes no more, which bounds
    // the memory held by spares.
    if (!Type || SpareNodeData.Num() >= MaxSpareNodeData)
    {
        DestroyEntryData(Entry);
        return;
    }
    // What the value holds goes now, as it would with the value; the entry is left empty.
    Entry.Data.InitializeAs(Type);
    SpareNodeData.Emplace(std::move(Entry.Data));
}

void FOstraAILogicTree_ExecutionContext::EnsureNodeInstanceData(const FOstraAILogicNode& Node)
{
    // A search walks nodes that are not running: without their storage frame there is nothing to make.
    if (FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, GetTopFrame(), false))
    {
        // Storage is passed as the hint, so for the scopes bound to a node the second lookup
        // inside ends at once on the same frame.
        InitializeNodeEntry(Node, *Storage);
    }
}

void FOstraAILogicTree_ExecutionContext::InitializeDecoratorEntries(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Frame)
{
    for (const FInstancedStruct& Item : Node.Decorators)
    {
        const FOstraAILogicNodeDecorator* Decorator = Item.GetPtr<FOstraAILogicNodeDecorator>();
        if (!Decorator || !Decorator->HasInstanceData())
        {
            continue;
        }
        const auto [bCreated, Entry] = FindOrAddDecoratorInstanceData(*Decorator, Node, &Frame, true);
        // An entry that was there before keeps its value and its owner, so pushing the same node
        // again does not reset its decorators.
        if (!bCreated || !Entry)
        {
            continue;
        }
        // The dereference relies on the call above: an entry was created, so the same lookup with
        // the same node and hint has just found a frame.
        BindOwnerContext(*Entry, *GetDataStorageExecutionFramePtr(Node, &Frame));
        Entry->Node = &Node;
        if (!Entry->Data.IsValid())
        {
            // The value must exist before the hook runs, as the hook is handed only the context
            // and has to reach its data through it.
            Entry->Data.InitializeAs(Decorator->GetInstanceDataType());
            Decorator->OnInitializeInstanceData(*this);
        }
    }
}

void FOstraAILogicTree_ExecutionContext::InitializeStackFrameData(FOstraAILogicTree_ExecutionFrame& Frame) { MakeStackFrameData(Frame); }

// The hook sees the value before it is destroyed; unlike ReleaseNodeEntry, this does not hand the
// value to the spares. With bRemove false the emptied entry stays on its frame; with true, Entry
// must not be used after the call.
void FOstraAILogicTree_ExecutionContext::DeinitializeNodeInstanceData(const FOstraAILogicNode& Node, FOstraAILogicTree_InstanceDataEntry* Entry, bool bRemove)
{
    if (!Entry)
    {
        return;
    }
    Node.OnDeinitializeInstanceData(*this, Entry->Data);
    DestroyEntryData(*Entry);
    if (bRemove)
    {
        if (FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, GetTopFrame()))
        {
            RemoveNodeEntry(Node, *Storage);
        }
    }
}

// Follows the same order as for nodes: hook, then value, then entry. The storage frame is looked
// up from the node, while the entry is keyed by the decorator's address.
void FOstraAILogicTree_ExecutionContext::DeinitializeDecoratorInstanceData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node,
                                                                           FOstraAILogicTree_InstanceDataEntry* Entry, bool bRemove)
{
    if (!Entry)
    {
        return;
    }
    Decorator.OnDeinitializeInstanceData(*this, Node, Entry->Data);
    DestroyEntryData(*Entry);
    if (bRemove)
    {
        if (FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, GetTopFrame()))
        {
            Storage->DecoratorInstanceData.Remove(&Decorator);
        }
    }
}

// Releases only what belongs to the given scope. When a child's frame is popped with StackFrame,
// its ParentScope data stays on the parent's frame. Decorators are checked apart from the node,
// since each carries a scope of its own.
void FOstraAILogicTree_ExecutionContext::ReleaseScopedInstanceData(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope,
                                                                   const FOstraAILogicTree_ExecutionFrame* Hint)
{
    if (Node.HasWalkFact(FOstraAILogicNode::WalkHasData) && Node.GetInstanceDataScope() == Scope)
    {
        FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, Hint);
        if (FOstraAILogicTree_InstanceDataEntry* Entry = Storage ? Storage->InstanceData.Find(&Node) : nullptr)
        {
            ReleaseNodeEntry(Node, *Storage, *Entry);
        }
    }
    if (Node.HasWalkFact(FOstraAILogicNode::WalkDecorated))
    {
        ReleaseScopedDecoratorInstanceData(Node, Scope, Hint);
    }
}

// Entry must be the node's entry in Storage. The order matters: deinitializing needs the value,
// recycling moves it away, and removal comes last because it ends the life of Entry.
void FOstraAILogicTree_ExecutionContext::ReleaseNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage,
                                                          FOstraAILogicTree_InstanceDataEntry& Entry)
{
    DeinitializeData(Node, Entry.Data);
    RecycleNodeData(Entry);
    // Removed from the frame that held it: the hint's search, which the top frame's search also finds while the
    // frame being popped is still on the stack.
    RemoveNodeEntry(Node, Storage);
}

void FOstraAILogicTree_ExecutionContext::RemoveNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage)
{
    // The mark says that the node's own data is the first entry here, so it is cleared before that
    // entry goes.
    if (Storage.OwnDataNode == &Node)
    {
        Storage.OwnDataNode = nullptr;
        if (Storage.InstanceData.Num() == 1 && !Storage.InstanceData.At(0).second.Data.IsValid())
        {
            // The own entry is first: alone, it is the last one too, and released it holds nothing that runs code.
            Storage.InstanceData.DropLast();
            return;
        }
    }
    Storage.InstanceData.Remove(&Node);
}

// For a frame whose own entry is its only one: it recycles entry 0 but drops the last, and these
// are the same just when there is one entry. No deinitialize hook runs here.
void FOstraAILogicTree_ExecutionContext::ReleaseOwnEntry(FOstraAILogicTree_ExecutionFrame& Frame)
{
    RecycleNodeData(Frame.InstanceData.At(0).second);
    Frame.OwnDataNode = nullptr;
    Frame.InstanceData.DropLast();
}

void FOstraAILogicTree_ExecutionContext::ReleaseScopedDecoratorInstanceData(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope,
                                                                            const FOstraAILogicTree_ExecutionFrame* Hint)
{
    for (const FInstancedStruct& Item : Node.Decorators)
    {
        const FOstraAILogicNodeDecorator* Decorator = Item.GetPtr<FOstraAILogicNodeDecorator>();
        // A decorator whose scope differs is left for the release of that scope, even though its
        // node is being released now.
        if (!Decorator || !Decorator->HasInstanceData() || Decorator->InstanceDataScope != Scope)
        {
            continue;
        }
        FOstraAILogicTree_ExecutionFrame* Storage = GetDataStorageExecutionFramePtr(Node, Hint);
        if (FOstraAILogicTree_InstanceDataEntry* Entry = Storage ? Storage->DecoratorInstanceData.Find(Decorator) : nullptr)
        {
            // The value goes after the hook and the entry after the value; decorator values are
            // not kept as spares.
            Decorator->OnDeinitializeInstanceData(*this, Node, Entry->Data);
            DestroyEntryData(*Entry);
            Storage->DecoratorInstanceData.Remove(Decorator);
        }
    }
}

// Works in two passes: first the step's own nodes, whose entries are removed as they are released,
// then whatever is left on the frame. The removal keeps the second pass from running a hook twice
// for the same data.
void FOstraAILogicTree_ExecutionContext::ReleaseFrameInstanceData(FOstraAILogicTree_ExecutionFrame& Frame)
{
    const FOstraAILogicComplexNode* Step = Frame.ComplexNode;
    // An empty frame is not enough to stop: a step that is not plain still goes on, since the
    // lookup may place its data on another frame, as it does during a query.
    if (Frame.InstanceData.IsEmpty() && Frame.DecoratorInstanceData.IsEmpty() && (Frame.bPlainStep || !Step || !Step->Node))
    {
        // Nothing is stored here, and the step's nodes keep nothing anywhere.
        return;
    }
    if (Step && Step->Node)
    {
        // The node's own data where its read finds it, else where the search does.
        if (FOstraAILogicTree_InstanceDataEntry* Own = FindOwnFirstEntry(Frame, *Step->Node))
        {
            ReleaseNodeEntry(*Step->Node, Frame, *Own);
            // ReleaseNodeEntry covers the node's value only, so its decorators need this call; the
            // other branch gets both from ReleaseScopedInstanceData.
            if (Step->Node->HasWalkFact(FOstraAILogicNode::WalkDecorated))
            {
                ReleaseScopedDecoratorInstanceData(*Step->Node, EScope::StackFrame, &Frame);
            }
        }
        else
        {
            ReleaseScopedInstanceData(*Step->Node, EScope::StackFrame, &Frame);
        }
        for (const FOstraAILogicNode* SubNode : Step->SubNodes)
        {
            ReleaseScopedInstanceData(*SubNode, EScope::StackFrame, &Frame);
        }
    }
    // What other nodes left here (ParentScope children, the coroutine's or MAIN's scoped data): emptied now, the
    // entries go with the frame.
    for (auto& [Node, Entry] : Frame.InstanceData)
    {
        // The walk is over the container itself, so entries are emptied and not removed. One that
        // is already empty skips the hook, and recycling it does no more than reset it.
        if (Entry.Data.IsValid() && Node)
        {
            DeinitializeData(*Node, Entry.Data);
        }
        RecycleNodeData(Entry);
    }
    for (auto& [Decorator, Entry] : Frame.DecoratorInstanceData)
    {
        // The hook needs the node as well as the decorator, which is why the entry records its
        // node when it is made.
        if (Entry.Data.IsValid() && Decorator && Entry.Node)
        {
            Decorator->OnDeinitializeInstanceData(*this, *Entry.Node, Entry.Data);
        }
        DestroyEntryData(Entry);
    }
}
