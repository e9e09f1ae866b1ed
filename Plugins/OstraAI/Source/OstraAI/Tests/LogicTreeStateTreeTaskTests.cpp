/*
 * Tests a logic-tree task that runs a state tree on an executor borrowed from the logic-tree
 * service, and a state-tree task that reads a logic node's params. UseTree builds a one-state tree
 * around a probe and puts it into the service's executor definition, so it has to run before
 * StartTask, which builds the logic tree and starts it. The probe writes to one static set of
 * counters, which SetUp resets and the tests read back along with the service's executors and the
 * main coroutine's last task status. The params test builds its own small trees and starts them
 * directly, without an executor.
 */
#include "AgentStateTreeBuilder.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_StateTree.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTreeServiceFixture.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Params/OstraAIParams.h"
#include "StateTree/OstraAIStateTreeLogicTreeNodes.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Object/ClassRegistration.h"


// What the probe saw of the tree's "Params".
struct FLTSTProbeData
{
    QS_STRUCT(FLTSTProbeData)
    FGameplayTag TaskTag;
};
// Counts its updates; answers EnterAnswer on entering and Running on every tick.
struct FLTSTProbeTask : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FLTSTProbeTask, FOstraAIStateTreeTask)
    using FInstanceDataType = FLTSTProbeData;
    // Tells the tree which struct to keep per running instance; Context.GetInstanceData(*this) in
    // EnterState relies on the same type.
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const override
    {
        ++Counts().Enters;
        // The hook is empty in most tests, and calling an empty std::function throws, hence the
        // check. It runs inside the tree's start, which lets a test act while an executor is in
        // the middle of its run.
        if (Counts().OnEnter)
        {
            Counts().OnEnter();
        }
        // Copied out here because the instance data belongs to the run, while the tests look at
        // the tag after the run has ended.
        Counts().SeenTag = Context.GetInstanceData(*this).TaskTag;
        return EnterAnswer;
    }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext&, float) const override
    {
        ++Counts().Ticks;
        // Ticking never completes the state, so a tree whose probe entered with Running ends only
        // when something outside stops it.
        return EStateTreeRunStatus::Running;
    }
    void ExitState(FStateTreeExecutionContext&, const FStateTreeTransitionResult&) const override { ++Counts().Exits; }
    struct FCounts
    {
        int32 Enters = 0;
        int32 Ticks = 0;
        int32 Exits = 0;
        FGameplayTag SeenTag;
        std::function<void()> OnEnter;
    };
    // The counters live outside the node because the node's methods are const and the test keeps
    // no pointer to the node inside the linked tree. They are shared by all probes in the process
    // and outlast each test.
    static FCounts& Counts()
    {
        static FCounts Value;
        return Value;
    }
    EStateTreeRunStatus EnterAnswer = EStateTreeRunStatus::Running;
};
// A move whose params are of a struct of their own.
struct FLTSTParamsMoveToFar : FOstraAIParams_MoveTo
{
    // Adds no fields, so nothing but its struct type tells it from a plain move: its
    // AcceptanceRadius starts at the same inherited default.
    QS_DERIVED_STRUCT(FLTSTParamsMoveToFar, FOstraAIParams_MoveTo)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
};
// A step that answers the params it holds.
struct FLTSTParamsStep : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTSTParamsStep, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Ignores the execution context, so the answer is the same whether or not the reader names a
    // coroutine.
    FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext*) const override { return Params; }
    FInstancedStruct Params;
};
// TaskTag is registered as a property under the very name that UseTree's binding uses; renaming
// one without the other would break the link from "Params" to the probe.
QS_IMPLEMENT_STRUCT(FLTSTParamsMoveToFar, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTSTParamsStep, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTSTProbeData, "OstraAITests", [](auto& S) { QS_PROPERTY(S, TaskTag); })
QS_IMPLEMENT_STRUCT(FLTSTProbeTask, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using namespace LTServiceFixture;
using namespace AgentStateTreeBuild;

// Covers the four combinations of tag and params. With both, the label joins them with " * "; with
// a tag alone it keeps the "ST Task: " prefix; with params alone the prefix goes too; with neither
// it is "None". The type tag is the task tag unchanged, even when that is invalid.
TEST(LogicTreeStateTreeTaskTexts, TheLabelNamesTheTaskTagAndTheParams)
{
    struct FCase
    {
        FGameplayTag Tag;
        FInstancedStruct Params;
        const char* Label;
    };
    for (const FCase& Case : {FCase{TAG_OstraAI_LogicTask_ReactionToSituation, FInstancedStruct::Make(FOstraAIParams_Reaction_Observe()), "ST Task: Reaction * Observe"},
                              FCase{FGameplayTag(), {}, "None"}, FCase{FGameplayTag(), FInstancedStruct::Make(FOstraAIParams_Reaction_Observe()), "Observe"},
                              FCase{TAG_OstraAI_Action_Generic_Wait, {}, "ST Task: Generic.Wait"}})
    {
        FOstraAILogicNode_Task_StateTree Task;
        Task.TaskTag = Case.Tag;
        Task.Params = Case.Params;
        EXPECT_EQ(Task.GetLabel(), Case.Label);
        EXPECT_EQ(Task.GetTypeTag(), Case.Tag);
    }
}

class LogicTreeStateTreeTaskTest : public LogicTreeServiceTest
{
protected:
    void SetUp() override
    {
        LogicTreeServiceTest::SetUp();
        // The counters are static, so without this reset a test would start with the enters, ticks
        // and hook of the one before it.
        FLTSTProbeTask::Counts() = {};
    }
    // A tree of one state running the probe, which reads the task tag of the tree's "Params".
    void UseTree(EStateTreeRunStatus EnterAnswer, EStateTreeTransitionType OnFailure = EStateTreeTransitionType::Failed)
    {
        FTreeBuilder Builder;
        FStateTreeState& Run = Builder.State("Run");
        FLTSTProbeTask Probe;
        Probe.EnterAnswer = EnterAnswer;
        // The node name "Probe" is what BindParameter below refers to, so the two strings have to
        // stay equal.
        Run.Tasks.push_back(EditorNode(Probe, "Probe", FInstancedStruct::Make(FLTSTProbeData())));
        // These transitions turn the state's result into the tree's result: a probe that enters
        // with Failed ends the tree as failed, one that enters with Succeeded ends it as
        // succeeded. Running triggers neither, so the tree goes on.
        for (auto [Trigger, Type] : {std::pair{EStateTreeTransitionTrigger::OnStateFailed, OnFailure},
                                     std::pair{EStateTreeTransitionTrigger::OnStateSucceeded, EStateTreeTransitionType::Succeeded}})
        {
            FStateTreeTransition& Transition = Run.Transitions.emplace_back();
            Transition.Trigger = Trigger;
            Transition.Type = Type;
        }
        FPropertyBagPropertyDesc Params;
        // The instant test reads the executor's RunParameters back by this name and as this
        // struct, so both are part of what the task and its tree agree on.
        Params.Name = FName("Params");
        Params.ValueType = EPropertyBagPropertyType::Struct;
        Params.ValueStruct = FOstraAIParamsWrapper::StaticStruct();
        Builder.Tree->Parameters.AddProperty(Params);
        Builder.BindParameter("Params", "TaskTag", "Probe", "TaskTag");
        // This definition is what the service makes its executors from. A test that skips UseTree
        // leaves it unset, and the service then has nothing to lend.
        FOstraAIService_StateTreeTaskExecutor& Executor = TaskExecutorDef.InitializeAs<FOstraAIService_StateTreeTaskExecutor>();
        // Linked last, once the state, its transitions, the parameter and the binding are all in
        // place.
        Executor.StateTreeRef.SetStateTree(Builder.Link());
    }
    // Root 0 > Idle 1 > Walk 2 > [the task 3, Held 4].
    FOstraAIService_LogicTree& StartTask(const FOstraAILogicNode_Task_StateTree& Task)
    {
        // Held answers Running, so after the task succeeds the flow rests there and LastTaskStatus
        // still tells how the task ended. Its maker needs the namespace in front because the
        // parameter Task hides the function of that name.
        return Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {FInstancedStruct::Make(Task), LTServiceFixture::Task("Held", EStatus::Running)})})})});
    }
};

struct FInstantCase
{
    // Becomes the suffix of the generated test name, so it has to be unique among the cases and
    // made of letters and digits.
    const char* Name;
    EStateTreeRunStatus EnterAnswer;
    // Updates the probe should see after its enter; the start itself counts as an enter and not as
    // a tick.
    int32 Ticks;
    int32 Exits;
    EStatus Status;
};

class LogicTreeStateTreeInstantTest : public LogicTreeStateTreeTaskTest, public testing::WithParamInterface<FInstantCase>
{
};

// The instant run plays the tree within the task's begin: a tree that never ends gets its start and ten more updates,
// then is stopped, and the task succeeds; a tree that fails fails the task; one that succeeds succeeds it. The
// executor is free again either way.
TEST_P(LogicTreeStateTreeInstantTest, AnInstantRunPlaysTheTreeToItsEndWithinTheBegin)
{
    const FInstantCase& Case = GetParam();
    UseTree(Case.EnterAnswer);
    FOstraAILogicNode_Task_StateTree Task;
    Task.bInstantTreeExecution = true;
    Task.TaskTag = TAG_OstraAI_Action_Generic_Wait;
    FOstraAIService_LogicTree& Service = StartTask(Task);
    // Guards the index below; it also shows that the run borrowed just one executor. No Tick is
    // needed before the checks, since the whole run took place inside StartTask.
    ASSERT_EQ(Service.TaskExecutors.size(), 1u);
    FOstraAIService_StateTreeTaskExecutor& Executor = *Service.TaskExecutors[0];
    EXPECT_FALSE(Executor.bRunning);
    EXPECT_EQ(FLTSTProbeTask::Counts().Enters, 1);
    EXPECT_EQ(FLTSTProbeTask::Counts().Ticks, Case.Ticks);
    EXPECT_EQ(FLTSTProbeTask::Counts().Exits, Case.Exits);
    // The task's own frame need not be there any more, so its result is read from the coroutine.
    EXPECT_EQ(Service.Executor->GetMainContext()->LastTaskStatus, Case.Status);
    // The tree read what the task wrote into "Params" before the start.
    EXPECT_EQ(FLTSTProbeTask::Counts().SeenTag, TAG_OstraAI_Action_Generic_Wait.GetTag());
    // The parameters stay readable on the executor after the run has ended.
    const FOstraAIParamsWrapper* Written = Executor.RunParameters.GetValueStruct<FOstraAIParamsWrapper>(FName("Params")).GetValue();
    ASSERT_NE(Written, nullptr);
    EXPECT_EQ(Written->ExecutionContextHandle.ExecutionContextName, FOstraAILogicTree_ProcessingInstance::MainCoroutineName());
    EXPECT_TRUE(Written->ActionTags.HasTagExact(TAG_OstraAI_Action_Generic_Wait));
}

// NeverEnding enters with Running, is ticked 10 times and then stopped, which gives one exit and a
// succeeded task. Failing and Succeeding complete on entering, so they get 0 ticks, yet the probe
// is still exited once.
INSTANTIATE_TEST_SUITE_P(Cases, LogicTreeStateTreeInstantTest,
                         testing::Values(FInstantCase{"NeverEnding", EStateTreeRunStatus::Running, 10, 1, EStatus::Succeeded},
                                         FInstantCase{"Failing", EStateTreeRunStatus::Failed, 0, 1, EStatus::Failed},
                                         FInstantCase{"Succeeding", EStateTreeRunStatus::Succeeded, 0, 1, EStatus::Succeeded}),
                         [](const testing::TestParamInfo<FInstantCase>& Info) { return Info.param.Name; });

// Without the instant flag the tree runs with the task: ticked with it, stopped when the frame goes, and its executor
// lent again afterwards; a second borrower meanwhile gets an executor of its own.
TEST_F(LogicTreeStateTreeTaskTest, ATreeRunsWithItsTaskAndItsExecutorIsLentAgainOnceTheTaskEnds)
{
    UseTree(EStateTreeRunStatus::Running);
    FOstraAILogicNode_Task_StateTree Task;
    FOstraAIService_LogicTree& Service = StartTask(Task);
    ASSERT_EQ(Service.TaskExecutors.size(), 1u);
    FOstraAIService_StateTreeTaskExecutor* First = Service.TaskExecutors[0];
    EXPECT_TRUE(First->bRunning);
    Tick();
    Tick();
    // Two service ticks give two probe ticks, so beginning the task started the tree without also
    // updating it.
    EXPECT_EQ(FLTSTProbeTask::Counts().Ticks, 2);
    EXPECT_EQ(Service.Executor->GetMainContext()->GetTopFrame()->Status, EStatus::Running);
    // First is still running its tree here, so it must not be handed out a second time.
    FOstraAIService_StateTreeTaskExecutor* Second = Service.AcquireTaskExecutor();
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(Second, First);
    EXPECT_EQ(Second->GetOwner(), Stub);
    EXPECT_EQ(Service.ChildServices.size(), 2u);
    // A behaviour change pops the task: the tree is stopped and the executor free.
    Service.Executor->GetMainContext()->Stop();
    EXPECT_EQ(FLTSTProbeTask::Counts().Exits, 1);
    EXPECT_FALSE(First->bRunning);
    // Second was never started, yet First is the one lent: a freed executor is used again in its
    // old place, and the list does not grow.
    EXPECT_EQ(Service.AcquireTaskExecutor(), First);
}

// A state-tree task nested in an instant run borrows while the run's own executor, not running, updates its tree: it
// must get another, or its start would reset the run under the outer task.
TEST_F(LogicTreeStateTreeTaskTest, AnInstantRunsExecutorIsNotLentToABorrowerInsideTheRun)
{
    UseTree(EStateTreeRunStatus::Succeeded);
    FOstraAIService_StateTreeTaskExecutor* Lent = nullptr;
    // The hook fires before StartTask has returned its reference, so the service has to be looked
    // up through Stub.
    FLTSTProbeTask::Counts().OnEnter = [this, &Lent] { Lent = Stub->ServiceTree().GetMutablePtr<FOstraAIService_LogicTree>()->AcquireTaskExecutor(); };
    FOstraAILogicNode_Task_StateTree Task;
    Task.bInstantTreeExecution = true;
    FOstraAIService_LogicTree& Service = StartTask(Task);
    // The hook captures the local Lent by reference but sits in a static, so it is cleared before
    // Lent goes out of scope.
    FLTSTProbeTask::Counts().OnEnter = nullptr;
    ASSERT_EQ(Service.TaskExecutors.size(), 2u);
    EXPECT_EQ(Lent, Service.TaskExecutors[1]);
    // IsBusy is checked rather than bRunning, because bRunning is not set during an instant run
    // and could not show that the executor was taken.
    EXPECT_FALSE(Service.TaskExecutors[0]->IsBusy()) << "free again once its run ended";
    EXPECT_EQ(Service.AcquireTaskExecutor(), Service.TaskExecutors[0]);
}

// UseTree is deliberately not called. The task must then fail as it begins, with no executor
// created.
TEST_F(LogicTreeStateTreeTaskTest, ATaskFailsWhenTheServiceHasNoExecutorToLend)
{
    FOstraAILogicNode_Task_StateTree Task;
    FOstraAIService_LogicTree& Service = StartTask(Task);
    EXPECT_TRUE(Service.TaskExecutors.empty());
    EXPECT_EQ(Service.Executor->GetMainContext()->LastTaskStatus, EStatus::Failed);
}


// A state tree reads a logic node's params when they are of exactly the struct its output holds (with or without a
// coroutine); another struct, even a derived one, is reported and leaves the output as it was.
TEST_F(LogicTreeStateTreeTaskTest, AStateTreeReadsALogicNodesParamsOfExactlyItsStruct)
{
    FOstraAIParams_MoveTo Move;
    // Differs from the default of 50, so the radius read back shows whether the params were
    // copied.
    Move.AcceptanceRadius = 77.0f;
    FLTSTParamsStep Step;
    Step.Label = "Step";
    Step.BeginAnswer = EStatus::Running;
    // Keeps the flow on node 3 for the whole test. Derived, node 4, is read by its id and does not
    // have to be the current node.
    Step.RunningTicks = 1000;
    Step.Params = FInstancedStruct::Make(Move);
    FLTSTParamsStep Derived = Step;
    Derived.Label = "Derived";
    Derived.Params = FInstancedStruct::Make(FLTSTParamsMoveToFar());
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {FInstancedStruct::Make(Step), FInstancedStruct::Make(Derived)})})})});
    struct FCase
    {
        uint32 NodeId;
        bool bWithCoroutine;
        float Radius;
        // Null means that nothing may be reported.
        const char* Report;
    };
    // Node 3 holds a plain move, so 77 arrives with or without a coroutine. Node 4 holds the
    // derived struct, so the output keeps its 50 and a report is made. Node 99 does not exist: the
    // output keeps its 50 as well, but silently.
    for (const FCase& Case : {FCase{3, false, 77.0f, nullptr}, FCase{3, true, 77.0f, nullptr},
                              FCase{4, false, 50.0f,
                                    "FOstraAIStateTreeTask_LogicTree_GetNodeParams::EnterState: Incompatible node params: OstraAIParams_MoveTo != LTSTParamsMoveToFar"},
                              FCase{99, false, 50.0f, nullptr}})
    {
        // Reports pile up over the loop, and the check below compares the full list, so each case
        // starts with an empty one.
        Module()->ClearReports();
        FTreeBuilder Builder(UOstraAIStateTreeSchema_LogicTree::StaticClass());
        FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData Data;
        Data.NodeHandle.Id = Case.NodeId;
        if (Case.bWithCoroutine)
        {
            Data.ExecutionContextHandle.ProcessingInstanceId = uint32(Service.Executor->Id);
            Data.ExecutionContextHandle.ExecutionContextName = FOstraAILogicTree_ProcessingInstance::MainCoroutineName();
        }
        // The struct placed here before the start is the type the task accepts, and its default
        // values are what remains when nothing is copied.
        Data.NodeParams = FInstancedStruct::Make(FOstraAIParams_MoveTo());
        Builder.State("Read").Tasks.push_back(EditorNode(FOstraAIStateTreeTask_LogicTree_GetNodeParams(), "Get", FInstancedStruct::Make(Data)));
        Builder.BindContext("LTService", "Get", "LTService");
        UStateTree* Tree = Builder.Link();
        FStateTreeInstanceData Instance;
        FStateTreeExecutionContext Context(*Stub, *Tree, Instance);
        // Has to come before Start, since the task reaches the service through the bound LTService
        // context.
        ASSERT_TRUE(Cast<UOstraAIStateTreeSchema_LogicTree>(Tree->Schema)->SetContextRequirements(*Stub, Context, false));
        // Running is expected in every case: neither a struct mismatch nor an unknown node makes
        // the task fail.
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running) << Case.NodeId;
        // The cast is unchecked and holds because the tree has a single state with a single task,
        // whose instance data was made from this struct above.
        const auto& Read = *static_cast<const FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData*>(
            Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
        ASSERT_NE(Read.NodeParams.GetPtr<FOstraAIParams_MoveTo>(), nullptr);
        // The radius cannot settle the derived case, as the derived struct also defaults to 50.
        // The exact struct type shows that the output was not replaced.
        EXPECT_EQ(Read.NodeParams.GetScriptStruct(), FOstraAIParams_MoveTo::StaticStruct());
        EXPECT_FLOAT_EQ(Read.NodeParams.Get<FOstraAIParams_MoveTo>().AcceptanceRadius, Case.Radius) << Case.NodeId;
        EXPECT_EQ(Reports(), Case.Report ? std::vector<FString>{Case.Report} : std::vector<FString>{});
        Context.Stop();
    }
}

// An instant run that waits for its action keeps the task running while the agent performs an action of the task's
// tag, and succeeds once it is gone.
TEST_F(LogicTreeStateTreeTaskTest, AnInstantRunWaitsForTheActionOfItsTag)
{
    UseTree(EStateTreeRunStatus::Running);
    FOstraAILogicNode_Task_StateTree Task;
    Task.bInstantTreeExecution = true;
    Task.bWaitUntilActionComplete = true;
    Task.TaskTag = TAG_OstraAI_Action_Generic_Wait;
    FOstraAIService_LogicTree& Service =
        Start({LTNode("Root", std::nullopt,
                      {Phase("Idle", true, {Behavior("Walk", true, {LTNode("Pre", EStatus::Running), FInstancedStruct::Make(Task), LTServiceFixture::Task("Held", EStatus::Running)})})})});
    // Pre holds the flow at first, so the action is already on the board when the task begins on
    // the next tick.
    auto* Action = NewObject<UOstraAIActionExecutionContext>(Stub);
    Action->AddTag(TAG_OstraAI_Action_Generic_Wait);
    Board()->ActiveActions.push_back(Action);
    Tick();
    ASSERT_EQ(Service.TaskExecutors.size(), 1u) << "the task has begun";
    EXPECT_EQ(FLTSTProbeTask::Counts().Ticks, 10);
    Tick();
    // The tree has had its ten updates and is over; only the active action with the matching tag
    // still holds the task.
    EXPECT_EQ(Service.Executor->GetMainContext()->GetTopFrame()->Status, EStatus::Running);
    Board()->ActiveActions.clear();
    Tick();
    EXPECT_EQ(Service.Executor->GetMainContext()->LastTaskStatus, EStatus::Succeeded);
    // The flow has moved on to the next node, so the wait ended the task itself and not just the
    // tree.
    EXPECT_EQ(Service.Executor->GetMainContext()->GetTopFrame()->GetNode()->GetLabel(), "Held");
}
} // namespace
