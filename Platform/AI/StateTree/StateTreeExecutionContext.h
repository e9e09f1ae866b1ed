#pragma once
// Runs one state tree for an owner over the instance data its holder keeps. Made for a call (or kept by the
// holder), filled with the context data the tree's schema describes, by name, before Start and Tick. Game thread
// only. Entry points refuse bad input with a log line naming the tree and the function.
//
// Start: a tree that is not linked, or context data that are not all set with objects of their classes, answer
// Failed and enter nothing; an instance that runs answers its status and nothing changes. Otherwise the run's
// parameters are the asset's defaults overlaid by the given bag (by id, then by name), the condition and property
// function instance data are made, and the first state whose enter conditions pass is entered (none: Failed).
// Entering a state makes its tasks' instance data from their defaults, copies their bindings and calls EnterState
// on each in order (every one, also after one answered Succeeded or Failed); Failed from any completes the state
// failed, otherwise Succeeded from any completes it succeeded.
// Tick: the queued events whose delay is spent become this tick's events (one sent during the tick waits for the
// next); the active state's tasks that tick are ticked in order, each after its bindings are copied; the
// transitions are tried in order, the first whose trigger fired and whose conditions pass is taken (a target state
// whose enter conditions fail is passed over for the next transition); this tick's events are then dropped. A
// completed state that takes no transition ends the tree with its result; a Succeeded or Failed target ends it so.
// Leaving a state (a transition, the end of the tree, Stop) calls ExitState on its tasks in reverse order and then
// releases their instance data (data that is not plain stays made, unreachable, so that the next entry assigns the
// defaults into the room it holds); the end of the run releases the rest.
// A tick of a run whose state goes on and has no event queued takes a short inline path over the tree's list of
// ticking tasks, and one that only has events queued since needs no other check; the built-in delay is entered and
// ticked by the context itself. Bindings are copied by the steps the tree made of
// them when it linked. Entering a state copies the active list the tree laid out for it and, when its tasks' data
// are all plain, their defaults at once; entering and leaving call only the tasks that take part. While the context calls a node, that node's
// instance data is at hand for GetInstanceData; property references resolve through what the run laid out for them.
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreeNodeBase.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreePropertyRef.h"

#include <cstring>
#include <memory>

namespace QSPrivate
{
// Sixteen bytes as one register, read and written without alignment.
using FStateTreeChunk [[gnu::vector_size(16), gnu::aligned(1)]] = uint8;
[[gnu::always_inline]] inline FStateTreeChunk LoadStateTreeChunk(const uint8* From)
{
    FStateTreeChunk Chunk;
    std::memcpy(&Chunk, From, sizeof(Chunk));
    return Chunk;
}
[[gnu::always_inline]] inline void StoreStateTreeChunk(uint8* To, FStateTreeChunk Chunk) { std::memcpy(To, &Chunk, sizeof(Chunk)); }

// Size bytes, Half <= Size <= 2 * Half, as a head and a tail of Half bytes that overlap below 2 * Half: both are read
// (into registers) before either is written.
template <size_t Half>
[[gnu::always_inline]] inline void CopyStateTreeHeadAndTail(uint8* To, const uint8* From, size_t Size)
{
    if constexpr (Half == 8)
    {
        uint64 Head, Tail;
        std::memcpy(&Head, From, 8);
        std::memcpy(&Tail, From + Size - 8, 8);
        std::memcpy(To, &Head, 8);
        std::memcpy(To + Size - 8, &Tail, 8);
    }
    else
    {
        static_assert(Half == 16 || Half == 32);
        constexpr size_t Chunks = Half / sizeof(FStateTreeChunk);
        FStateTreeChunk Head[Chunks], Tail[Chunks];
        for (size_t I = 0; I < Chunks; ++I)
        {
            Head[I] = LoadStateTreeChunk(From + I * sizeof(FStateTreeChunk));
            Tail[I] = LoadStateTreeChunk(From + Size - Half + I * sizeof(FStateTreeChunk));
        }
        for (size_t I = 0; I < Chunks; ++I)
        {
            StoreStateTreeChunk(To + I * sizeof(FStateTreeChunk), Head[I]);
            StoreStateTreeChunk(To + Size - Half + I * sizeof(FStateTreeChunk), Tail[I]);
        }
    }
}

// Plain values and small instance data copy without a call: the sizes numbers come in, and up to eight words.
[[gnu::always_inline]] inline void CopyStateTreeBytes(void* Target, const void* Source, size_t Size)
{
    uint8* const To = static_cast<uint8*>(Target);
    const uint8* const From = static_cast<const uint8*>(Source);
    if (Size == 1)
    {
        std::memcpy(To, From, 1);
    }
    else if (Size == 4)
    {
        std::memcpy(To, From, 4);
    }
    else if (Size >= 8 && Size <= 16)
    {
        CopyStateTreeHeadAndTail<8>(To, From, Size);
    }
    else if (Size > 16 && Size <= 32)
    {
        CopyStateTreeHeadAndTail<16>(To, From, Size);
    }
    else if (Size > 32 && Size <= 64)
    {
        CopyStateTreeHeadAndTail<32>(To, From, Size);
    }
    else
    {
        std::memcpy(To, From, Size);
    }
}

// The same with the half the link chose for Size (StateTreeCopyHalf).
[[gnu::always_inline]] inline void CopyStateTreeBytes(uint8 Half, void* Target, const void* Source, size_t Size)
{
    uint8* const To = static_cast<uint8*>(Target);
    const uint8* const From = static_cast<const uint8*>(Source);
    switch (Half)
    {
    case 8: CopyStateTreeHeadAndTail<8>(To, From, Size); break;
    case 16: CopyStateTreeHeadAndTail<16>(To, From, Size); break;
    case 32: CopyStateTreeHeadAndTail<32>(To, From, Size); break;
    default: CopyStateTreeBytes(Target, Source, Size); break;
    }
}
} // namespace QSPrivate

// Aligned to a cache line, so that what a tick reads of it is one line.
class alignas(64) FStateTreeExecutionContext
{
public:
    FStateTreeExecutionContext(UObject& InOwner, const UStateTree& InStateTree, FStateTreeInstanceData& InInstanceData);
    ~FStateTreeExecutionContext();
    QS_NONCOPYABLE(FStateTreeExecutionContext)

    // False (logged) for a name the schema does not describe. A null object, or one of another class, is kept and
    // makes the views invalid.
    bool SetContextDataByName(FName Name, UObject* Object)
    {
        const std::vector<FStateTreeExternalDataDesc>& Descs = StateTree.GetContextDataDescs();
        for (size_t I = 0; I < Descs.size(); ++I)
        {
            if (Descs[I].Name == Name)
            {
                SetContextDatum(I, Object);
                return true;
            }
        }
        return RefuseContextDatum(Name);
    }
    // The same for a holder that knows where its schema describes the datum: Index is tried first, the name
    // searched when the tree's descriptions hold another datum there.
    bool SetContextDataAt(size_t Index, FName Name, UObject* Object)
    {
        const std::vector<FStateTreeExternalDataDesc>& Descs = StateTree.GetContextDataDescs();
        if (Index < Descs.size() && Descs[Index].Name == Name)
        {
            SetContextDatum(Index, Object);
            return true;
        }
        return SetContextDataByName(Name, Object);
    }
    // Every described datum set with an object of its class (the answer is kept until a datum is set to another
    // object).
    bool AreContextDataViewsValid() const { return ContextDataCheck < 0 ? CheckContextData() : ContextDataCheck != 0; }

    EStateTreeRunStatus Start(const FInstancedPropertyBag* InitialParameters = nullptr);
    EStateTreeRunStatus Tick(float DeltaTime)
    {
        // The short path: a run of the layout this context last saw with its context data valid (since which the
        // tree has not linked again: it forgets what its contexts saw), its state running and no event queued, which
        // the run marks with its state's tick shape: one difference tells all.
        FStateTreeInstanceData& Data = InstanceData;
        const uint64 Mark = Data.SteadyKey - KnownToken;
        // The block as last seen, so that reading it need not wait for the instance data.
        uint8* const Block = KnownBlock;
        QSPrivate::FStateTreeActiveList& Active = Data.Active.Head;
        using QSPrivate::EStateTreeTickShape;
        EStateTreeRunStatus Status;
        // The shapes of one delay or one call are those of states without a tick transition.
        if (Mark == uint64(EStateTreeTickShape::OneDelay))
        {
            Status = FStateTreeDelayTask::TickInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Active.Tasks()->Data), DeltaTime);
        }
        else if (Mark == uint64(EStateTreeTickShape::OneCall))
        {
            Status = CompletingStatus(CallTick(*Active.Tasks(), DeltaTime));
        }
        else if (Mark == uint64(EStateTreeTickShape::OneFunctionCall))
        {
            CopyFunctionResult(*Active.Tasks()->Steps, Block);
            Status = CompletingStatus(CallTick(*Active.Tasks(), DeltaTime));
        }
        else if (Mark - uint64(EStateTreeTickShape::OneTask) <= uint64(EStateTreeTickShape::Tasks) - uint64(EStateTreeTickShape::OneTask))
        {
            // Read first: a task that restarts the run sets the list out again.
            const bool bHasTickTransition = Active.bHasTickTransition;
            Status = TickCalledTasks(Active, Block, DeltaTime);
            if (bHasTickTransition)
            {
                FinishTick(Status, Block);
                return Data.RunStatus;
            }
        }
        else if (Mark == FStateTreeInstanceData::EventsQueuedMark)
        {
            // Steady but for the events queued since: the same layout, context data and link.
            return TickWithEvents(DeltaTime);
        }
        else
        {
            return TickWithChecks(DeltaTime);
        }
        if (Status != EStateTreeRunStatus::Running)
        {
            FinishTick(Status, Block);
        }
        return Data.RunStatus;
    }
    // Leaves the active state and ends the run with the given status, which it answers.
    EStateTreeRunStatus Stop(EStateTreeRunStatus CompletionStatus = EStateTreeRunStatus::Stopped);
    // Queued with no delay; delivered on the next tick.
    void SendEvent(const FGameplayTag& Tag, const FInstancedStruct& Payload = FInstancedStruct(), FName Origin = FName())
    {
        if (!Tag.IsValid()) [[unlikely]]
        {
            return RefuseEvent();
        }
        InstanceData.QueueEvent(Tag, Payload, Origin);
    }

    EStateTreeRunStatus GetStateTreeRunStatus() const { return InstanceData.RunStatus; }
    // None while no state is active.
    FName GetActiveStateName() const;
    UObject* GetOwner() const { return &Owner; }
    UWorld* GetWorld() const;
    const UStateTree& GetStateTree() const { return StateTree; }
    FStateTreeInstanceData& GetInstanceData() const { return InstanceData; }
    // This tick's events (empty outside Tick).
    const std::vector<FStateTreeEvent>& GetEventsToProcess() const { return InstanceData.TickEvents; }

    // A node's instance data while it lives; null otherwise or for a node of another tree.
    void* GetInstanceDataPtr(const FStateTreeNodeBase& Node) const
    {
        // The node the context is calling reads its own data most.
        return &Node == CurrentNode ? CurrentData : FindInstanceDataPtr(Node);
    }
    template <typename TNode>
    typename TNode::FInstanceDataType& GetInstanceData(const TNode& Node) const
    {
        // The node at hand has data: one test.
        void* Data = &Node == CurrentNode ? CurrentData : FindInstanceDataOrFail(Node);
        return *static_cast<typename TNode::FInstanceDataType*>(Data);
    }
    // The data of a node other than the one at hand, or the fatal error of GetInstanceData; out of line so that a
    // task's tick keeps a small frame.
    void* FindInstanceDataOrFail(const FStateTreeNodeBase& Node) const;

    // For FStateTreePropertyRef: the bound value and its type, or nulls.
    QSPrivate::FStateTreeResolvedReference ResolveHeldReference(const FStateTreePropertyRef& Ref) const
    {
        if (HoldsResolution(Ref))
        {
            return {Ref.ResolvedValue, Ref.ResolvedType};
        }
        return ResolvePropertyRef(Ref.RefIndex);
    }
    // The block this context last saw valid (else none, and the reference resolves in full): a reference still at
    // the place its data was made in that block holds what the run resolved, which is a value.
    bool HoldsResolution(const FStateTreePropertyRef& Ref) const { return Ref.ResolvedFor == &Ref && Ref.ResolvedBlock == KnownBlock; }
    QSPrivate::FStateTreeResolvedReference ResolvePropertyRef(int32 RefIndex) const
    {
        if (!IsLaidOutForTree() || size_t(RefIndex) >= InstanceData.NumReferences)
        {
            return {};
        }
        const QSPrivate::FStateTreeReferenceSlot& Slot = InstanceData.References[RefIndex];
        if (!*Slot.Alive)
        {
            return {};
        }
        if (!Slot.Address)
        {
            return ResolveDynamicReference(RefIndex);
        }
        return {Slot.Address, Slot.Type};
    }

private:
    // The whole tick, for every case the short path leaves; then whether the next may take the short path.
    EStateTreeRunStatus TickWithChecks(float DeltaTime);
    EStateTreeRunStatus TickWithEvents(float DeltaTime);
    EStateTreeRunStatus TickAllChecked(float DeltaTime);
    // The tick of a run that may go on: events, tasks, transitions.
    EStateTreeRunStatus TickRun(float DeltaTime);
    EStateTreeRunStatus StartRun(const FInstancedPropertyBag* InitialParameters);
    // The active state's ticking tasks, set out when it was entered (a longer list's header).
    QSPrivate::FStateTreeActiveList& ActiveList() const { return InstanceData.Active.Head; }
    // Ticks the active state's tasks that tick, in order; answers the state's result, or Running (also when a task
    // stopped the run, which the caller reads from the run status).
    EStateTreeRunStatus TickTasks(QSPrivate::FStateTreeActiveList& Active, uint8* Block, float DeltaTime)
    {
        QSPrivate::FStateTreeActiveTask* const Tasks = Active.Tasks();
        // Most states tick one task.
        if (Active.Shape == QSPrivate::EStateTreeTickShape::OneDelay)
        {
            return FStateTreeDelayTask::TickInstance(*reinterpret_cast<FStateTreeDelayTaskInstanceData*>(Tasks->Data), DeltaTime);
        }
        return TickCalledTasks(Active, Block, DeltaTime);
    }
    // The same for a state whose ticking tasks are not one delay. Block is the instance block, as the tick read it
    // first (so that the tick need not read the instance data's block again).
    EStateTreeRunStatus TickCalledTasks(QSPrivate::FStateTreeActiveList& Active, uint8* Block, float DeltaTime)
    {
        using QSPrivate::EStateTreeTickShape;
        QSPrivate::FStateTreeActiveTask* const Tasks = Active.Tasks();
        const EStateTreeTickShape Shape = Active.Shape;
        if (Shape == EStateTreeTickShape::OneCall)
        {
            return CompletingStatus(CallTick(*Tasks, DeltaTime));
        }
        if (Shape == EStateTreeTickShape::OneFunctionCall)
        {
            CopyFunctionResult(*Tasks->Steps, Block);
            return CompletingStatus(CallTick(*Tasks, DeltaTime));
        }
        if (Shape == EStateTreeTickShape::OneTask)
        {
            return CompletingStatus(TickTask(*Tasks, Block, DeltaTime));
        }
        return TickEachTask(Active, DeltaTime);
    }
    // What a task's answer makes of its state: only Failed and Succeeded complete it.
    static EStateTreeRunStatus CompletingStatus(EStateTreeRunStatus Answer)
    {
        return Answer == EStateTreeRunStatus::Failed || Answer == EStateTreeRunStatus::Succeeded ? Answer : EStateTreeRunStatus::Running;
    }
    // Head is the instance data's; the tasks are the list in the block.
    EStateTreeRunStatus TickEachTask(const QSPrivate::FStateTreeActiveList& Head, float DeltaTime);
    // One task's tick, after its bindings are copied.
    EStateTreeRunStatus TickTask(const QSPrivate::FStateTreeActiveTask& Ticking, uint8* Block, float DeltaTime)
    {
        CopyTaskBindings(Ticking.Steps, Ticking.NumSteps, Block);
        if (Ticking.Call != QSPrivate::EStateTreeTickCall::Virtual) [[unlikely]]
        {
            return TickOtherTask(Ticking, DeltaTime);
        }
        return CallTick(Ticking, DeltaTime);
    }
    // The Tick of a task that has data, which lives while its state is active.
    EStateTreeRunStatus CallTick(const QSPrivate::FStateTreeActiveTask& Ticking, float DeltaTime)
    {
        CurrentNode = Ticking.Task;
        CurrentData = Ticking.Data;
        const EStateTreeRunStatus Answer = Ticking.Task->Tick(*this, DeltaTime);
        CurrentNode = nullptr;
        return Answer;
    }
    // The built-in delay, or a task without data, after its bindings are copied.
    EStateTreeRunStatus TickOtherTask(const QSPrivate::FStateTreeActiveTask& Ticking, float DeltaTime);
    // After the tasks of a run that goes on: completes the state with Status (unless Running) and takes a transition.
    void FinishTick(EStateTreeRunStatus Status, uint8* Block);
    // The same for a state that takes no fused transition on completing, or a tick transition.
    [[gnu::noinline]] void FinishTickInFull(const QSPrivate::FStateTreeLinkedState& State, EStateTreeRunStatus Status);
    // The instance data was laid out by this tree's current link.
    bool IsLaidOutForTree() const { return InstanceData.LinkStamp == StateTree.GetLinkStamp(); }
    // Ends a run whose instance data an earlier link laid out; answers Status.
    EStateTreeRunStatus AbandonRun(const char* Function, EStateTreeRunStatus Status);
    bool CanRun(const char* Function) const
    {
        return (StateTree.IsReadyToRun() && AreContextDataViewsValid()) || RefuseRun(Function);
    }
    // Logs why the tree does not run; false.
    bool RefuseRun(const char* Function) const;
    // Logs a context datum the schema does not describe; false.
    bool RefuseContextDatum(FName Name) const;
    // The instance data's layout, seen with the context data valid.
    void KnowLayout()
    {
        KnownBlock = InstanceData.Block.get();
        KnownToken = InstanceData.LayoutToken;
    }
    // The next tick takes the checks.
    void ForgetKnownLayout()
    {
        KnownBlock = &NoBlock;
        KnownToken = 0;
    }
    // A context kept across ticks sets the same objects again: the kept check stands for them. Another object
    // sends the next tick through the checks.
    void SetContextDatum(size_t Index, UObject* Object)
    {
        UObject*& Datum = ContextData()[Index];
        if (Datum != Object)
        {
            Datum = Object;
            ContextDataCheck = -1;
            ForgetKnownLayout();
        }
    }
    bool CheckContextData() const;
    // Logs an event without a tag, which is not queued.
    void RefuseEvent() const;
    // Moves the queued events that are due into this tick's list, which is empty between ticks.
    void TakeDueEvents()
    {
        std::vector<FStateTreeEvent>& Queue = InstanceData.EventQueue;
        bool bAllDue = true;
        for (const FStateTreeEvent& Event : Queue)
        {
            bAllDue &= Event.Delay <= 0.0f;
        }
        if (bAllDue && InstanceData.TickEvents.empty())
        {
            Queue.swap(InstanceData.TickEvents); // both keep their room
            return;
        }
        TakeSomeDueEvents();
    }
    // The same when some wait, or this tick's list holds events: due ones move one by one.
    void TakeSomeDueEvents();
    // The first transition of the active state that fires and whose conditions pass; none, for a completed state,
    // ends the run with its result.
    [[gnu::always_inline]] void TakeTransition(const QSPrivate::FStateTreeLinkedState& State)
    {
        const EStateTreeRunStatus StateStatus = InstanceData.StateStatus;
        if (StateStatus != EStateTreeRunStatus::Running && InstanceData.TickEvents.empty())
        {
            // Found at link unless conditions decide.
            const int32 Known = State.CompletedTransition[StateStatus == EStateTreeRunStatus::Succeeded];
            if (Known == INDEX_NONE)
            {
                return EndRun(StateStatus);
            }
            if (Known != QSPrivate::StateTreeDecideAtRun)
            {
                return TakeKnownTransition(State, State.Transitions[size_t(Known)], StateStatus, InstanceData.Block.get());
            }
        }
        else if (StateStatus == EStateTreeRunStatus::Running && State.bEventsDecide)
        {
            if (const QSPrivate::FStateTreeLinkedTransition* const Transition = FindEventTransition(State))
            {
                TakeKnownTransition(State, *Transition, EStateTreeRunStatus::Running, InstanceData.Block.get());
            }
            return;
        }
        ChooseTransition(State);
    }
    // While the state runs only tick and event transitions can fire.
    bool MayTakeTransition(const QSPrivate::FStateTreeLinkedState& State) const
    {
        return InstanceData.StateStatus != EStateTreeRunStatus::Running || State.bHasTickTransition ||
               (State.bHasEventTransition && !InstanceData.TickEvents.empty());
    }
    // The first of the running state's event transitions whose tag one of this tick's events carries, or null.
    const QSPrivate::FStateTreeLinkedTransition* FindEventTransition(const QSPrivate::FStateTreeLinkedState& State) const;
    // Leaves a plain state for a plain state as the tree laid out the fused transition.
    void TakeFusedTransition(const QSPrivate::FStateTreeFusedTransition& Fused, uint8* Block);
    // The same by trying each transition in order.
    void ChooseTransition(const QSPrivate::FStateTreeLinkedState& State);
    bool TryTransition(const QSPrivate::FStateTreeLinkedState& State, const QSPrivate::FStateTreeLinkedTransition& Transition, EStateTreeRunStatus StateStatus);
    // Takes a transition that fired and may be taken: ends the run, or leaves the state for the target.
    void TakeKnownTransition(const QSPrivate::FStateTreeLinkedState& State, const QSPrivate::FStateTreeLinkedTransition& Transition,
                             EStateTreeRunStatus StateStatus, uint8* Block);
    bool TestConditions(const std::vector<int32>& Conditions) { return Conditions.empty() || TestEachCondition(Conditions); }
    bool TestEachCondition(const std::vector<int32>& Conditions);
    void MakeNode(int32 NodeIndex);
    // Writes what this run resolved into the references a node's new instance data holds.
    void ResolveHeldReferences(const QSPrivate::FStateTreeHeldReference* Refs, uint32 NumRefs, uint8* Block)
    {
        const QSPrivate::FStateTreeReferenceSlot* const Slots = ReferenceSlots(Block);
        for (const QSPrivate::FStateTreeHeldReference *Ref = Refs, *End = Refs + NumRefs; Ref != End; ++Ref)
        {
            const QSPrivate::FStateTreeReferenceSlot& Slot = Slots[Ref->RefIndex];
            FStateTreePropertyRef& Held = *reinterpret_cast<FStateTreePropertyRef*>(Block + Ref->BlockOffset);
            Held.ResolvedFor = Slot.Address ? &Held : nullptr;
            Held.ResolvedBlock = Block;
            Held.ResolvedValue = Slot.Address;
            Held.ResolvedType = Slot.Type;
        }
    }
    // The same references as their data is released, so that a reference kept to it resolves nothing.
    void ForgetHeldReferences(const QSPrivate::FStateTreeHeldReference* Refs, uint32 NumRefs, uint8* Block)
    {
        for (const QSPrivate::FStateTreeHeldReference *Ref = Refs, *End = Refs + NumRefs; Ref != End; ++Ref)
        {
            reinterpret_cast<FStateTreePropertyRef*>(Block + Ref->BlockOffset)->ResolvedFor = nullptr;
        }
    }
    // Where the tree's layout puts the liveness bytes and the resolved references in a block it laid out, found
    // from the block alone (the instance data's own pointers lie outside the line a steady tick reads).
    uint8* AliveBytes(uint8* Block) const { return Block + StateTree.GetInstanceDataSize(); }
    const QSPrivate::FStateTreeReferenceSlot* ReferenceSlots(uint8* Block) const
    {
        return reinterpret_cast<const QSPrivate::FStateTreeReferenceSlot*>(Block + StateTree.GetReferencesOffset());
    }
    void ReleaseAllNodes();
    // Copies bindings as their steps say.
    void RunSteps(const QSPrivate::FStateTreeCopyStep* Steps, uint32 NumSteps);
    // A task's bindings: the usual one of a property function without a call to the general loop.
    void CopyTaskBindings(const QSPrivate::FStateTreeCopyStep* Steps, uint32 NumSteps, uint8* Block)
    {
        if (NumSteps == 1 && Steps->Op == QSPrivate::EStateTreeCopyOp::FunctionThenCopy)
        {
            CopyFunctionResult(*Steps, Block);
        }
        else if (NumSteps)
        {
            RunSteps(Steps, NumSteps);
        }
    }
    // The usual binding of a property function: it runs, then its result's bytes are copied. Inline even in the
    // short tick, where a call of its own cost as much as the function's.
    [[gnu::always_inline]] void CopyFunctionResult(const QSPrivate::FStateTreeCopyStep& Step, uint8* Block)
    {
        RunFunction(*static_cast<const FStateTreePropertyFunctionCommonBase*>(Step.Item), Step.DataNode, Block + Step.FunctionData);
        QSPrivate::CopyStateTreeBytes(Block + Step.Target, Block + Step.Source, Step.Size);
    }
    // Data is read only when the function has some (DataNode is the function then, else null).
    [[gnu::always_inline]] void RunFunction(const FStateTreePropertyFunctionCommonBase& Function, const FStateTreeNodeBase* DataNode, void* Data)
    {
        CurrentNode = DataNode;
        CurrentData = Data;
        Function.Execute(*this);
        CurrentNode = nullptr;
    }
    // A binding that is not a plain copy between fixed places, into the node's data.
    void CopyBinding(const QSPrivate::FStateTreeLinkedBinding& Binding, int32 NodeIndex);
    void* SourceValue(const QSPrivate::FStateTreeLinkedBinding& Binding);
    void* AccessValue(const QSPrivate::FStateTreeValueAccess& Access, const UStruct* Struct, void* Container) const
    {
        if (!Container)
        {
            return nullptr;
        }
        return Access.bDynamic ? ResolveDynamicValue(Access, Struct, Container) : static_cast<uint8*>(Container) + Access.Offset;
    }
    void* ResolveDynamicValue(const QSPrivate::FStateTreeValueAccess& Access, const UStruct* Struct, void* Container) const;
    void* FindInstanceDataPtr(const FStateTreeNodeBase& Node) const;
    QSPrivate::FStateTreeResolvedReference ResolveDynamicReference(int32 RefIndex) const;
    // Resolves the tree's references for this run into the instance block.
    void ResolveReferences();
    // Then the entry images of the plain states that hold references.
    void MakeEntryImages();
    // Calls a node of the kind TNode with its data at hand for GetInstanceDataPtr until the call returns.
    template <typename TNode, typename TCall>
    decltype(auto) CallNode(int32 NodeIndex, TCall&& Call)
    {
        const QSPrivate::FStateTreeLinkedNode& Node = StateTree.GetLinkedNodes()[size_t(NodeIndex)];
        return CallWithData(*static_cast<const TNode*>(Node.Node), NodeIndex, Node.Offset, Call);
    }
    // The same for a task of a state.
    template <typename TCall>
    decltype(auto) CallTask(const QSPrivate::FStateTreeStateTask& Task, TCall&& Call)
    {
        return CallWithData(*Task.Task, Task.NodeIndex, Task.Offset, Call);
    }
    template <typename TNode, typename TCall>
    decltype(auto) CallWithData(const TNode& Node, int32 NodeIndex, size_t Offset, TCall& Call)
    {
        const bool bAlive = InstanceData.Alive[size_t(NodeIndex)];
        CurrentNode = bAlive ? &Node : nullptr;
        CurrentData = InstanceData.Block.get() + Offset;
        struct FEndCall
        {
            const FStateTreeNodeBase*& Current;
            ~FEndCall() { Current = nullptr; }
        } EndCall{CurrentNode};
        return Call(Node);
    }
    void* ParameterValue(int32 Index) const
    {
        const std::vector<FPropertyBagPropertyDesc>& Descs = InstanceData.Parameters.GetPropertyDescs();
        return size_t(Index) < Descs.size() ? InstanceData.Parameters.GetMutableValueAddress(Descs[size_t(Index)]) : nullptr;
    }
    bool EnterState(int32 StateIndex, const FStateTreeTransitionResult& Transition);
    bool EnterStateInline(int32 StateIndex, const FStateTreeTransitionResult& Transition);
    // Leaves the active state, if any.
    void ExitState(const FStateTreeTransitionResult& Transition);
    // Leaves the active state, State.
    void LeaveState(const QSPrivate::FStateTreeLinkedState& State, const FStateTreeTransitionResult& Transition);
    // Completes the active state, State, with Status.
    void CompleteState(const QSPrivate::FStateTreeLinkedState& State, EStateTreeRunStatus Status)
    {
        InstanceData.StateStatus = Status;
        if (State.TaskHooks & FStateTreeTaskBase::OverridesCompleted)
        {
            TellStateCompleted(State, Status);
        }
    }
    void TellStateCompleted(const QSPrivate::FStateTreeLinkedState& State, EStateTreeRunStatus Status);
    void EndRun(EStateTreeRunStatus Status);

    // What every tick reads comes first, in the context's first cache line.
    const UStateTree& StateTree;
    FStateTreeInstanceData& InstanceData;
    // The instance block the last full tick saw with the context data valid, and the token of its layout; otherwise
    // one that no reference is resolved in, and 0, which no steady run's key is near (so that the short path need
    // not test the context data or the link).
    uint8* KnownBlock = &NoBlock;
    static inline uint8 NoBlock = 0;
    uint64 KnownToken = 0;
    // While the context calls a node whose instance data lives: the node and its data (null for a node without
    // data, whose look-ups find none), until the node is released.
    const FStateTreeNodeBase* CurrentNode = nullptr;
    void* CurrentData = nullptr;
    // -1 until checked.
    mutable int8 ContextDataCheck = -1;
    UObject& Owner;
    // Schemas describe a few data: a context made for each call keeps up to four without an allocation.
    UObject* InlineContextData[4] = {};
    std::unique_ptr<UObject*[]> MoreContextData;
    UObject* const* ContextData() const { return MoreContextData ? MoreContextData.get() : InlineContextData; }
    UObject** ContextData() { return MoreContextData ? MoreContextData.get() : InlineContextData; }
    // The tree's list of its contexts, which a link walks. The context stays two cache lines.
    friend class UStateTree;
    FStateTreeExecutionContext* NextOfTree = nullptr;
    FStateTreeExecutionContext** PrevOfTree = nullptr;
};

static_assert(sizeof(FStateTreeExecutionContext) == 2 * 64, "a context of three cache lines slowed the agents' service tick by half");

inline void* FStateTreePropertyRef::GetMutableValue(const FStateTreeExecutionContext& Context, const FPropertyType*& OutType) const
{
    const QSPrivate::FStateTreeResolvedReference Resolved = Context.ResolveHeldReference(*this);
    OutType = Resolved.Type;
    return Resolved.Value;
}

namespace QSPrivate
{
// Made at start-up, so that a resolution compares without a guard.
template <typename T>
inline const FPropertyType* const StateTreeExpectedType = &PropertyTypeOf<T>();

// A resolved value as a T, when its type is T's (for a structure, T's or one derived from it).
template <typename T>
T* StateTreeTypedValue(void* Value, const FPropertyType* Type)
{
    if constexpr (HasStaticStruct<T>)
    {
        const UScriptStruct* Struct = Type->GetStruct();
        return Struct && Struct->IsChildOf(T::StaticStruct()) ? static_cast<T*>(Value) : nullptr;
    }
    else
    {
        const FPropertyType* Expected = StateTreeExpectedType<T>;
        return Type == Expected || IsSamePropertyType(*Type, *Expected) ? static_cast<T*>(Value) : nullptr;
    }
}
} // namespace QSPrivate

template <typename T>
T* FStateTreePropertyRef::GetMutablePtr(const FStateTreeExecutionContext& Context) const
{
    if constexpr (!QSPrivate::HasStaticStruct<T>)
    {
        // The usual answer: held, of T's own type, and so a value.
        if (Context.HoldsResolution(*this) && ResolvedType == QSPrivate::StateTreeExpectedType<T>) [[likely]]
        {
            if (!ResolvedValue)
            {
                __builtin_unreachable();
            }
            return static_cast<T*>(ResolvedValue);
        }
    }
    return ResolveMutablePtr<T>(Context);
}

template <typename T>
T* FStateTreePropertyRef::ResolveMutablePtr(const FStateTreeExecutionContext& Context) const
{
    if (Context.HoldsResolution(*this))
    {
        return QSPrivate::StateTreeTypedValue<T>(ResolvedValue, ResolvedType);
    }
    const QSPrivate::FStateTreeResolvedReference Resolved = Context.ResolvePropertyRef(RefIndex);
    return Resolved.Value ? QSPrivate::StateTreeTypedValue<T>(Resolved.Value, Resolved.Type) : nullptr;
}
