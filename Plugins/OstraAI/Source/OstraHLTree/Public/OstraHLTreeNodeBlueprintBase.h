#pragma once
// The bases of designer-written high-level tree nodes. A node caches the running context while it is entered and
// clears it on exit; its requests to the tree go to the cached storage, up to the storage's limits.
#include "Object/Object.h"
#include "OstraHLTreeExecution.h"

#include <optional>

// How a property of a designer's node is used.
QS_ENUM(EOstraHLTreeBlueprintPropertyCategory, uint8, NotSet = 0, Input = 1, Parameter = 2, Output = 3, ContextObject = 4)

class UOstraHLTreeNodeBlueprintBase : public UObject
{
    QS_CLASS(UOstraHLTreeNodeBlueprintBase, UObject)
public:
    UObject* CachedOwner = nullptr;

    // Asks the tree for a transition from the cached state; dropped without cached storage and owner, or once 32
    // requests wait.
    void RequestTransition(const FOstraHLTreeStateLink& TargetState, EOstraHLTreeTransitionPriority Priority);
    // Queues a copy of the event; dropped without cached storage and owner, or once 64 events wait.
    void SendEvent(const FOstraHLTreeEvent& Event);
    // None for the class default object; the cached owner's world, else the outer's.
    UWorld* GetWorld() const override;

protected:
    void CacheContext(const FOstraHLTreeExecutionContext& Context);
    void ClearCachedContext();
    // Whether the object's class (a designer's) implements the script event.
    bool ImplementsEvent(const char* EventName) const;

    FOstraHLTreeStateHandle CachedState;
    FOstraHLTreeInstanceStorage* CachedStorage = nullptr;
};

class UOstraHLTreeTaskBlueprintBase : public UOstraHLTreeNodeBlueprintBase
{
    QS_CLASS(UOstraHLTreeTaskBlueprintBase, UOstraHLTreeNodeBlueprintBase)
public:
    UOstraHLTreeTaskBlueprintBase();

    bool bShouldStateChangeOnReselect = true;
    bool bShouldCallTickOnlyOnEvents = false;
    bool bShouldCopyBoundPropertiesOnTick = true;
    bool bShouldCopyBoundPropertiesOnExitState = true;

    // The latent event when the class implements it, else the plain one, else Running.
    EOstraHLTreeRunStatus EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition);
    EOstraHLTreeRunStatus Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime);
    // The exit event, then the object's timers cleared, then the cached context.
    void ExitState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition);
    void StateCompleted(FOstraHLTreeExecutionContext& Context, EOstraHLTreeRunStatus CompletionStatus,
                        const FOstraHLTreeActiveStates& CompletedActiveStates);
    // Whether the tree should tick this task: its own flag, or a tick event of its class.
    bool ShouldCallTick();
    // What the next EnterState or Tick that reads the status answers.
    void FinishTask(bool bSucceeded) { RunStatus = bSucceeded ? EOstraHLTreeRunStatus::Succeeded : EOstraHLTreeRunStatus::Failed; }
    EOstraHLTreeRunStatus GetRunStatus() const { return RunStatus; }

    // Script events a designer's class implements (registered as script events of that class); without one a state
    // keeps running and nothing else happens, which is the node's own answer.
    virtual void ReceiveLatentEnterState(const FOstraHLTreeTransitionResult& Transition) {}
    virtual EOstraHLTreeRunStatus ReceiveEnterState(const FOstraHLTreeTransitionResult& Transition) { return EOstraHLTreeRunStatus::Running; }
    virtual void ReceiveExitState(const FOstraHLTreeTransitionResult& Transition) {}
    virtual void ReceiveStateCompleted(EOstraHLTreeRunStatus CompletionStatus, const FOstraHLTreeActiveStates& CompletedActiveStates) {}
    virtual void ReceiveLatentTick(float DeltaTime) {}
    virtual EOstraHLTreeRunStatus ReceiveTick(float DeltaTime) { return EOstraHLTreeRunStatus::Running; }

protected:
    EOstraHLTreeRunStatus RunStatus = EOstraHLTreeRunStatus::Running;
    bool bHasLatentEnterState = false;
    bool bHasEnterState = false;
    bool bHasExitState = false;
    bool bHasStateCompleted = false;
    bool bShouldCallTick = true;
    bool bHasLatentTick = false;
    bool bHasTick = false;

private:
    void ReadImplementsFlags();
    bool bFlagsRead = false;
};

class UOstraHLTreeConditionBlueprintBase : public UOstraHLTreeNodeBlueprintBase
{
    QS_CLASS(UOstraHLTreeConditionBlueprintBase, UOstraHLTreeNodeBlueprintBase)
public:
    // False unless the class implements the test event; the context is cached only while it runs.
    bool TestCondition(FOstraHLTreeExecutionContext& Context);
    virtual bool ReceiveTestCondition() { return false; }

private:
    std::optional<bool> bHasTestCondition;
};

class UOstraHLTreeEvaluatorBlueprintBase : public UOstraHLTreeNodeBlueprintBase
{
    QS_CLASS(UOstraHLTreeEvaluatorBlueprintBase, UOstraHLTreeNodeBlueprintBase)
public:
    // The context stays cached from the start of the tree to its stop.
    void TreeStart(FOstraHLTreeExecutionContext& Context);
    void TreeStop(FOstraHLTreeExecutionContext& Context);
    void Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime);
    // Script events of a designer's class; empty without one.
    virtual void ReceiveTreeStart() {}
    virtual void ReceiveTreeStop() {}
    virtual void ReceiveTick(float DeltaTime) {}

private:
    void ReadImplementsFlags();
    bool bFlagsRead = false;
    bool bHasTreeStart = false;
    bool bHasTreeStop = false;
    bool bHasTick = false;
};
