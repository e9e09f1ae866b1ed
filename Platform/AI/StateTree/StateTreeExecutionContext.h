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
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreePropertyRef.h"

class UStateTree;
struct FStateTreeNodeBase;
namespace QSPrivate
{
struct FStateTreeLinkedBinding;
struct FStateTreeValueAccess;
}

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
    void* GetInstanceDataPtr(const FStateTreeNodeBase& Node) const;
    template <typename TNode>
    typename TNode::FInstanceDataType& GetInstanceData(const TNode& Node) const
    {
        void* Data = GetInstanceDataPtr(Node);
        QS_CHECKF(Data, "state tree node %s has no instance data now", Node.Name.ToString().c_str());
        return *static_cast<typename TNode::FInstanceDataType*>(Data);
    }

    // For FStateTreePropertyRef: the bound value and its type, or nulls.
    void* ResolvePropertyRef(int32 RefIndex, const FPropertyType*& OutType) const;

private:
    bool CanRun(const char* Function) const;
    bool TestConditions(const std::vector<int32>& Conditions);
    void MakeNode(int32 NodeIndex);
    void ReleaseNode(int32 NodeIndex);
    void CopyBindings(int32 NodeIndex);
    void* SourceValue(const QSPrivate::FStateTreeLinkedBinding& Binding);
    void* AccessValue(const QSPrivate::FStateTreeValueAccess& Access, const UStruct* Struct, void* Container) const;
    void* ParameterValue(int32 Index) const;
    bool EnterState(int32 StateIndex, const FStateTreeTransitionResult& Transition);
    void ExitState(const FStateTreeTransitionResult& Transition);
    void CompleteState(EStateTreeRunStatus Status);
    void EndRun(EStateTreeRunStatus Status);

    UObject& Owner;
    const UStateTree& StateTree;
    FStateTreeInstanceData& InstanceData;
    std::vector<UObject*> ContextData;
};
