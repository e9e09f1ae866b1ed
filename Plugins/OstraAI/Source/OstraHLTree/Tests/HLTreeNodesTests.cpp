/*
 * Drives the designer-facing task, condition and evaluator classes, first directly and then
 * through their wrapper nodes, along with the delay and debug text tasks. Test classes register
 * their overrides as script events, and the base classes call only the events that a class has
 * registered. A wrapper takes its object from Context.InstanceData and forwards calls to it. The
 * object caches the context on entry and drops it on exit, so requests such as SendEvent reach the
 * fixture's Storage only between the two.
 */
#include "OstraHLTreeBlueprintWrappers.h"
#include "OstraHLTreeNodeBlueprintBase.h"
#include "OstraHLTreeTasks.h"

#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Designer classes: one implements both enter events, one only the plain one, one none.
class UHLBothEntersTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLBothEntersTask, UOstraHLTreeTaskBlueprintBase)
public:
    void ReceiveLatentEnterState(const FOstraHLTreeTransitionResult& Transition) override
    {
        ++LatentCalls;
        LatentTarget = Transition.TargetState.Index;
        // Finishing inside the enter event settles the status at once, so EnterState returns
        // Succeeded instead of Running.
        FinishTask(true);
    }
    EOstraHLTreeRunStatus ReceiveEnterState(const FOstraHLTreeTransitionResult&) override
    {
        ++PlainCalls;
        // Differs from the latent event's success, so a call to this one would show in the status
        // as well as in the counter.
        return EOstraHLTreeRunStatus::Failed;
    }
    void ReceiveExitState(const FOstraHLTreeTransitionResult&) override { ++ExitCalls; }
    // Starts at 0, so the 3 that a test expects can only come from the transition passed to the
    // event.
    uint16 LatentTarget = 0;
    // Does nothing; it gives the timer test a member function to bind.
    void OnTimer() {}
    int32 LatentCalls = 0;
    int32 PlainCalls = 0;
    int32 ExitCalls = 0;
};
class UHLPlainEnterTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLPlainEnterTask, UOstraHLTreeTaskBlueprintBase)
public:
    // Failed tells this event apart from the Running that a task without enter events reports.
    EOstraHLTreeRunStatus ReceiveEnterState(const FOstraHLTreeTransitionResult&) override { return EOstraHLTreeRunStatus::Failed; }
};
class UHLNoEventsTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLNoEventsTask, UOstraHLTreeTaskBlueprintBase)
public:
    // Overridden in C++ but not registered as the designer's event: not called.
    EOstraHLTreeRunStatus ReceiveEnterState(const FOstraHLTreeTransitionResult&) override { return EOstraHLTreeRunStatus::Failed; }
};
// An override counts as implemented only when registered under the event's name. With both enter
// events registered, the latent one takes precedence.
QS_IMPLEMENT_CLASS(UHLBothEntersTask, "OstraHLTreeTests", [](auto& C) {
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveLatentEnterState>("ReceiveLatentEnterState");
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveEnterState>("ReceiveEnterState");
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveExitState>("ReceiveExitState");
})
QS_IMPLEMENT_CLASS(UHLPlainEnterTask, "OstraHLTreeTests",
                   [](auto& C) { C.template ScriptEvent<&UHLPlainEnterTask::ReceiveEnterState>("ReceiveEnterState"); })
QS_IMPLEMENT_CLASS(UHLNoEventsTask, "OstraHLTreeTests")

// A task that asks to tick only on events and copies nothing on tick, and reports its completions.
class UHLEventTickTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLEventTickTask, UOstraHLTreeTaskBlueprintBase)
public:
    UHLEventTickTask()
    {
        // The wrapper's PostLoad reads these settings from the object and turns them into
        // TaskFlags bits. Changing one here changes the mask that the wrapper test expects.
        bShouldCallTickOnlyOnEvents = true;
        bShouldCopyBoundPropertiesOnTick = false;
        bShouldStateChangeOnReselect = false;
    }
    void ReceiveStateCompleted(EOstraHLTreeRunStatus Status, const FOstraHLTreeActiveStates& States) override
    {
        Completed = Status;
        CompletedStates = States.NumStates;
    }
    EOstraHLTreeRunStatus Completed = EOstraHLTreeRunStatus::Unset;
    // No count of states can be -1, so a completion with zero states could still be told apart
    // from one that never arrived.
    int32 CompletedStates = -1;
};
QS_IMPLEMENT_CLASS(UHLEventTickTask, "OstraHLTreeTests",
                   [](auto& C) { C.template ScriptEvent<&UHLEventTickTask::ReceiveStateCompleted>("ReceiveStateCompleted"); })

// A condition that answers whether it saw an owner; one that implements no test.
class UHLOwnerCondition : public UOstraHLTreeConditionBlueprintBase
{
    QS_CLASS(UHLOwnerCondition, UOstraHLTreeConditionBlueprintBase)
public:
    // True only if the context was cached before the event ran, which makes the result a probe for
    // the wrapper's order of steps.
    bool ReceiveTestCondition() override { return CachedOwner != nullptr; }
};
class UHLSilentCondition : public UOstraHLTreeConditionBlueprintBase
{
    QS_CLASS(UHLSilentCondition, UOstraHLTreeConditionBlueprintBase)
public:
    // Would answer true if called. The event is not registered for this class, so a false result
    // shows that it was skipped.
    bool ReceiveTestCondition() override { return true; }
};
QS_IMPLEMENT_CLASS(UHLOwnerCondition, "OstraHLTreeTests",
                   [](auto& C) { C.template ScriptEvent<&UHLOwnerCondition::ReceiveTestCondition>("ReceiveTestCondition"); })
QS_IMPLEMENT_CLASS(UHLSilentCondition, "OstraHLTreeTests")

class UHLCountingEvaluator : public UOstraHLTreeEvaluatorBlueprintBase
{
    QS_CLASS(UHLCountingEvaluator, UOstraHLTreeEvaluatorBlueprintBase)
public:
    void ReceiveTreeStart() override { bOwnerAtStart = CachedOwner != nullptr; }
    void ReceiveTick(float DeltaTime) override { Ticked += DeltaTime; }
    // Reads the owner during the stop event, and so shows that the cached context is cleared after
    // the event and not before.
    void ReceiveTreeStop() override { bOwnerAtStop = CachedOwner != nullptr; }
    bool bOwnerAtStart = false;
    bool bOwnerAtStop = false;
    float Ticked = 0.0f;
};
QS_IMPLEMENT_CLASS(UHLCountingEvaluator, "OstraHLTreeTests", [](auto& C) {
    C.template ScriptEvent<&UHLCountingEvaluator::ReceiveTreeStart>("ReceiveTreeStart");
    C.template ScriptEvent<&UHLCountingEvaluator::ReceiveTick>("ReceiveTick");
    C.template ScriptEvent<&UHLCountingEvaluator::ReceiveTreeStop>("ReceiveTreeStop");
})

namespace
{
TEST(HLTreeDelayTaskTest, TheTimeIsDrawnAroundTheDurationAndRunningForEverNeverSucceeds)
{
    FOstraHLTreeDelayTask Task;
    FOstraHLTreeDelayTaskInstanceData Data;
    Data.Duration = 1.0f;
    // A deviation larger than the duration would reach below zero: 1 - 2 is cut off at 0, and 1 +
    // 2 gives the upper bound of 3.
    Data.RandomDeviation = 2.0f;
    FOstraHLTreeExecutionContext Context;
    Context.InstanceData = &Data;
    FMath::SRand(79);
    // Record that draws fell on both sides of one second; otherwise the loop could pass with just
    // one outcome exercised.
    bool bAboveOne = false, bBelowOne = false;
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        EXPECT_EQ(Task.EnterState(Context, {}), EOstraHLTreeRunStatus::Running);
        ASSERT_GE(Data.RemainingTime, 0.0f);
        ASSERT_LE(Data.RemainingTime, 3.0f);
        // Kept before ticking, because the ticks use up the remaining time.
        const float Drawn = Data.RemainingTime;
        Task.Tick(Context, 0.5f);
        const EOstraHLTreeRunStatus After = Task.Tick(Context, 0.5f);
        // Two ticks of 0.5 consume one second, so the task still runs only for a longer draw. A
        // draw of 0.3 ends in the first tick, and one of exactly 1.0 in the second.
        EXPECT_EQ(After == EOstraHLTreeRunStatus::Running, Drawn > 1.0f) << Drawn;
        bAboveOne |= Drawn > 1.0f;
        bBelowOne |= Drawn <= 1.0f;
    }
    EXPECT_TRUE(bAboveOne && bBelowOne);
    // Ten ticks of 100 seconds go far past the longest possible draw of 3, so only this flag can
    // keep the task running.
    Data.bRunForever = true;
    Task.EnterState(Context, {});
    for (int32 Tick = 0; Tick < 10; ++Tick)
        EXPECT_EQ(Task.Tick(Context, 100.0f), EOstraHLTreeRunStatus::Running);
}

// Gives the tests an engine world and one storage that receives whatever the objects send through
// their context.
class HLTreeBlueprintTaskTest : public FEngineTest
{
protected:
    template <typename T>
    T* Make()
    {
        // The world becomes the outer of the new object.
        return NewObject<T>(World());
    }
    // Builds a context on the shared Storage. Several contexts in one test write to the same
    // queues, and the state index 4 comes back as the source of transition requests.
    FOstraHLTreeExecutionContext ContextFor(UObject* Owner)
    {
        FOstraHLTreeExecutionContext Context;
        Context.Owner = Owner;
        Context.Storage = &Storage;
        Context.CurrentlyProcessedState.Index = 4;
        return Context;
    }
    FOstraHLTreeInstanceStorage Storage;
};

TEST_F(HLTreeBlueprintTaskTest, EnterStateCallsTheLatentEventFirstThenThePlainOneThenRuns)
{
    UHLBothEntersTask* Both = Make<UHLBothEntersTask>();
    FOstraHLTreeExecutionContext Context = ContextFor(World());
    FOstraHLTreeTransitionResult Transition;
    Transition.TargetState.Index = 3;
    EXPECT_EQ(Both->EnterState(Context, Transition), EOstraHLTreeRunStatus::Succeeded);
    EXPECT_EQ(Both->LatentCalls, 1);
    EXPECT_EQ(Both->LatentTarget, 3) << "the event sees the transition";
    // The plain event is registered too, but the latent one has already finished the task, so it
    // is not called.
    EXPECT_EQ(Both->PlainCalls, 0);
    EXPECT_EQ(Make<UHLPlainEnterTask>()->EnterState(Context, {}), EOstraHLTreeRunStatus::Failed);
    EXPECT_EQ(Make<UHLNoEventsTask>()->EnterState(Context, {}), EOstraHLTreeRunStatus::Running);
}

TEST_F(HLTreeBlueprintTaskTest, ExitStateCallsTheEventClearsTheTimersAndTheCachedContext)
{
    UHLBothEntersTask* Task = Make<UHLBothEntersTask>();
    FOstraHLTreeExecutionContext Context = ContextFor(World());
    // Entering caches the context and its owner; without it the null check after the exit would
    // prove nothing.
    Task->EnterState(Context, {});
    FTimerHandle Timer;
    // A repeating timer does not end by itself, so if it is inactive afterwards, ExitState has
    // cleared it.
    World()->GetTimerManager().SetTimer(Timer, Task, &UHLBothEntersTask::OnTimer, 5.0f, true);
    ASSERT_TRUE(World()->GetTimerManager().IsTimerActive(Timer));
    Task->ExitState(Context, {});
    EXPECT_EQ(Task->ExitCalls, 1);
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Timer));
    EXPECT_EQ(Task->CachedOwner, nullptr);
    // Without a cached context requests go nowhere.
    Task->SendEvent(FOstraHLTreeEvent());
    EXPECT_TRUE(Storage.EventQueue.Events.empty());
}

TEST_F(HLTreeBlueprintTaskTest, RequestsBeyondTheQueueLimitsAreDropped)
{
    UHLNoEventsTask* Task = Make<UHLNoEventsTask>();
    FOstraHLTreeExecutionContext Context = ContextFor(World());
    Task->EnterState(Context, {});
    FOstraHLTreeStateLink Target;
    Target.StateHandle.Index = 9;
    // One request and one event more than fit: 33 requests leave 32, and 65 events leave 64. The
    // surplus is dropped without an error.
    for (int32 Request = 0; Request < 33; ++Request)
        Task->RequestTransition(Target, EOstraHLTreeTransitionPriority::High);
    for (int32 Event = 0; Event < 65; ++Event)
        Task->SendEvent(FOstraHLTreeEvent());
    ASSERT_EQ(Storage.TransitionRequests.size(), 32u);
    EXPECT_EQ(Storage.EventQueue.Events.size(), 64u);
    const FOstraHLTreeTransitionRequest& First = Storage.TransitionRequests[0];
    // The source comes from the state being processed in the context, the target from the link.
    // The context names no tree or root state, so those two stay unset.
    EXPECT_EQ(First.SourceState.Index, 4);
    EXPECT_EQ(First.TargetState.Index, 9);
    EXPECT_EQ(First.Priority, EOstraHLTreeTransitionPriority::High);
    EXPECT_EQ(First.SourceOstraHLTree, nullptr);
    EXPECT_FALSE(First.SourceRootState.IsValid());
}
TEST_F(HLTreeBlueprintTaskTest, TheTaskWrapperTakesTheObjectsFlagsAndForwardsToIt)
{
    FOstraHLTreeBlueprintTaskWrapper Wrapper;
    // The data type is the designer class itself, so there is none until TaskClass is set.
    EXPECT_EQ(Wrapper.GetInstanceDataType(), nullptr);
    Wrapper.TaskClass = UHLEventTickTask::StaticClass();
    EXPECT_EQ(Wrapper.GetInstanceDataType(), UHLEventTickTask::StaticClass());

    UHLEventTickTask* Task = Make<UHLEventTickTask>();
    Wrapper.PostLoad({Task->GetClass(), Task});
    using F = FOstraHLTreeTaskBase;
    // Copying on tick is absent because the constructor of UHLEventTickTask turned it off; copying
    // on exit was left alone and stays on.
    EXPECT_EQ(Wrapper.TaskFlags, uint8(F::CallTick | F::CallTickOnlyOnEvents | F::CopyBoundPropertiesOnExit | F::TaskEnabled));

    FOstraHLTreeExecutionContext Context = ContextFor(World());
    EXPECT_EQ(Wrapper.EnterState(Context, {}), EOstraHLTreeRunStatus::Failed) << "no instance object";
    // For wrappers the instance data is the object itself, not a structure as in the delay task.
    Context.InstanceData = Task;
    EXPECT_EQ(Wrapper.EnterState(Context, {}), EOstraHLTreeRunStatus::Running);
    // Finishing outside an event only stores the status; the next Tick reports it, and false
    // becomes Failed.
    Task->FinishTask(false);
    EXPECT_EQ(Wrapper.Tick(Context, 0.1f), EOstraHLTreeRunStatus::Failed);
    FOstraHLTreeActiveStates Completed;
    Completed.NumStates = 2;
    Wrapper.StateCompleted(Context, EOstraHLTreeRunStatus::Succeeded, Completed);
    EXPECT_EQ(Task->Completed, EOstraHLTreeRunStatus::Succeeded);
    EXPECT_EQ(Task->CompletedStates, 2);
    Wrapper.ExitState(Context, {});
    EXPECT_EQ(Task->CachedOwner, nullptr);
}

TEST_F(HLTreeBlueprintTaskTest, ConditionAndEvaluatorWrappersForwardWithTheContextCachedWhileTheyRun)
{
    FOstraHLTreeBlueprintConditionWrapper Condition;
    FOstraHLTreeExecutionContext Context = ContextFor(World());
    EXPECT_FALSE(Condition.TestCondition(Context)) << "no instance object";
    UHLOwnerCondition* Owner = Make<UHLOwnerCondition>();
    Context.InstanceData = Owner;
    EXPECT_TRUE(Condition.TestCondition(Context));
    // A condition holds its context just for the test: the event saw an owner, and afterwards it
    // is gone.
    EXPECT_EQ(Owner->CachedOwner, nullptr);
    Context.InstanceData = Make<UHLSilentCondition>();
    EXPECT_FALSE(Condition.TestCondition(Context)) << "a class without the test event is false";

    FOstraHLTreeBlueprintEvaluatorWrapper Evaluator;
    Evaluator.EvaluatorClass = UHLCountingEvaluator::StaticClass();
    EXPECT_EQ(Evaluator.GetInstanceDataType(), UHLCountingEvaluator::StaticClass());
    UHLCountingEvaluator* Counting = Make<UHLCountingEvaluator>();
    Context.InstanceData = Counting;
    Evaluator.TreeStart(Context);
    Evaluator.Tick(Context, 0.25f);
    Evaluator.Tick(Context, 0.5f);
    // Unlike a condition, an evaluator keeps its context between calls, from TreeStart until
    // TreeStop.
    EXPECT_NE(Counting->CachedOwner, nullptr);
    Evaluator.TreeStop(Context);
    EXPECT_TRUE(Counting->bOwnerAtStart);
    EXPECT_TRUE(Counting->bOwnerAtStop);
    // The sum of both ticks, 0.25 and 0.5, shows that each delta was forwarded once.
    EXPECT_FLOAT_EQ(Counting->Ticked, 0.75f);
    EXPECT_EQ(Counting->CachedOwner, nullptr);
}

TEST_F(HLTreeBlueprintTaskTest, TheDebugTextTaskRunsOnlyWithAWorld)
{
    FOstraHLTreeDebugTextTask Task;
    FOstraHLTreeDebugTextTaskInstanceData Data;
    FOstraHLTreeExecutionContext Context;
    Context.InstanceData = &Data;
    // The context has no owner yet, so no world can be found and the task fails.
    EXPECT_EQ(Task.EnterState(Context, {}), EOstraHLTreeRunStatus::Failed);
    Context.Owner = World();
    EXPECT_EQ(Task.EnterState(Context, {}), EOstraHLTreeRunStatus::Running);
    EXPECT_EQ(Task.Tick(Context, 1.0f), EOstraHLTreeRunStatus::Running);
    // A disabled task succeeds before it looks for a world, so the missing owner that caused the
    // failure above no longer matters.
    Task.bEnabled = false;
    Context.Owner = nullptr;
    EXPECT_EQ(Task.EnterState(Context, {}), EOstraHLTreeRunStatus::Succeeded);
    EXPECT_EQ(Task.GetInstanceDataType(), FOstraHLTreeDebugTextTaskInstanceData::StaticStruct());
}
} // namespace
