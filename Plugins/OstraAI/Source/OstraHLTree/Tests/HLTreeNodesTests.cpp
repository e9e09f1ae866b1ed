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
    void ReceiveLatentEnterState() override
    {
        ++LatentCalls;
        FinishTask(true);
    }
    EOstraHLTreeRunStatus ReceiveEnterState() override
    {
        ++PlainCalls;
        return EOstraHLTreeRunStatus::Failed;
    }
    void ReceiveExitState() override { ++ExitCalls; }
    void OnTimer() {}
    int32 LatentCalls = 0;
    int32 PlainCalls = 0;
    int32 ExitCalls = 0;
};
class UHLPlainEnterTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLPlainEnterTask, UOstraHLTreeTaskBlueprintBase)
public:
    EOstraHLTreeRunStatus ReceiveEnterState() override { return EOstraHLTreeRunStatus::Failed; }
};
class UHLNoEventsTask : public UOstraHLTreeTaskBlueprintBase
{
    QS_CLASS(UHLNoEventsTask, UOstraHLTreeTaskBlueprintBase)
public:
    // Overridden in C++ but not registered as the designer's event: not called.
    EOstraHLTreeRunStatus ReceiveEnterState() override { return EOstraHLTreeRunStatus::Failed; }
};
QS_IMPLEMENT_CLASS(UHLBothEntersTask, "OstraHLTreeTests", [](auto& C) {
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveLatentEnterState>("ReceiveLatentEnterState");
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveEnterState>("ReceiveEnterState");
    C.template ScriptEvent<&UHLBothEntersTask::ReceiveExitState>("ReceiveExitState");
})
QS_IMPLEMENT_CLASS(UHLPlainEnterTask, "OstraHLTreeTests",
                   [](auto& C) { C.template ScriptEvent<&UHLPlainEnterTask::ReceiveEnterState>("ReceiveEnterState"); })
QS_IMPLEMENT_CLASS(UHLNoEventsTask, "OstraHLTreeTests")

namespace
{
TEST(HLTreeDelayTaskTest, TheTimeIsDrawnAroundTheDurationAndRunningForEverNeverSucceeds)
{
    FOstraHLTreeDelayTask Task;
    FOstraHLTreeDelayTaskInstanceData Data;
    Data.Duration = 1.0f;
    Data.RandomDeviation = 2.0f;
    FOstraHLTreeExecutionContext Context;
    Context.InstanceData = &Data;
    FMath::SRand(79);
    bool bAboveOne = false, bBelowOne = false;
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        EXPECT_EQ(Task.EnterState(Context), EOstraHLTreeRunStatus::Running);
        ASSERT_GE(Data.RemainingTime, 0.0f);
        ASSERT_LE(Data.RemainingTime, 3.0f);
        const float Drawn = Data.RemainingTime;
        Task.Tick(Context, 0.5f);
        const EOstraHLTreeRunStatus After = Task.Tick(Context, 0.5f);
        EXPECT_EQ(After == EOstraHLTreeRunStatus::Running, Drawn > 1.0f) << Drawn;
        bAboveOne |= Drawn > 1.0f;
        bBelowOne |= Drawn <= 1.0f;
    }
    EXPECT_TRUE(bAboveOne && bBelowOne);
    Data.bRunForever = true;
    Task.EnterState(Context);
    for (int32 Tick = 0; Tick < 10; ++Tick)
        EXPECT_EQ(Task.Tick(Context, 100.0f), EOstraHLTreeRunStatus::Running);
}

class HLTreeBlueprintTaskTest : public FEngineTest
{
protected:
    template <typename T>
    T* Make()
    {
        return NewObject<T>(World());
    }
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
    EXPECT_EQ(Both->EnterState(Context), EOstraHLTreeRunStatus::Succeeded);
    EXPECT_EQ(Both->LatentCalls, 1);
    EXPECT_EQ(Both->PlainCalls, 0);
    EXPECT_EQ(Make<UHLPlainEnterTask>()->EnterState(Context), EOstraHLTreeRunStatus::Failed);
    EXPECT_EQ(Make<UHLNoEventsTask>()->EnterState(Context), EOstraHLTreeRunStatus::Running);
}

TEST_F(HLTreeBlueprintTaskTest, ExitStateCallsTheEventClearsTheTimersAndTheCachedContext)
{
    UHLBothEntersTask* Task = Make<UHLBothEntersTask>();
    FOstraHLTreeExecutionContext Context = ContextFor(World());
    Task->EnterState(Context);
    FTimerHandle Timer;
    World()->GetTimerManager().SetTimer(Timer, Task, &UHLBothEntersTask::OnTimer, 5.0f, true);
    ASSERT_TRUE(World()->GetTimerManager().IsTimerActive(Timer));
    Task->ExitState(Context);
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
    Task->EnterState(Context);
    FOstraHLTreeStateLink Target;
    Target.StateHandle.Index = 9;
    for (int32 Request = 0; Request < 33; ++Request)
        Task->RequestTransition(Target, EOstraHLTreeTransitionPriority::High);
    for (int32 Event = 0; Event < 65; ++Event)
        Task->SendEvent(FOstraHLTreeEvent());
    ASSERT_EQ(Storage.TransitionRequests.size(), 32u);
    EXPECT_EQ(Storage.EventQueue.Events.size(), 64u);
    const FOstraHLTreeTransitionRequest& First = Storage.TransitionRequests[0];
    EXPECT_EQ(First.SourceState.Index, 4);
    EXPECT_EQ(First.TargetState.Index, 9);
    EXPECT_EQ(First.Priority, EOstraHLTreeTransitionPriority::High);
    EXPECT_EQ(First.SourceOstraHLTree, nullptr);
    EXPECT_FALSE(First.SourceRootState.IsValid());
}
} // namespace
