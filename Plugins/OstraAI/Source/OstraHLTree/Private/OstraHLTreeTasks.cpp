/*
 * Registers the tree's event, transition, task and node types with the object system and
 * implements the built-in delay and debug text tasks plus the blueprint-facing task, condition and
 * evaluator bases. The built-in tasks are const and keep what changes per run in instance data
 * fetched from the execution context. The blueprint bases are objects that store the context's
 * storage, state and owner on themselves, so that script events can queue transitions and events
 * without being handed the context. That stored context lasts from EnterState to ExitState for a
 * task, from TreeStart to TreeStop for an evaluator, and for a single test for a condition. Each
 * wrapper looks up once which script events its class implements and then forwards just those.
 */
#include "OstraHLTreeTasks.h"

#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraHLTreeNodeBlueprintBase.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraHLTreeEvent, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Payload);
    QS_PROPERTY(S, Origin);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeEventQueue, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Events); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeTransitionRequest, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, SourceState);
    QS_PROPERTY(S, SourceOstraHLTree);
    QS_PROPERTY(S, SourceRootState);
    QS_PROPERTY(S, TargetState);
    QS_PROPERTY(S, Priority);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeStateLink, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, StateHandle); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeTaskBase, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, TaskFlags); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeTaskCommonBase, "OstraHLTree")
QS_IMPLEMENT_STRUCT(FOstraHLTreeDelayTaskInstanceData, "OstraHLTree", [](auto& S) {
    // RemainingTime is not registered here: it is working state that EnterState computes anew for
    // each timed run.
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, RandomDeviation);
    QS_PROPERTY(S, bRunForever);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeDelayTask, "OstraHLTree")
QS_IMPLEMENT_STRUCT(FOstraHLTreeDebugTextTaskInstanceData, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, ReferenceActor); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeDebugTextTask, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Text);
    QS_PROPERTY(S, TextColor);
    QS_PROPERTY(S, FontScale);
    QS_PROPERTY(S, Offset);
    QS_PROPERTY(S, bEnabled);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeEvaluatorBase, "OstraHLTree")
QS_IMPLEMENT_STRUCT(FOstraHLTreeEvaluatorCommonBase, "OstraHLTree")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraHLTreeConditionBlueprintBase, "OstraHLTree")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraHLTreeEvaluatorBlueprintBase, "OstraHLTree")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraHLTreeNodeBlueprintBase, "OstraHLTree", [](auto& C) { QS_PROPERTY(C, CachedOwner); })
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraHLTreeTaskBlueprintBase, "OstraHLTree", [](auto& C) {
    QS_PROPERTY(C, bShouldStateChangeOnReselect);
    QS_PROPERTY(C, bShouldCallTickOnlyOnEvents);
    QS_PROPERTY(C, bShouldCopyBoundPropertiesOnTick);
    QS_PROPERTY(C, bShouldCopyBoundPropertiesOnExitState);
})

float OstraHLTreeRandomFraction() { return float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f); }

EOstraHLTreeRunStatus FOstraHLTreeDelayTask::EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const
{
    FOstraHLTreeDelayTaskInstanceData& Data = Context.GetInstanceData<FOstraHLTreeDelayTaskInstanceData>();
    if (!Data.bRunForever)
    {
        // The lower bound stops at zero, so a deviation larger than the duration cannot give a
        // negative wait: Duration 2 with RandomDeviation 3 yields a range of 0 to 5, not -1 to 5.
        const float Low = std::max(Data.Duration - Data.RandomDeviation, 0.0f);
        const float High = Data.Duration + Data.RandomDeviation;
        // The fraction comes from 15 random bits, 0 to 32767, scaled to 0 to 1, so both ends of
        // the range can be drawn.
        Data.RemainingTime = Low + (High - Low) * OstraHLTreeRandomFraction();
    }
    return EOstraHLTreeRunStatus::Running;
}

EOstraHLTreeRunStatus FOstraHLTreeDelayTask::Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const
{
    FOstraHLTreeDelayTaskInstanceData& Data = Context.GetInstanceData<FOstraHLTreeDelayTaskInstanceData>();
    if (Data.bRunForever)
    {
        return EOstraHLTreeRunStatus::Running;
    }
    // Time left at 0.05 with a DeltaTime of 0.1 becomes -0.05 and succeeds; the overshoot is not
    // passed on. A zero delay still returns Running from EnterState and succeeds on its first
    // Tick.
    Data.RemainingTime -= DeltaTime;
    return Data.RemainingTime <= 0.0f ? EOstraHLTreeRunStatus::Succeeded : EOstraHLTreeRunStatus::Running;
}

EOstraHLTreeRunStatus FOstraHLTreeDebugTextTask::EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const
{
    // A disabled task succeeds at once, before any world is looked for, so it cannot fail its
    // state.
    if (!bEnabled)
    {
        return EOstraHLTreeRunStatus::Succeeded;
    }
    const AActor* Reference = Context.GetInstanceData<FOstraHLTreeDebugTextTaskInstanceData>().ReferenceActor;
    // Either actor is enough: the owner is tried first, then ReferenceActor, and both may be null.
    const bool bInWorld = (Context.Owner && Context.Owner->GetWorld()) || (Reference && Reference->GetWorld());
    return bInWorld ? EOstraHLTreeRunStatus::Running : EOstraHLTreeRunStatus::Failed;
}

void UOstraHLTreeNodeBlueprintBase::CacheContext(const FOstraHLTreeExecutionContext& Context)
{
    CachedStorage = Context.Storage;
    CachedState = Context.CurrentlyProcessedState;
    CachedOwner = Context.Owner;
}

void UOstraHLTreeNodeBlueprintBase::ClearCachedContext()
{
    CachedStorage = nullptr;
    CachedState = FOstraHLTreeStateHandle();
    CachedOwner = nullptr;
}

bool UOstraHLTreeNodeBlueprintBase::ImplementsEvent(const char* EventName) const
{
    // The bases register none of these events: a function of that name comes from a designer's class.
    const UClass::FFunction* Function = GetClass()->FindFunctionByName(FName(EventName));
    // A function that merely has the right name does not count; it must also be flagged as a
    // script event.
    return Function && Function->bScriptEvent;
}

UWorld* UOstraHLTreeNodeBlueprintBase::GetWorld() const
{
    // The class default object belongs to no running tree, so it reports no world before its owner
    // or outer is consulted.
    if (HasAnyFlags(EObjectFlags::ClassDefaultObject))
    {
        return nullptr;
    }
    // Once an owner is cached its answer is final, even when null; the outer is asked only while
    // no context is cached.
    if (CachedOwner)
    {
        return CachedOwner->GetWorld();
    }
    return GetOuter() ? GetOuter()->GetWorld() : nullptr;
}

void UOstraHLTreeNodeBlueprintBase::RequestTransition(const FOstraHLTreeStateLink& TargetState, EOstraHLTreeTransitionPriority Priority)
{
    // Outside the cached context, or with the queue already at its limit, the request is dropped
    // without any report to the caller.
    if (!CachedStorage || !CachedOwner ||
        int32(CachedStorage->TransitionRequests.size()) >= FOstraHLTreeTransitionRequest::MaxPendingTransitionRequests)
    {
        return;
    }
    FOstraHLTreeTransitionRequest& Request = CachedStorage->TransitionRequests.emplace_back();
    // The source is the state that was being processed when the context was cached, not one looked
    // up now.
    Request.SourceState = CachedState;
    Request.TargetState = TargetState.StateHandle;
    Request.Priority = Priority;
}

void UOstraHLTreeNodeBlueprintBase::SendEvent(const FOstraHLTreeEvent& Event)
{
    if (!CachedStorage || !CachedOwner || int32(CachedStorage->EventQueue.Events.size()) >= FOstraHLTreeEventQueue::MaxActiveEvents)
    {
        return;
    }
    CachedStorage->EventQueue.Events.push_back(Event);
}

UOstraHLTreeTaskBlueprintBase::UOstraHLTreeTaskBlueprintBase() = default;

// The lookup by name runs once per object; later calls reuse the flags. Every entry point calls
// this first, so none depends on another having run before it.
void UOstraHLTreeTaskBlueprintBase::ReadImplementsFlags()
{
    if (bFlagsRead)
    {
        return;
    }
    bFlagsRead = true;
    bHasLatentEnterState = ImplementsEvent("ReceiveLatentEnterState");
    bHasEnterState = ImplementsEvent("ReceiveEnterState");
    bHasExitState = ImplementsEvent("ReceiveExitState");
    bHasStateCompleted = ImplementsEvent("ReceiveStateCompleted");
    bHasLatentTick = ImplementsEvent("ReceiveLatentTick");
    bHasTick = ImplementsEvent("ReceiveTick");
}

EOstraHLTreeRunStatus UOstraHLTreeTaskBlueprintBase::EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition)
{
    ReadImplementsFlags();
    CacheContext(Context);
    // Reset on each entry, so a result left from an earlier visit to the state cannot end this
    // one.
    RunStatus = EOstraHLTreeRunStatus::Running;
    // The latent event takes precedence: if a class implements both, ReceiveEnterState is not
    // called. The latent form returns nothing, so its outcome is read from RunStatus.
    if (bHasLatentEnterState)
    {
        ReceiveLatentEnterState(Transition);
        return RunStatus;
    }
    return bHasEnterState ? ReceiveEnterState(Transition) : EOstraHLTreeRunStatus::Running;
}

EOstraHLTreeRunStatus UOstraHLTreeTaskBlueprintBase::Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime)
{
    ReadImplementsFlags();
    if (bHasLatentTick)
    {
        ReceiveLatentTick(DeltaTime);
        return RunStatus;
    }
    // With no tick event the task keeps reporting RunStatus.
    return bHasTick ? ReceiveTick(DeltaTime) : RunStatus;
}

void UOstraHLTreeTaskBlueprintBase::ExitState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition)
{
    ReadImplementsFlags();
    // The exit event runs while the context is still cached, so it can still send events or
    // request transitions.
    if (bHasExitState)
    {
        ReceiveExitState(Transition);
    }
    // Must come before ClearCachedContext, because GetWorld finds the world through the cached
    // owner. Timers left running could call into a task whose state has ended.
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearAllTimersForObject(this);
    }
    ClearCachedContext();
}

void UOstraHLTreeTaskBlueprintBase::StateCompleted(FOstraHLTreeExecutionContext& Context, EOstraHLTreeRunStatus CompletionStatus,
                                                   const FOstraHLTreeActiveStates& CompletedActiveStates)
{
    ReadImplementsFlags();
    if (bHasStateCompleted)
    {
        ReceiveStateCompleted(CompletionStatus, CompletedActiveStates);
    }
}

bool UOstraHLTreeTaskBlueprintBase::ShouldCallTick()
{
    ReadImplementsFlags();
    return bShouldCallTick || bHasLatentTick || bHasTick;
}

bool UOstraHLTreeConditionBlueprintBase::TestCondition(FOstraHLTreeExecutionContext& Context)
{
    // The optional is empty until the first test, then holds the lookup's answer, hence the two
    // different checks.
    if (!bHasTestCondition)
    {
        bHasTestCondition = ImplementsEvent("ReceiveTestCondition");
    }
    // A condition without the script event never passes.
    if (!*bHasTestCondition)
    {
        return false;
    }
    CacheContext(Context);
    const bool bResult = ReceiveTestCondition();
    ClearCachedContext();
    return bResult;
}

void UOstraHLTreeEvaluatorBlueprintBase::ReadImplementsFlags()
{
    if (bFlagsRead)
    {
        return;
    }
    bFlagsRead = true;
    bHasTreeStart = ImplementsEvent("ReceiveTreeStart");
    bHasTreeStop = ImplementsEvent("ReceiveTreeStop");
    bHasTick = ImplementsEvent("ReceiveTick");
}

void UOstraHLTreeEvaluatorBlueprintBase::TreeStart(FOstraHLTreeExecutionContext& Context)
{
    ReadImplementsFlags();
    CacheContext(Context);
    if (bHasTreeStart)
    {
        ReceiveTreeStart();
    }
}

void UOstraHLTreeEvaluatorBlueprintBase::TreeStop(FOstraHLTreeExecutionContext& Context)
{
    ReadImplementsFlags();
    if (bHasTreeStop)
    {
        ReceiveTreeStop();
    }
    // Cleared last, so ReceiveTreeStop still has the owner and storage cached by TreeStart.
    ClearCachedContext();
}

void UOstraHLTreeEvaluatorBlueprintBase::Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime)
{
    ReadImplementsFlags();
    if (bHasTick)
    {
        ReceiveTick(DeltaTime);
    }
}
