/*
 * Runs one linked tree on one instance: the tree supplies nodes, offsets and copy steps worked out
 * in advance, while what changes during a run lies in the instance data. Start lays out a single
 * memory block, makes the data of the nodes that are not tasks, and enters the first state whose
 * conditions pass. A checked tick takes the due events, ticks the active state's tasks, completes
 * the state when they end it, and then looks for a transition. Tasks may stop or restart the run
 * from inside a call, so run status, active state and entry count are read again after such calls.
 * The steady key tells which ticks may skip checks and has to follow changes of state and queue.
 */
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeLog.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace QSPrivate;


// --- instance data ----------------------------------------------------------------------------------------------

FStateTreeInstanceData& FStateTreeInstanceData::operator=(FStateTreeInstanceData&& Other) noexcept
{
    if (this != &Other)
    {
        // What this object holds is destroyed first, since that needs its own block, slots and
        // alive bytes, which are replaced next. On a self-move this would destroy the very data to
        // be kept, hence the test above.
        ReleaseNodes();
        Tree = std::exchange(Other.Tree, nullptr);
        LinkStamp = std::exchange(Other.LinkStamp, 0);
        SteadyKey = std::exchange(Other.SteadyKey, 0);
        // Only the pointer changes hands and the memory stays where it is, so Alive, Kept and
        // References, which point into the block, can be handed over as they are.
        Block = std::move(Other.Block);
        LayoutToken = std::exchange(Other.LayoutToken, 0);
        Alive = std::exchange(Other.Alive, nullptr);
        Kept = std::exchange(Other.Kept, nullptr);
        References = std::exchange(Other.References, nullptr);
        NumReferences = std::exchange(Other.NumReferences, 0);
        Slots = std::move(Other.Slots);
        Other.Slots.clear();
        Parameters = std::move(Other.Parameters);
        // The source ends up without block, tree or active state and with status Unset, so its
        // destructor finds nothing to release.
        ActiveState = std::exchange(Other.ActiveState, INDEX_NONE);
        RunStatus = std::exchange(Other.RunStatus, EStateTreeRunStatus::Unset);
        StateStatus = Other.StateStatus;
        Active = Other.Active;
        EventQueue = std::move(Other.EventQueue);
        TickEvents = std::move(Other.TickEvents);
    }
    return *this;
}

FStateTreeInstanceData::~FStateTreeInstanceData() { ReleaseNodes(); }

// Tokens lie LayoutTokenStep apart because a steady key is a token plus a list's shape or the
// events-queued mark, and the offsets added for one layout must not reach the next token.
uint64 FStateTreeInstanceData::MakeLayoutToken()
{
    // Game thread only, as the runs are.
    static uint64 Last = 0;
    return Last += LayoutTokenStep;
}

// Destroys the data of each slot that holds a live value, whether its node is alive or its data is
// merely kept for the next entry. The bytes are cleared along the way, so a second call does
// nothing. The block itself stays allocated for another run.
void FStateTreeInstanceData::ReleaseNodes()
{
    // Before the first start, and after being moved from, there is no block, and Alive and Kept
    // point nowhere.
    if (!Block)
    {
        return;
    }
    for (size_t I = 0; I < Slots.size(); ++I)
    {
        if (Alive[I] || Kept[I])
        {
            Slots[I].Type->DestroyStruct(Block.get() + Slots[I].Offset);
            Alive[I] = 0;
            Kept[I] = 0;
        }
    }
}

// True means queued, not delivered: a later tick takes the event once its delay is spent. Starting
// a run clears the queue, so an event sent before that start does not arrive.
bool FStateTreeInstanceData::SendEvent(const FGameplayTag& Tag, const FInstancedStruct& Payload, FName Origin)
{
    if (!Tag.IsValid())
    {
        QS_LOG(LogStateTree, Warning, "FStateTreeInstanceData::SendEvent: %s: an event needs a tag", Tree ? Tree->GetPathName().c_str() : "no tree");
        return false;
    }
    QueueEvent(Tag, Payload, Origin);
    return true;
}

// --- context ----------------------------------------------------------------------------------------------------

FStateTreeExecutionContext::FStateTreeExecutionContext(UObject& InOwner, const UStateTree& InStateTree, FStateTreeInstanceData& InInstanceData)
    : StateTree(InStateTree), InstanceData(InInstanceData), Owner(InOwner)
{
    // Paired with RemoveContext in the destructor; the tree knows this context by its address in
    // between.
    StateTree.AddContext(*this);
    const size_t Count = InStateTree.GetContextDataDescs().size();
    if (Count > std::size(InlineContextData))
    {
        // With more data than the inline array holds, the pointers go to the heap. make_unique
        // sets them to null, so a datum that nobody sets is caught by CheckContextData.
        MoreContextData = std::make_unique<UObject*[]>(Count);
    }
}

FStateTreeExecutionContext::~FStateTreeExecutionContext() { UStateTree::RemoveContext(*this); }

bool FStateTreeExecutionContext::RefuseContextDatum(FName Name) const
{
    QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::SetContextDataByName: %s: the schema describes no context datum %s",
           StateTree.GetPathName().c_str(), Name.ToString().c_str());
    return false;
}

// Passes when each described datum is set, its descriptor has a class and the object is of that
// class; a tree that describes none passes too. The answer is remembered in ContextDataCheck,
// which is cleared before the loop so that the early return leaves it at 0.
bool FStateTreeExecutionContext::CheckContextData() const
{
    const std::vector<FStateTreeExternalDataDesc>& Descs = StateTree.GetContextDataDescs();
    ContextDataCheck = 0;
    for (size_t I = 0; I < Descs.size(); ++I)
    {
        const UObject* Datum = ContextData()[I];
        if (!Datum || !Descs[I].Class || !Datum->IsA(Descs[I].Class))
        {
            return false;
        }
    }
    ContextDataCheck = 1;
    return true;
}

// Logs which precondition failed and returns false. The link is looked at first, so a tree that
// fails on both counts is reported as not linked.
bool FStateTreeExecutionContext::RefuseRun(const char* Function) const
{
    if (!StateTree.IsReadyToRun())
    {
        QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::%s: %s did not link and does not run", Function, StateTree.GetPathName().c_str());
    }
    else
    {
        QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::%s: %s: a context datum is not set with an object of its class", Function,
               StateTree.GetPathName().c_str());
    }
    return false;
}

UWorld* FStateTreeExecutionContext::GetWorld() const { return Owner.GetWorld(); }

FName FStateTreeExecutionContext::GetActiveStateName() const
{
    return InstanceData.ActiveState != INDEX_NONE ? StateTree.GetLinkedStates()[size_t(InstanceData.ActiveState)].Name : FName();
}

// Gives the node's data, or null if the instance is not laid out for the tree's current link, the
// node is not the tree's own, or its data is not made now. Comparing addresses catches a node of
// another tree that happens to have the same index. The alive byte is read last, because it needs
// a valid layout and index.
void* FStateTreeExecutionContext::FindInstanceDataPtr(const FStateTreeNodeBase& Node) const
{
    const std::vector<FStateTreeLinkedNode>& Nodes = StateTree.GetLinkedNodes();
    const size_t Index = size_t(Node.NodeIndex); // INDEX_NONE wraps past every size
    if (!IsLaidOutForTree() || Index >= Nodes.size() || Nodes[Index].Node != &Node || !InstanceData.Alive[Index])
    {
        return nullptr;
    }
    return InstanceData.Block.get() + Nodes[Index].Offset;
}

void* FStateTreeExecutionContext::FindInstanceDataOrFail(const FStateTreeNodeBase& Node) const
{
    void* Data = FindInstanceDataPtr(Node);
    if (!Data)
    {
        QSFatalError(QS::Printf("state tree node %s has no instance data now", Node.Name.ToString().c_str()));
    }
    return Data;
}

// Makes one node's data in its place in the block. A node without a data type, or with data
// already made, is left alone, so existing values are not reset.
void FStateTreeExecutionContext::MakeNode(int32 NodeIndex)
{
    const FStateTreeLinkedNode& Node = StateTree.GetLinkedNodes()[size_t(NodeIndex)];
    uint8& Alive = InstanceData.Alive[size_t(NodeIndex)];
    if (!Node.InstanceDataType || Alive)
    {
        return;
    }
    void* Memory = InstanceData.Block.get() + Node.Offset;
    // Plain data can be taken over as bytes. Any other type has to be constructed in the raw
    // memory first, because CopyScriptStruct assigns to an existing value.
    if (Node.bPlainData)
    {
        CopyStateTreeBytes(Memory, Node.Defaults, Node.InstanceDataType->GetStructureSize());
    }
    else
    {
        Node.InstanceDataType->InitializeStruct(Memory);
        Node.InstanceDataType->CopyScriptStruct(Memory, Node.Defaults);
    }
    Alive = 1;
    // Comes after the defaults are copied, which would otherwise overwrite the resolved addresses.
    ResolveHeldReferences(Node.HeldReferences.data(), uint32(Node.HeldReferences.size()), InstanceData.Block.get());
}

void FStateTreeExecutionContext::ReleaseAllNodes()
{
    InstanceData.ReleaseNodes();
    // The node at hand may be one whose data has just been destroyed.
    CurrentNode = nullptr;
}

// Fills one slot for each linked reference with its type, its address if that is fixed, and the
// byte that tells whether it is alive. Parameters and block must be in place before this runs, and
// the slots must be filled before MakeEntryImages and MakeNode use them.
void FStateTreeExecutionContext::ResolveReferences()
{
    const std::vector<FStateTreeLinkedReference>& References = StateTree.GetLinkedReferences();
    const std::vector<FStateTreeLinkedNode>& Nodes = StateTree.GetLinkedNodes();
    for (size_t I = 0; I < References.size(); ++I)
    {
        const FStateTreeLinkedReference& Reference = References[I];
        FStateTreeReferenceSlot& Slot = InstanceData.References[I];
        // A parameter lives as long as the run's parameters.
        static const uint8 AlwaysAlive = 1;
        Slot = FStateTreeReferenceSlot();
        Slot.Type = Reference.Source.Type;
        Slot.Alive = &AlwaysAlive;
        uint8* Container = nullptr;
        if (Reference.Kind == EStateTreeBindingSourceKind::Parameter)
        {
            Container = static_cast<uint8*>(ParameterValue(Reference.SourceIndex));
        }
        else
        {
            Container = InstanceData.Block.get() + Nodes[size_t(Reference.SourceIndex)].Offset;
            // A pointer to the node's alive byte rather than its value now: tasks are made and
            // dropped as states change, and the slot has to follow without being filled again.
            Slot.Alive = InstanceData.Alive + Reference.SourceIndex;
        }
        // A dynamic path leads through arrays or instanced values that may move or change, so no
        // address is stored for it and ResolveDynamicReference walks the path instead.
        if (Container && !Reference.Source.bDynamic)
        {
            Slot.Address = Container + Reference.Source.Offset;
        }
    }
}

// Prepares the bytes that entering a state copies: the linked defaults with this run's addresses
// already filled in. EnterStateInline can then make all task data of such a state with one copy
// instead of resolving each reference on each entry.
void FStateTreeExecutionContext::MakeEntryImages()
{
    uint8* const Block = InstanceData.Block.get();
    const FStateTreeReferenceSlot* const Slots = ReferenceSlots(Block);
    for (const FStateTreeLinkedState& State : StateTree.GetLinkedStates())
    {
        // States left out here either copy the linked defaults unchanged or make their tasks' data
        // one by one.
        if (!State.bPlainTaskData || !State.bHoldsReferences)
        {
            continue;
        }
        uint8* const Image = Block + State.EntryImageOffset;
        std::memcpy(Image, State.TaskDefaults.data(), State.TaskDefaults.size());
        for (const FStateTreeHeldReference& Ref : State.HeldReferences)
        {
            // Resolved for the place the data is made at, not the image's.
            const FStateTreeReferenceSlot& Slot = Slots[Ref.RefIndex];
            // BlockOffset counts from the start of the block, but the image begins with the
            // state's task data. With TaskDataOffset 64 and BlockOffset 80, the reference lies 16
            // bytes into the image.
            FStateTreePropertyRef& Held = *reinterpret_cast<FStateTreePropertyRef*>(Image + (Ref.BlockOffset - State.TaskDataOffset));
            // A slot without an address, as a dynamic path has, leaves ResolvedFor null, and
            // ResolvedValue with it.
            Held.ResolvedFor = Slot.Address ? reinterpret_cast<const FStateTreePropertyRef*>(Block + Ref.BlockOffset) : nullptr;
            Held.ResolvedBlock = Block;
            Held.ResolvedValue = Slot.Address;
            Held.ResolvedType = Slot.Type;
        }
    }
}

// Walks the path on the data as it is now and returns value and type together, both null if the
// path leads nowhere. RefIndex has to be in range and a source node's data has to be made; neither
// is tested here.
FStateTreeResolvedReference FStateTreeExecutionContext::ResolveDynamicReference(int32 RefIndex) const
{
    const FStateTreeLinkedReference& Reference = StateTree.GetLinkedReferences()[size_t(RefIndex)];
    void* Container = Reference.Kind == EStateTreeBindingSourceKind::Parameter
                          ? ParameterValue(Reference.SourceIndex)
                          : InstanceData.Block.get() + StateTree.GetLinkedNodes()[size_t(Reference.SourceIndex)].Offset;
    void* Value = AccessValue(Reference.Source, Reference.SourceStruct, Container);
    return {Value, Value ? Reference.Source.Type : nullptr};
}

void* FStateTreeExecutionContext::ResolveDynamicValue(const FStateTreeValueAccess& Access, const UStruct* Struct, void* Container) const
{
    // Through arrays and instanced values the leaf may be gone or changed since the link.
    const FPropertyPathResolution Resolved = Access.Path.Resolve(Struct, Container);
    // The type must still be the linked one, because the copy that follows goes by the linked type
    // and size. An instanced value that now holds something else counts as not found.
    return Resolved.IsValid() && IsSamePropertyType(*Resolved.Type, *Access.Type) ? Resolved.Value : nullptr;
}

// Finds what a binding reads from; null tells CopyBinding that there is nothing to copy.
void* FStateTreeExecutionContext::SourceValue(const FStateTreeLinkedBinding& Binding)
{
    switch (Binding.Kind)
    {
    // The object itself, where the other kinds give the address of a value. CopyBinding treats
    // context bindings apart for this reason.
    case EStateTreeBindingSourceKind::Context: return ContextData()[Binding.SourceIndex];
    case EStateTreeBindingSourceKind::Parameter: return AccessValue(Binding.Source, Binding.SourceStruct, ParameterValue(Binding.SourceIndex));
    case EStateTreeBindingSourceKind::Node:
    {
        const FStateTreeLinkedNode& Source = StateTree.GetLinkedNodes()[size_t(Binding.SourceIndex)];
        // A task of a state that is not active has no data to read. The target of the binding then
        // keeps the value it had.
        if (!InstanceData.Alive[size_t(Binding.SourceIndex)])
        {
            return nullptr;
        }
        return AccessValue(Binding.Source, Binding.SourceStruct, InstanceData.Block.get() + Source.Offset);
    }
    }
    return nullptr;
}

// Carries out a node's linked copy steps in order. Places are offsets into the block, so the same
// steps serve every instance of the tree.
void FStateTreeExecutionContext::RunSteps(const FStateTreeCopyStep* Step, uint32 NumSteps)
{
    // The block stays in place while the run lasts (a restart from a node keeps the layout).
    uint8* const Block = InstanceData.Block.get();
    for (const FStateTreeCopyStep* const End = Step + NumSteps; Step != End; ++Step)
    {
        switch (Step->Op)
        {
        case EStateTreeCopyOp::CopyFromTask:
            // Here Node is the source task. If it is not alive the copy is skipped and the target
            // keeps its value; otherwise the step goes on as a plain copy.
            if (!InstanceData.Alive[size_t(Step->Node)])
            {
                break;
            }
            [[fallthrough]];
        case EStateTreeCopyOp::Copy: CopyStateTreeBytes(Block + Step->Target, Block + Step->Source, Step->Size); break;
        case EStateTreeCopyOp::Function:
            // A property function's data lives through the run.
            RunFunction(*static_cast<const FStateTreePropertyFunctionCommonBase*>(Step->Item), Step->DataNode, Block + Step->Source);
            break;
        case EStateTreeCopyOp::FunctionThenCopy:
            // The function comes first, so that the copy reads what this call has written and not
            // the result of an earlier one.
            RunFunction(*static_cast<const FStateTreePropertyFunctionCommonBase*>(Step->Item), Step->DataNode, Block + Step->FunctionData);
            CopyStateTreeBytes(Block + Step->Target, Block + Step->Source, Step->Size);
            break;
        // The general case, whose two ends are looked up at run time. Node is the target's index
        // here, not the source's as in CopyFromTask.
        case EStateTreeCopyOp::Binding: CopyBinding(*static_cast<const FStateTreeLinkedBinding*>(Step->Item), Step->Node); break;
        }
    }
}

void FStateTreeExecutionContext::CopyBinding(const FStateTreeLinkedBinding& Binding, int32 NodeIndex)
{
    const FStateTreeLinkedNode& Node = StateTree.GetLinkedNodes()[size_t(NodeIndex)];
    void* Source = SourceValue(Binding);
    void* Target = AccessValue(Binding.Target, Node.InstanceDataType, InstanceData.Block.get() + Node.Offset);
    // A dynamic target path may lead nowhere at the moment; only this binding is dropped, and the
    // steps after it still run.
    if (!Target)
    {
        return;
    }
    if (Binding.Kind == EStateTreeBindingSourceKind::Context)
    {
        // Source is the object and not the address of a pointer, so it is stored rather than read
        // through.
        UObject* Object = static_cast<UObject*>(Source);
        if (Binding.Target.Type->GetKind() == EPropertyKind::WeakObject)
            // Every weak pointer is the same handle whatever its class.
            *static_cast<TWeakObjectPtr<UObject>*>(Target) = Object;
        else
            *static_cast<UObject**>(Target) = Object;
    }
    else if (Source && Binding.PlainSize)
    {
        CopyStateTreeBytes(Target, Source, Binding.PlainSize);
    }
    else if (Source)
    {
        // A PlainSize of 0 means that bytes are not enough and the type has to copy the value
        // itself. A null source reaches neither branch.
        Binding.Target.Type->Copy(Target, Source);
    }
}

// All conditions must pass, and an empty list does. Each one's bindings are copied right before
// its test, so it sees current values, and the conditions after a failed one cost nothing.
bool FStateTreeExecutionContext::TestEachCondition(const std::vector<int32>& Conditions)
{
    for (const int32 Index : Conditions)
    {
        const FStateTreeLinkedNode& Node = StateTree.GetLinkedNodes()[size_t(Index)];
        if (Node.NumSteps)
        {
            RunSteps(StateTree.GetCopySteps() + Node.FirstStep, Node.NumSteps);
        }
        if (!CallNode<FStateTreeConditionCommonBase>(Index, [this](const FStateTreeConditionCommonBase& Node) { return Node.TestCondition(*this); }))
        {
            return false;
        }
    }
    return true;
}

namespace
{
// Failed beats Succeeded, and Succeeded beats Running, whichever came first: Succeeded then Failed
// gives Failed, Running then Succeeded gives Succeeded. An answer of Stopped or Unset counts as
// Running.
EStateTreeRunStatus CombineTaskStatus(EStateTreeRunStatus Current, EStateTreeRunStatus Answer)
{
    if (Current == EStateTreeRunStatus::Failed || Answer == EStateTreeRunStatus::Failed)
    {
        return EStateTreeRunStatus::Failed;
    }
    return Current == EStateTreeRunStatus::Succeeded || Answer == EStateTreeRunStatus::Succeeded ? EStateTreeRunStatus::Succeeded
                                                                                              : EStateTreeRunStatus::Running;
}

// The list of a state that ticks one task, on that task's data in Block: copied through registers, since a string
// move costs more than the copy where the compiler picks one.
[[gnu::always_inline]] inline void SetOneTaskList(FStateTreeShortList& Active, const FStateTreeActiveList* Image, uint32 DataOffset, uint8* Block)
{
    // The copy below moves exactly two chunks and eight bytes. If the list's layout changes, the
    // build stops here instead of leaving part of the list uncopied.
    static_assert(FStateTreeActiveList::SizeFor(1) == 2 * sizeof(FStateTreeChunk) + sizeof(uint64));
    const uint8* const From = reinterpret_cast<const uint8*>(Image);
    uint8* const To = reinterpret_cast<uint8*>(&Active);
    const FStateTreeChunk First = LoadStateTreeChunk(From), Second = LoadStateTreeChunk(From + sizeof(FStateTreeChunk));
    uint64 Last;
    std::memcpy(&Last, From + 2 * sizeof(FStateTreeChunk), sizeof(Last));
    StoreStateTreeChunk(To, First);
    StoreStateTreeChunk(To + sizeof(FStateTreeChunk), Second);
    std::memcpy(To + 2 * sizeof(FStateTreeChunk), &Last, sizeof(Last));
    // Set after the copy, which overwrites the field: the linked image is shared by all instances
    // and cannot hold an address in this one's block.
    Active.Task.Data = Block + DataOffset;
}

// A state's alive bytes: most states have one task.
bool AnyStateTreeByteSet(const uint8* Bytes, uint32 Count) { return Count == 1 ? *Bytes != 0 : std::memchr(Bytes, 1, Count) != nullptr; }
// Value has to be 0 or 1, because AnyStateTreeByteSet searches longer ranges for the byte 1 and
// would miss any other mark.
void SetStateTreeBytes(uint8* Bytes, uint8 Value, uint32 Count)
{
    if (Count == 1)
        *Bytes = Value;
    else
        std::memset(Bytes, Value, Count);
}

// The run's parameters: the asset's defaults, then the given values by id, then by name where no id matched.
void OverlayStateTreeParameters(FInstancedPropertyBag& Parameters, const FInstancedPropertyBag& Given)
{
    // Ids go first, so a parameter that was renamed but kept its id still receives its value.
    Parameters.CopyMatchingValuesByID(Given);
    for (const FPropertyBagPropertyDesc& Desc : Given.GetPropertyDescs())
    {
        // A parameter whose id is known is left to the copy above, whatever came of it, and is not
        // tried again by name.
        if (Parameters.FindPropertyDescByID(Desc.ID))
        {
            continue;
        }
        const FPropertyBagPropertyDesc* Target = Parameters.FindPropertyDescByName(Desc.Name);
        // The same name says nothing about the type, and Copy treats both addresses as the
        // target's type, so each part of the description has to agree. A float given for an
        // integer of the same name is passed over, and the asset's default stands.
        if (Target && Target->ValueType == Desc.ValueType && Target->ContainerType == Desc.ContainerType && Target->ValueEnum == Desc.ValueEnum &&
            Target->ValueStruct == Desc.ValueStruct && Target->ValueClass == Desc.ValueClass)
        {
            Target->Type->Copy(Parameters.GetMutableValueAddress(*Target), Given.GetValueAddress(Desc));
        }
    }
}
} // namespace

// Ticks a delay directly on its data, without a virtual call. Any other task that comes here has
// no instance data.
EStateTreeRunStatus FStateTreeExecutionContext::TickOtherTask(const FStateTreeActiveTask& Ticking, float DeltaTime)
{
    if (Ticking.Call == EStateTreeTickCall::Delay)
    {
        return FStateTreeDelayTask::TickInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Ticking.Data), DeltaTime);
    }
    // No data: its look-ups find none.
    CurrentNode = nullptr;
    const EStateTreeRunStatus Answer = Ticking.Task->Tick(*this, DeltaTime);
    CurrentNode = nullptr;
    return Answer;
}

// Ticks the listed tasks in order and combines their answers. A task that fails does not keep the
// later ones from ticking: Succeeded, Failed, Running gives Failed after all three have run.
EStateTreeRunStatus FStateTreeExecutionContext::TickEachTask(const FStateTreeActiveList& Head, float DeltaTime)
{
    // Remembered before the first tick, because a task that restarts the run changes the active
    // state and the header behind Head.
    const int32 StateIndex = InstanceData.ActiveState;
    const uint16 Entries = Head.Entries;
    const uint32 NumTasks = Head.NumTasks;
    // Head holds just the header. The entries of a list this long lie at the start of the block,
    // where EnterStateInline wrote them.
    const FStateTreeActiveTask* const Tasks = reinterpret_cast<const FStateTreeActiveList*>(InstanceData.Block.get())->Tasks();
    EStateTreeRunStatus Status = EStateTreeRunStatus::Running;
    for (uint32 I = 0; I < NumTasks; ++I)
    {
        // A task that stopped and started the run again set out another list: the old state's later tasks tick on, on
        // the new run's data.
        EStateTreeRunStatus Answer = EStateTreeRunStatus::Running;
        // Entries goes up with each state entry, so it reveals a restart even when the same state
        // was entered again. After one, the list in the block may belong to another state and
        // cannot be read for this loop.
        if (Head.Entries == Entries)
        {
            Answer = TickTask(Tasks[I], InstanceData.Block.get(), DeltaTime);
        }
        else
        {
            const FStateTreeLinkedState& Old = StateTree.GetLinkedStates()[size_t(StateIndex)];
            // A copy of the linked entry, since the linked list is shared by all instances and the
            // address set next is this one's.
            FStateTreeActiveTask Ticking = Old.ActiveList->Tasks()[I];
            Ticking.Data = InstanceData.Block.get() + Old.ActiveDataOffsets[I];
            Answer = TickTask(Ticking, InstanceData.Block.get(), DeltaTime);
        }
        // Ending the run destroyed the tasks' data, so none of the later ones may tick. The caller
        // reads RunStatus before it uses this answer.
        if (InstanceData.RunStatus != EStateTreeRunStatus::Running)
        {
            return EStateTreeRunStatus::Running; // a task stopped the run
        }
        // Failure wins over success.
        if (Answer == EStateTreeRunStatus::Failed || (Answer == EStateTreeRunStatus::Succeeded && Status == EStateTreeRunStatus::Running))
        {
            Status = Answer;
        }
    }
    return Status;
}

// The out-of-line form, which StartRun uses. False means that the active state changed during a
// task's entry and the rest of the entry was dropped.
bool FStateTreeExecutionContext::EnterState(int32 StateIndex, const FStateTreeTransitionResult& Transition)
{
    return EnterStateInline(StateIndex, Transition);
}

// Inlined where a transition takes it, which enters a state each time.
[[gnu::always_inline]] inline bool FStateTreeExecutionContext::EnterStateInline(int32 StateIndex, const FStateTreeTransitionResult& Transition)
{
    const FStateTreeLinkedState& State = StateTree.GetLinkedStates()[size_t(StateIndex)];
    FStateTreeInstanceData& Data = InstanceData;
    // Set before any task is called: a task that stops the run from its entry needs this state to
    // be the one that EndRun exits.
    Data.ActiveState = StateIndex;
    Data.StateStatus = EStateTreeRunStatus::Running;
    // The block stays in place while the run lasts (a restart from a task keeps the layout).
    uint8* const Block = Data.Block.get();
    FStateTreeActiveList& Head = Data.Active.Head;
    const uint16 Entries = Head.Entries;
    // A task without data is ticked as one (its place is not read). Most states tick one task: a copy of known size.
    if (State.ActiveListSize == FStateTreeActiveList::SizeFor(1))
    {
        SetOneTaskList(Data.Active, State.ActiveList, *State.ActiveDataOffsets, Block);
    }
    else if (State.ActiveListSize == FStateTreeActiveList::SizeFor(0))
    {
        // Nothing to tick, so the header alone will do and the block is not touched.
        Head = *State.ActiveList;
    }
    else
    {
        // A list of several tasks does not fit in Active. It is written to the start of the block,
        // each entry gets its data's address there, and Head keeps a copy of the header.
        FStateTreeActiveList& Listed = *reinterpret_cast<FStateTreeActiveList*>(Block);
        std::memcpy(&Listed, State.ActiveList, State.ActiveListSize);
        FStateTreeActiveTask* const Ticking = Listed.Tasks();
        for (uint32 I = 0, Num = Listed.NumTasks; I < Num; ++I)
        {
            Ticking[I].Data = Block + State.ActiveDataOffsets[I];
        }
        Head = Listed;
    }
    // The header came from the linked image, so the instance's own count is put back, one higher.
    // TickEachTask compares it to notice a restart during its loop.
    Head.Entries = uint16(Entries + 1);
    // Every task's data is made before the first is entered, so that each sees the earlier ones' data.
    uint8* const Alive = Data.Alive + State.FirstTaskNode;
    // One copy for the whole state is right only while none of its tasks has data. If any is
    // alive, the loop below makes the missing ones and leaves the live values alone.
    if (State.bPlainTaskData && !AnyStateTreeByteSet(Alive, State.NumTasks))
    {
        // Held references come resolved in the run's image.
        const uint8* const Defaults = State.bHoldsReferences ? Block + State.EntryImageOffset : State.TaskDefaults.data();
        CopyStateTreeBytes(Block + State.TaskDataOffset, Defaults, State.TaskDefaults.size());
        SetStateTreeBytes(Alive, 1, State.NumTasks);
    }
    else
    {
        for (const FStateTreeStateTask& Task : State.TaskCalls)
        {
            uint8& TaskAlive = Data.Alive[size_t(Task.NodeIndex)];
            if (!Task.DataType || TaskAlive)
            {
                continue;
            }
            uint8* const Memory = Block + Task.Offset;
            if (Task.bPlainData)
            {
                CopyStateTreeBytes(Memory, Task.Defaults, Task.Size);
            }
            else if (uint8& Kept = Data.Kept[size_t(Task.NodeIndex)])
            {
                // Already the defaults, set when its state was left; its lists kept their room.
                Kept = 0;
            }
            else
            {
                // Neither alive nor kept, so this memory holds no live value yet and has to be
                // constructed before it is assigned to.
                Task.DataType->InitializeStruct(Memory);
                Task.DataType->CopyScriptStruct(Memory, Task.Defaults);
            }
            TaskAlive = 1;
            if (Task.NumHeldReferences)
            {
                // Needed for kept data as well: the defaults copied over it when its state was
                // left replaced the addresses it held.
                ResolveHeldReferences(Task.HeldReferences, Task.NumHeldReferences, Block);
            }
        }
    }
    EStateTreeRunStatus Status = EStateTreeRunStatus::Running;
    // Read once: the calls cannot change the linked state.
    for (const FStateTreeStateTask& Task : State.EnterCalls)
    {
        // Copied right before each task is entered, so that it receives what the entries of
        // earlier tasks have just written.
        CopyTaskBindings(Task.Steps, Task.NumSteps, Block);
        if (Task.Call == EStateTreeTickCall::Delay)
        {
            FStateTreeDelayTask::EnterInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Block + Task.Offset));
            // A delay does not end in its entry, so there is no answer to combine.
            continue;
        }
        // A task can be listed for its bindings alone and then has no entry to call.
        if (!(Task.Hooks & FStateTreeTaskBase::OverridesEnter))
        {
            continue;
        }
        Status = CombineTaskStatus(Status, CallTask(Task, [&](const FStateTreeTaskBase& Node) { return Node.EnterState(*this, Transition); }));
        // Stopping the run clears the active state and destroys the task data, so the remaining
        // tasks must not be entered.
        if (Data.ActiveState != StateIndex)
        {
            return false; // a task stopped the run
        }
    }
    if (Status != EStateTreeRunStatus::Running)
    {
        // Tasks may end the state while it is being entered. It is completed at once, but no
        // transition is taken here; that is left to a tick, so entries do not nest.
        CompleteState(State, Status);
    }
    return true;
}

// Goes through the tasks from last to first and calls those that override the hook. They are told
// before the state is left, while their data is still made.
void FStateTreeExecutionContext::TellStateCompleted(const FStateTreeLinkedState& State, EStateTreeRunStatus Status)
{
    for (auto It = State.TaskCalls.rbegin(); It != State.TaskCalls.rend(); ++It)
    {
        if (It->Hooks & FStateTreeTaskBase::OverridesCompleted)
        {
            CallTask(*It, [&](const FStateTreeTaskBase& Node) { Node.StateCompleted(*this, Status); });
        }
    }
}

// Does nothing without an active state, so EndRun also serves a run that never entered one, as
// when no state's enter conditions pass in StartRun.
void FStateTreeExecutionContext::ExitState(const FStateTreeTransitionResult& Transition)
{
    if (InstanceData.ActiveState != INDEX_NONE)
    {
        LeaveState(StateTree.GetLinkedStates()[size_t(InstanceData.ActiveState)], Transition);
    }
}

// Inlined into taking a transition, which leaves a state each time.
[[gnu::always_inline]] inline void FStateTreeExecutionContext::LeaveState(const FStateTreeLinkedState& State, const FStateTreeTransitionResult& Transition)
{
    // All exits are called before any data is let go, so a leaving task can still read the data of
    // the others.
    for (const FStateTreeStateTask& Task : State.ExitCalls)
    {
        CallTask(Task, [&](const FStateTreeTaskBase& Node) { Node.ExitState(*this, Transition); });
    }
    FStateTreeInstanceData& Data = InstanceData;
    if (State.bPlainTaskData)
    {
        // Plain data stays in place: forgetting a reference in data that is not made, or clearing its byte, does no harm.
        if (State.bHoldsReferences)
        {
            ForgetHeldReferences(State.HeldReferences.data(), uint32(State.HeldReferences.size()), Data.Block.get());
        }
        SetStateTreeBytes(Data.Alive + State.FirstTaskNode, 0, State.NumTasks);
    }
    else
    {
        for (const FStateTreeStateTask& Task : State.TaskCalls)
        {
            uint8& Alive = Data.Alive[size_t(Task.NodeIndex)];
            if (Alive && Task.NumHeldReferences)
            {
                ForgetHeldReferences(Task.HeldReferences, Task.NumHeldReferences, Data.Block.get());
            }
            if (Alive && !Task.bPlainData)
            {
                // The defaults now, so that what it held goes when its state does, while its lists keep their room.
                Task.DataType->CopyScriptStruct(Data.Block.get() + Task.Offset, Task.Defaults);
                // Kept says that the memory holds a live value although the task is not alive: the
                // next entry takes it over without constructing it, and ReleaseNodes still
                // destroys it.
                Data.Kept[size_t(Task.NodeIndex)] = 1;
            }
            Alive = 0;
        }
    }
    // The node at hand may have been one of them (the look-up finds any other).
    CurrentNode = nullptr;
    // Cleared after the exit calls, so a task that asks for the active state's name while leaving
    // still gets this one.
    Data.ActiveState = INDEX_NONE;
    Data.StateStatus = EStateTreeRunStatus::Running;
}

// Ends a run whose tree has linked again since the block was laid out. The tree's new offsets and
// indices do not fit the old block, so the data is released by the instance's own slots and the
// state is dropped without exit calls.
EStateTreeRunStatus FStateTreeExecutionContext::AbandonRun(const char* Function, EStateTreeRunStatus Status)
{
    // The tasks' node objects are the new link's: none is told, the old data is only ended.
    QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::%s: %s linked again while it ran; the run ends %s without exiting its state",
           Function, StateTree.GetPathName().c_str(), StaticEnum<EStateTreeRunStatus>()->GetNameStringByValue(int64(Status)).c_str());
    ReleaseAllNodes();
    InstanceData.ActiveState = INDEX_NONE;
    InstanceData.StateStatus = EStateTreeRunStatus::Running;
    InstanceData.RunStatus = Status;
    InstanceData.SteadyKey = 0;
    InstanceData.EventQueue.clear();
    InstanceData.TickEvents.clear();
    return Status;
}

// The order matters: the exit calls need the tasks' data, so the state is left first and the nodes
// are released after, and the status changes last. TickEvents is not cleared here; Stop and the
// checked ticks do that.
void FStateTreeExecutionContext::EndRun(EStateTreeRunStatus Status)
{
    ExitState({GetActiveStateName(), FName(), Status});
    ReleaseAllNodes();
    InstanceData.RunStatus = Status;
    // Zero is no layout's key, so an ended run is not taken for a steady one.
    InstanceData.SteadyKey = 0;
    InstanceData.EventQueue.clear();
}

EStateTreeRunStatus FStateTreeExecutionContext::Start(const FInstancedPropertyBag* InitialParameters)
{
    const EStateTreeRunStatus Status = StartRun(InitialParameters);
    // Done here because StartRun returns from several places, and the key has to match the outcome
    // of each.
    InstanceData.UpdateSteadyKey();
    return Status;
}

EStateTreeRunStatus FStateTreeExecutionContext::StartRun(const FInstancedPropertyBag* InitialParameters)
{
    if (!CanRun("Start"))
    {
        return EStateTreeRunStatus::Failed;
    }
    // Starting a running instance is not a restart: the run goes on and the given parameters are
    // ignored. A run laid out for an earlier link does not count and is started anew.
    if (InstanceData.RunStatus == EStateTreeRunStatus::Running && IsLaidOutForTree())
    {
        return InstanceData.RunStatus;
    }
    if (InstanceData.Tree && InstanceData.Tree != &StateTree)
    {
        QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::Start: %s: the instance data ran %s; it starts anew", StateTree.GetPathName().c_str(),
               InstanceData.Tree->GetPathName().c_str());
        // The move assignment destroys the other tree's node data by its own slots before dropping
        // its block, so that block is not read with this tree's offsets.
        InstanceData = FStateTreeInstanceData();
        CurrentNode = nullptr;
    }
    const std::vector<FStateTreeLinkedNode>& Nodes = StateTree.GetLinkedNodes();
    // While the tree's link stays the same, a later run on this instance uses the block, the alive
    // bytes and the slots again.
    if (!IsLaidOutForTree())
    {
        ReleaseAllNodes();
        // The reference slots share the block with the node data, so its alignment has to suit
        // both.
        const size_t Alignment = std::max(StateTree.GetInstanceDataAlignment(), alignof(FStateTreeReferenceSlot));
        const size_t DataSize = StateTree.GetInstanceDataSize();
        const size_t NumReferences = StateTree.GetLinkedReferences().size();
        const size_t ReferencesOffset = StateTree.GetReferencesOffset();
        const size_t BlockSize = StateTree.GetBlockSize();
        // The deleter carries the alignment, because memory from an aligned new has to be freed
        // with the same alignment. An empty tree still gets one byte, so that Block is not null.
        InstanceData.Block = std::unique_ptr<uint8[], FStateTreeInstanceData::FBlockDeleter>(
            static_cast<uint8*>(::operator new[](std::max<size_t>(BlockSize, 1), std::align_val_t(Alignment))),
            FStateTreeInstanceData::FBlockDeleter{Alignment});
        // The node data is followed by one alive byte and then one kept byte for each node. With a
        // DataSize of 256 and 10 nodes, Alive begins at 256 and Kept at 266, and a single clearing
        // of 20 bytes covers both.
        InstanceData.Alive = InstanceData.Block.get() + DataSize;
        InstanceData.Kept = InstanceData.Alive + Nodes.size();
        std::memset(InstanceData.Alive, 0, 2 * Nodes.size());
        InstanceData.References = new (InstanceData.Block.get() + ReferencesOffset) FStateTreeReferenceSlot[NumReferences];
        InstanceData.NumReferences = uint32(NumReferences);
        InstanceData.Slots.resize(Nodes.size());
        for (size_t I = 0; I < Nodes.size(); ++I)
        {
            // The instance's own record of types and offsets, which lets it destroy its data even
            // after the tree has linked again and its nodes have changed.
            InstanceData.Slots[I] = {Nodes[I].InstanceDataType, Nodes[I].Offset};
        }
        InstanceData.Tree = &StateTree;
        InstanceData.LinkStamp = StateTree.GetLinkStamp();
        // A new token sets this layout apart from earlier ones, so keys made for those do not
        // match it.
        InstanceData.LayoutToken = FStateTreeInstanceData::MakeLayoutToken();
        KnowLayout();
        // Room for a few events, made once, so that ticks that send and deliver them allocate nothing.
        InstanceData.EventQueue.reserve(4);
        InstanceData.TickEvents.reserve(4);
    }
    // Defaults first, then the given values on top. Both have to be done before ResolveReferences,
    // which takes addresses inside the parameters, and the slots before the images, which copy
    // those addresses.
    InstanceData.Parameters = StateTree.Parameters;
    if (InitialParameters)
    {
        OverlayStateTreeParameters(InstanceData.Parameters, *InitialParameters);
    }
    ResolveReferences();
    MakeEntryImages();
    InstanceData.EventQueue.clear();
    InstanceData.TickEvents.clear();
    // Set before conditions are tested and tasks entered, because Stop acts only on a run that is
    // Running and a task may call it from its entry.
    InstanceData.RunStatus = EStateTreeRunStatus::Running;
    InstanceData.ActiveState = INDEX_NONE;
    for (size_t I = 0; I < Nodes.size(); ++I)
    {
        // Conditions and functions need their data before the first test below. A task's data is
        // made when its state is entered.
        if (Nodes[I].Role != EStateTreeNodeRole::Task)
        {
            MakeNode(int32(I));
        }
    }
    const std::vector<FStateTreeLinkedState>& States = StateTree.GetLinkedStates();
    for (size_t S = 0; S < States.size(); ++S)
    {
        // States are tried in their linked order and the first that accepts is entered. The status
        // is read back afterwards, since a task may already have ended the run.
        if (TestConditions(States[S].EnterConditions))
        {
            EnterState(int32(S), {FName(), States[S].Name, EStateTreeRunStatus::Running});
            return InstanceData.RunStatus;
        }
    }
    // No state can be entered. EndRun also releases the nodes made above.
    EndRun(EStateTreeRunStatus::Failed);
    return InstanceData.RunStatus;
}

// Inlined into both kinds of checked tick.
[[gnu::always_inline]] inline EStateTreeRunStatus FStateTreeExecutionContext::TickRun(float DeltaTime)
{
    FStateTreeInstanceData& Data = InstanceData;
    if (!Data.EventQueue.empty())
    {
        TakeDueEvents();
    }
    const FStateTreeLinkedState& State = StateTree.GetLinkedStates()[size_t(Data.ActiveState)];
    // A state that was completed during its entry does not tick its tasks; it goes straight to the
    // search for a transition.
    if (Data.StateStatus == EStateTreeRunStatus::Running)
    {
        const EStateTreeRunStatus Status = TickTasks(ActiveList(), Data.Block.get(), DeltaTime);
        // A task stopped the run, so there is no state left to complete or to leave.
        if (Data.RunStatus != EStateTreeRunStatus::Running)
        {
            Data.TickEvents.clear();
            return Data.RunStatus;
        }
        if (Status != EStateTreeRunStatus::Running)
        {
            CompleteState(State, Status);
        }
    }
    if (MayTakeTransition(State))
    {
        TakeTransition(State);
    }
    // Events last for one tick: those that no transition used are dropped here.
    Data.TickEvents.clear();
    return Data.RunStatus;
}

EStateTreeRunStatus FStateTreeExecutionContext::TickAllChecked(float DeltaTime)
{
    FStateTreeInstanceData& Data = InstanceData;
    if (Data.Tree != &StateTree || Data.RunStatus != EStateTreeRunStatus::Running)
    {
        // An instance that does not run, or that runs another tree, is left as it is and only its
        // status is returned.
        return Data.RunStatus;
    }
    if (!IsLaidOutForTree())
    {
        return AbandonRun("Tick", EStateTreeRunStatus::Failed);
    }
    // Laid out by the tree's current link, which therefore linked: only the context data are left to check.
    if (!AreContextDataViewsValid())
    {
        RefuseRun("Tick");
        // A missing or wrong context datum skips this tick but does not end the run, which can go
        // on once the datum is set.
        return Data.RunStatus;
    }
    KnowLayout();
    return TickRun(DeltaTime);
}

EStateTreeRunStatus FStateTreeExecutionContext::TickWithEvents(float DeltaTime)
{
    // Steady but for the events queued since: the layout, context data and link the short path knows, a queue and a
    // state that run.
    FStateTreeInstanceData& Data = InstanceData;
    TakeDueEvents();
    const FStateTreeLinkedState& State = StateTree.GetLinkedStates()[size_t(Data.ActiveState)];
    const EStateTreeRunStatus Status = TickTasks(Data.Active.Head, KnownBlock, DeltaTime);
    if (Data.RunStatus == EStateTreeRunStatus::Running) [[likely]]
    {
        // With the tasks still running, bEventsDecide lets the event table replace the search
        // through the transitions. Neither the transition's conditions nor the target's enter
        // conditions are tested on this path, so the flag must not be set for a state that needs
        // such tests.
        if (Status == EStateTreeRunStatus::Running && State.bEventsDecide)
        {
            const FStateTreeLinkedTransition* const Transition = FindEventTransition(State);
            if (Transition && Transition->bFused)
            {
                TakeFusedTransition(Transition->Fused, KnownBlock);
                // The run goes on in the state entered, steady but for an event a task queued during this tick.
                Data.TickEvents.clear();
                // The key is the token plus the new list's shape or, with an event waiting, plus
                // the mark that sends the next tick through the checks. A fused transition calls
                // no task, so the run status need not be read again.
                Data.SteadyKey = Data.LayoutToken + (Data.EventQueue.empty() ? uint64(Data.Active.Head.Shape) : FStateTreeInstanceData::EventsQueuedMark);
                return EStateTreeRunStatus::Running;
            }
            if (Transition)
            {
                TakeKnownTransition(State, *Transition, EStateTreeRunStatus::Running, Data.Block.get());
            }
        }
        else
        {
            if (Status != EStateTreeRunStatus::Running)
            {
                CompleteState(State, Status);
            }
            if (MayTakeTransition(State))
            {
                TakeTransition(State);
            }
        }
    }
    Data.TickEvents.clear();
    // The other paths may have ended the run or called tasks, so the key is worked out from the
    // instance as it now stands.
    Data.UpdateSteadyKey();
    return Data.RunStatus;
}

EStateTreeRunStatus FStateTreeExecutionContext::TickWithChecks(float DeltaTime)
{
    // A steady run but for its queued events needs no check the short path does not make.
    FStateTreeInstanceData& Data = InstanceData;
    // The layout is still compared, because the tree may have linked again after the key was set.
    const bool bEventsOnly = Data.SteadyKey == KnownToken + FStateTreeInstanceData::EventsQueuedMark && IsLaidOutForTree();
    const EStateTreeRunStatus Status = bEventsOnly ? TickRun(DeltaTime) : TickAllChecked(DeltaTime);
    Data.UpdateSteadyKey();
    return Status;
}

// Inlined into its callers, the ticks that complete a state or deliver an event.
[[gnu::always_inline]] inline void FStateTreeExecutionContext::TakeFusedTransition(const FStateTreeFusedTransition& Fused, uint8* Block)
{
    FStateTreeInstanceData& Data = InstanceData;
    // Leaving: no task is told, its data stays in place.
    ForgetHeldReferences(Fused.LeftReferences, Fused.NumLeftReferences, Block);
    // Cleared before the target's bytes are set further down. For a state that leads back to
    // itself both are the same bytes, and the other order would leave its tasks dead.
    SetStateTreeBytes(Block + Fused.LeftAliveOffset, 0, Fused.LeftNumTasks);
    CurrentNode = nullptr;
    // Entering: the target's tasks are not alive, since the state left was the only one.
    Data.ActiveState = Fused.TargetState;
    Data.StateStatus = EStateTreeRunStatus::Running;
    const uint16 Entries = Data.Active.Head.Entries;
    if (Fused.bOneTaskList)
    {
        SetOneTaskList(Data.Active, Fused.ListImage, Fused.ListDataOffset, Block);
    }
    else
    {
        // Just the header is set here, so a target without bOneTaskList must have no tasks to
        // tick.
        Data.Active.Head = *Fused.ListImage;
    }
    Data.Active.Head.Entries = uint16(Entries + 1);
    // Without shared defaults the target's data holds references, and the bytes come from this
    // run's image, where those are already resolved.
    const uint8* const Defaults = Fused.Defaults ? Fused.Defaults : Block + Fused.ImageOffset;
    CopyStateTreeBytes(Fused.DefaultsCopyHalf, Block + Fused.TaskDataOffset, Defaults, Fused.DefaultsSize);
    SetStateTreeBytes(Block + Fused.AliveOffset, 1, Fused.NumTasks);
    // The entry comes after the defaults are in place, since it writes over them: a delay sets its
    // remaining time and a binding its target. In the other order the defaults would wipe both.
    switch (Fused.Entry)
    {
    case EStateTreePlainEntry::None: break;
    case EStateTreePlainEntry::OneDelay:
        FStateTreeDelayTask::EnterInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Block + Fused.EnterDataOffset));
        break;
    case EStateTreePlainEntry::OneFunction: CopyFunctionResult(*Fused.EnterStep, Block); break;
    case EStateTreePlainEntry::Each:
        for (const FStateTreeStateTask *Task = Fused.EnterCalls, *End = Task + Fused.NumEnterCalls; Task != End; ++Task)
        {
            // Bindings go before the delay's entry, which draws its time from Duration and
            // RandomDeviation, and either may be bound.
            CopyTaskBindings(Task->Steps, Task->NumSteps, Block);
            if (Task->Call == EStateTreeTickCall::Delay)
            {
                FStateTreeDelayTask::EnterInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Block + Task->Offset));
            }
        }
        break;
    }
}

// Inlined into both callers: a completed state and an event take it once per transition.
[[gnu::always_inline]] inline void FStateTreeExecutionContext::TakeKnownTransition(const FStateTreeLinkedState& State, const FStateTreeLinkedTransition& Transition,
                                                                                  EStateTreeRunStatus StateStatus, uint8* Block)
{
    if (Transition.bFused)
    {
        return TakeFusedTransition(Transition.Fused, Block);
    }
    if (Transition.Type == EStateTreeTransitionType::Succeeded || Transition.Type == EStateTreeTransitionType::Failed)
    {
        // A transition that ends the tree has no target to enter. EndRun leaves the active state
        // itself, so this branch returns before LeaveState.
        EndRun(Transition.Type == EStateTreeTransitionType::Succeeded ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Failed);
        return;
    }
    const FStateTreeTransitionResult Result{State.Name, Transition.TargetName, StateStatus};
    if (InstanceData.ActiveState != INDEX_NONE) // a condition may have ended the run
    {
        LeaveState(State, Result);
    }
    EnterStateInline(Transition.TargetState, Result);
}

void FStateTreeExecutionContext::FinishTick(EStateTreeRunStatus Status, uint8* Block)
{
    FStateTreeInstanceData& Data = InstanceData;
    // A task stopped the run during the tick, and EndRun has already set the status and the key.
    if (Data.RunStatus != EStateTreeRunStatus::Running)
    {
        return;
    }
    const FStateTreeLinkedState& State = StateTree.GetLinkedStates()[size_t(Data.ActiveState)];
    // No task is told the state completed, and the next state runs: its result is not kept.
    const FStateTreeLinkedTransition* const Fused =
        Status == EStateTreeRunStatus::Running ? nullptr : State.FusedCompletion[Status == EStateTreeRunStatus::Succeeded];
    // FusedCompletion has the failure's transition at 0 and the success's at 1. A null there, or
    // tasks that still run, means the general way.
    if (!Fused)
    {
        return FinishTickInFull(State, Status);
    }
    // The run and its new state run: a key steady with the old state's shape takes the new one's (an event queued
    // during the tick marked it otherwise, and the checked ticks set it again after). Set before the entry, which
    // is then the last work here: an event the entry queues marks the key as it would after.
    if (Data.SteadyKey - Data.LayoutToken - 1 < FStateTreeInstanceData::EventsQueuedMark - 1)
    {
        // The unsigned test lets through offsets from 1 up to just below the mark. Were the mark
        // 8, offsets 1 to 7 would pass, while 0 wraps to a huge number and fails, as 8 does, so a
        // key marked for queued events keeps its mark.
        Data.SteadyKey = Data.LayoutToken + uint64(Fused->Fused.ListImage->Shape);
    }
    TakeFusedTransition(Fused->Fused, Block);
}

void FStateTreeExecutionContext::FinishTickInFull(const FStateTreeLinkedState& State, EStateTreeRunStatus Status)
{
    if (Status != EStateTreeRunStatus::Running)
    {
        // Completing comes first, because the choice of a transition goes by the state's stored
        // result.
        CompleteState(State, Status);
    }
    TakeTransition(State);
    InstanceData.UpdateSteadyKey();
}

// Inlined into the checked ticks, which deliver the events.
[[gnu::always_inline]] inline const FStateTreeLinkedTransition* FStateTreeExecutionContext::FindEventTransition(const FStateTreeLinkedState& State) const
{
    const FStateTreeEvent* const Events = InstanceData.TickEvents.data();
    const FStateTreeEvent* const End = Events + InstanceData.TickEvents.size();
    const FStateTreeEventTransition* const Table = State.EventTable.data();
    const FStateTreeEventTransition* const TableEnd = Table + State.EventTable.size();
    // The usual tick: one event, and one event transition. Tags are valid: the link refused an event transition
    // without one, and no event without one is queued.
    if (End - Events == 1 && TableEnd - Table == 1)
    {
        return Events->Tag.GetTagName() == Table->Tag.GetTagName() ? Table->Transition : nullptr;
    }
    // The order of the table decides, not that of the events: with entries for A and B and the
    // events B, A, the transition for A is returned.
    for (const FStateTreeEventTransition* Entry = Table; Entry != TableEnd; ++Entry)
    {
        const FName Tag = Entry->Tag.GetTagName();
        for (const FStateTreeEvent* Event = Events; Event != End; ++Event)
        {
            if (Event->Tag.GetTagName() == Tag)
            {
                return Entry->Transition;
            }
        }
    }
    return nullptr;
}

// Takes the transition when its trigger fired and its conditions and its target's enter conditions pass.
[[gnu::always_inline]] inline bool FStateTreeExecutionContext::TryTransition(const FStateTreeLinkedState& State, const FStateTreeLinkedTransition& Transition,
                                                                             EStateTreeRunStatus StateStatus)
{
    bool bFired = false;
    switch (Transition.Trigger)
    {
    case EStateTreeTransitionTrigger::OnStateCompleted: bFired = StateStatus != EStateTreeRunStatus::Running; break;
    case EStateTreeTransitionTrigger::OnStateSucceeded: bFired = StateStatus == EStateTreeRunStatus::Succeeded; break;
    case EStateTreeTransitionTrigger::OnStateFailed: bFired = StateStatus == EStateTreeRunStatus::Failed; break;
    // Fires whatever the state's result, so in a completed state it competes with the completion
    // transitions by its place in the list.
    case EStateTreeTransitionTrigger::OnTick: bFired = true; break;
    case EStateTreeTransitionTrigger::OnEvent:
    {
        // A tick holds an event or two: a plain loop, without the set-up of an unrolled search.
        const std::vector<FStateTreeEvent>& Events = InstanceData.TickEvents;
        for (const FStateTreeEvent *Event = Events.data(), *End = Event + Events.size(); Event != End && !bFired; ++Event)
        {
            // Matching does not use the event up: if this transition's conditions fail, a later
            // one for the same tag can still take it.
            bFired = Event->Tag.MatchesTagExact(Transition.EventTag);
        }
        break;
    }
    }
    // The trigger is tested first, so the conditions' bindings are not copied for a transition
    // that has not fired.
    if (!bFired || !TestConditions(Transition.Conditions))
    {
        return false;
    }
    const bool bEndsTree = Transition.Type == EStateTreeTransitionType::Succeeded || Transition.Type == EStateTreeTransitionType::Failed;
    // A transition that ends the tree has no target to ask. For the others a target that refuses
    // entry counts as not taken, and the caller tries the next one.
    if (!bEndsTree && !TestConditions(StateTree.GetLinkedStates()[size_t(Transition.TargetState)].EnterConditions))
    {
        return false;
    }
    TakeKnownTransition(State, Transition, StateStatus, InstanceData.Block.get());
    return true;
}

void FStateTreeExecutionContext::ChooseTransition(const FStateTreeLinkedState& State)
{
    // Kept in a local, since leaving a state sets the stored status back to Running while the
    // result is still needed to choose a transition or end the run.
    const EStateTreeRunStatus StateStatus = InstanceData.StateStatus;
    if (StateStatus == EStateTreeRunStatus::Running)
    {
        // Only its event and tick transitions can fire.
        for (const int32 Index : State.RunningTransitions)
        {
            if (TryTransition(State, State.Transitions[size_t(Index)], StateStatus))
            {
                return;
            }
        }
        // Nothing fired, so the state goes on and its tasks tick again.
        return;
    }
    for (const FStateTreeLinkedTransition& Transition : State.Transitions)
    {
        if (TryTransition(State, Transition, StateStatus))
        {
            return;
        }
    }
    // A completed state that no transition leads out of ends the run with its own result: if its
    // tasks failed and nothing accepts that, the run ends Failed.
    EndRun(StateStatus);
}

void FStateTreeExecutionContext::TakeSomeDueEvents()
{
    // Events due now become this tick's; the rest, and those sent while it runs, wait in the queue.
    std::vector<FStateTreeEvent>& Queue = InstanceData.EventQueue;
    std::vector<FStateTreeEvent>& Events = InstanceData.TickEvents;
    Events.clear();
    // The place the next waiting event goes to, so the queue closes its gaps and keeps its order.
    // Delays of 0, 2, 0, 1 give two events for this tick and leave 2, 1 in the queue. An event
    // already in its place is not moved onto itself.
    size_t Kept = 0;
    for (size_t I = 0; I < Queue.size(); ++I)
    {
        if (Queue[I].Delay <= 0.0f)
            Events.push_back(std::move(Queue[I]));
        else if (Kept != I)
            Queue[Kept++] = std::move(Queue[I]);
        else
            ++Kept;
    }
    // Shrinking keeps the vector's capacity, so the room reserved at the start serves later
    // events.
    Queue.resize(Kept);
}

// Ends the run with the given status and returns that status. If this tree is not running on the
// instance, nothing changes, and the answer is still the status asked for, not how an earlier run
// ended.
EStateTreeRunStatus FStateTreeExecutionContext::Stop(EStateTreeRunStatus CompletionStatus)
{
    if (CompletionStatus == EStateTreeRunStatus::Running || CompletionStatus == EStateTreeRunStatus::Unset)
    {
        QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::Stop: %s: a run does not end %s; it ends Stopped", StateTree.GetPathName().c_str(),
               CompletionStatus == EStateTreeRunStatus::Running ? "Running" : "Unset");
        // Running and Unset would leave an ended run looking like a live one or one that never
        // started.
        CompletionStatus = EStateTreeRunStatus::Stopped;
    }
    if (InstanceData.Tree == &StateTree && InstanceData.RunStatus == EStateTreeRunStatus::Running)
    {
        if (!IsLaidOutForTree())
        {
            return AbandonRun("Stop", CompletionStatus);
        }
        EndRun(CompletionStatus);
        InstanceData.TickEvents.clear();
    }
    return CompletionStatus;
}

void FStateTreeExecutionContext::RefuseEvent() const
{
    QS_LOG(LogStateTree, Warning, "FStateTreeExecutionContext::SendEvent: %s: an event needs a tag", StateTree.GetPathName().c_str());
}

// --- property references ----------------------------------------------------------------------------------------

const FPropertyType* FStateTreePropertyRef::GetPropertyType(const FStateTreeExecutionContext& Context) const
{
    const std::vector<FStateTreeLinkedReference>& References = Context.GetStateTree().GetLinkedReferences();
    // Goes by the link alone, so the type is known even while the value is not there. An index
    // outside the tree's references gives null.
    return RefIndex >= 0 && size_t(RefIndex) < References.size() ? References[size_t(RefIndex)].Source.Type : nullptr;
}
