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
// releases their instance data; the end of the run releases the rest.
// The paths every tick takes (instance data, property references, the run checks) are inline.
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreeNodeBase.h"
#include "AI/StateTree/StateTreePropertyRef.h"

class FStateTreeExecutionContext
{
public:
    FStateTreeExecutionContext(UObject& InOwner, const UStateTree& InStateTree, FStateTreeInstanceData& InInstanceData);
    QS_NONCOPYABLE(FStateTreeExecutionContext)

    // False (logged) for a name the schema does not describe. A null object, or one of another class, is kept and
    // makes the views invalid.
    bool SetContextDataByName(FName Name, UObject* Object);
    // Every described datum set with an object of its class.
    bool AreContextDataViewsValid() const;

    EStateTreeRunStatus Start(const FInstancedPropertyBag* InitialParameters = nullptr);
    EStateTreeRunStatus Tick(float DeltaTime);
    // Leaves the active state and ends the run with the given status, which it answers.
    EStateTreeRunStatus Stop(EStateTreeRunStatus CompletionStatus = EStateTreeRunStatus::Stopped);
    // Queued with no delay; delivered on the next tick.
    void SendEvent(const FGameplayTag& Tag, const FInstancedStruct& Payload = FInstancedStruct(), FName Origin = FName());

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
        const std::vector<QSPrivate::FStateTreeLinkedNode>& Nodes = StateTree.GetLinkedNodes();
        const size_t Index = size_t(Node.NodeIndex); // INDEX_NONE wraps past every size
        if (!IsLaidOutForTree() || Index >= Nodes.size() || Nodes[Index].Node != &Node || !InstanceData.Alive[Index])
        {
            return nullptr;
        }
        return InstanceData.Block.get() + Nodes[Index].Offset;
    }
    template <typename TNode>
    typename TNode::FInstanceDataType& GetInstanceData(const TNode& Node) const
    {
        void* Data = GetInstanceDataPtr(Node);
        QS_CHECKF(Data, "state tree node %s has no instance data now", Node.Name.ToString().c_str());
        return *static_cast<typename TNode::FInstanceDataType*>(Data);
    }

    // For FStateTreePropertyRef: the bound value and its type, or nulls.
    void* ResolvePropertyRef(int32 RefIndex, const FPropertyType*& OutType) const
    {
        OutType = nullptr;
        const std::vector<QSPrivate::FStateTreeLinkedReference>& References = StateTree.GetLinkedReferences();
        if (!IsLaidOutForTree() || size_t(RefIndex) >= References.size())
        {
            return nullptr;
        }
        const QSPrivate::FStateTreeLinkedReference& Reference = References[size_t(RefIndex)];
        void* Container = nullptr;
        if (Reference.Kind == QSPrivate::EStateTreeBindingSourceKind::Parameter)
        {
            Container = ParameterValue(Reference.SourceIndex);
        }
        else if (InstanceData.Alive[size_t(Reference.SourceIndex)])
        {
            Container = InstanceData.Block.get() + StateTree.GetLinkedNodes()[size_t(Reference.SourceIndex)].Offset;
        }
        void* Value = AccessValue(Reference.Source, Reference.SourceStruct, Container);
        OutType = Value ? Reference.Source.Type : nullptr;
        return Value;
    }

private:
    // The instance data was laid out by this tree's current link.
    bool IsLaidOutForTree() const { return InstanceData.Tree == &StateTree && InstanceData.LinkGeneration == StateTree.GetLinkGeneration(); }
    // Ends a run whose instance data an earlier link laid out; answers Status.
    EStateTreeRunStatus AbandonRun(const char* Function, EStateTreeRunStatus Status);
    bool CanRun(const char* Function) const
    {
        return (StateTree.IsReadyToRun() && HasValidContextData()) || RefuseRun(Function);
    }
    // Logs why the tree does not run; false.
    bool RefuseRun(const char* Function) const;
    // The check of AreContextDataViewsValid, made again only after a datum is set.
    bool HasValidContextData() const
    {
        if (ContextDataCheck < 0)
        {
            ContextDataCheck = AreContextDataViewsValid() ? 1 : 0;
        }
        return ContextDataCheck != 0;
    }
    // Moves the queued events that are due into this tick's.
    void TakeDueEvents();
    // The first transition of the active state that fires and whose conditions pass; none, for a completed state,
    // ends the run with its result.
    void TakeTransition(const QSPrivate::FStateTreeLinkedState& State);
    bool TestConditions(const std::vector<int32>& Conditions);
    void MakeNode(int32 NodeIndex);
    void ReleaseNode(int32 NodeIndex);
    void CopyBindings(int32 NodeIndex);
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
    void* ParameterValue(int32 Index) const
    {
        const std::vector<FPropertyBagPropertyDesc>& Descs = InstanceData.Parameters.GetPropertyDescs();
        return size_t(Index) < Descs.size() ? InstanceData.Parameters.GetMutableValueAddress(Descs[size_t(Index)]) : nullptr;
    }
    bool EnterState(int32 StateIndex, const FStateTreeTransitionResult& Transition);
    void ExitState(const FStateTreeTransitionResult& Transition);
    void CompleteState(EStateTreeRunStatus Status);
    void EndRun(EStateTreeRunStatus Status);

    UObject& Owner;
    const UStateTree& StateTree;
    FStateTreeInstanceData& InstanceData;
    std::vector<UObject*> ContextData;
    // -1 until checked.
    mutable int8 ContextDataCheck = -1;
};

inline void* FStateTreePropertyRef::GetMutableValue(const FStateTreeExecutionContext& Context, const FPropertyType*& OutType) const
{
    return Context.ResolvePropertyRef(RefIndex, OutType);
}

template <typename T>
T* FStateTreePropertyRef::GetMutablePtr(const FStateTreeExecutionContext& Context) const
{
    const FPropertyType* Type = nullptr;
    void* Value = GetMutableValue(Context, Type);
    if (!Value)
        return nullptr;
    if constexpr (QSPrivate::HasStaticStruct<T>)
    {
        const UScriptStruct* Struct = Type->GetStruct();
        return Struct && Struct->IsChildOf(T::StaticStruct()) ? static_cast<T*>(Value) : nullptr;
    }
    else
    {
        static const FPropertyType& Expected = PropertyTypeOf<T>();
        return Type == &Expected || IsSamePropertyType(*Type, Expected) ? static_cast<T*>(Value) : nullptr;
    }
}
