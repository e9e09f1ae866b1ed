/*
 * Runs state trees on test agents and checks the service that owns a run, the schemas and the
 * task, condition and property function nodes. A test builds and links a tree, starts it through
 * the agent's service or directly on an execution context, and then reads the instance data of a
 * node. Most node tests rely on a probe task placed first in the first state: bindings copy values
 * into it, and the helpers fetch its data by that place. Trees that need an agent must have their
 * context filled before they start.
 */
#include "AIGuardAreaDoubles.h"
#include "AIAgentFixture.h"
#include "AIStubsInRangeFixture.h"
#include "AIAbilityDoubles.h"
#include "AgentStateTreeBuilder.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Actors/CombatArena.h"
#include "Actors/GuardArea.h"
#include "OstraAIControllers.h"
#include "OstraAIModule.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_LogicTree.h"
#include "CommunityController.h"
#include "AI/BehaviorTreeComponent.h"
#include "OstraAIArea.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "ActionPointConditions.h"
#include "ActorStubComponent.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PrimitiveComponent.h"
#include "Physics/PhysScene.h"
#include "GuardAreaInterface.h"
#include "Params/OstraAIParams.h"
#include "Core/ModuleManager.h"
#include "OstraAITags.h"
#include "StateTree/OstraAIStateTreeAgentNodes.h"
#include "StateTree/OstraAIStateTreeGenericNodes.h"
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Receives what the tree's bindings copy, so that a test reads it after the state is entered.
struct FSTProbeData
{
    // The starting values double as marks: a field that still holds -1, an invalid tag or null was
    // not written. Several tests compare with them to show that a node left its target alone.
    QS_STRUCT(FSTProbeData)
    float Float = -1.0f;
    float Float2 = -1.0f;
    FVector Vector{-1, -1, -1};
    FVector Vector2{-1, -1, -1};
    FGameplayTag Tag;
    bool bBool = false;
    UOstraAIStub* AIStub = nullptr;
    int32 Int = 0;
    double Double = -1.0;
    FGameplayTagContainer Tags;
    AActionPoint* Point = nullptr;
    ACommunityObject* Object = nullptr;
};
// By default the probe stays Running, so its state ends only through another task, a transition or
// a stop. The two settings let a test choose another outcome for entering the state.
struct FSTProbeTask : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FSTProbeTask, FOstraAIStateTreeTask)
    using FInstanceDataType = FSTProbeData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    // A set StopOnEnter comes first and stops the whole run from inside the entry; EnterAnswer is
    // used only while StopOnEnter is Unset.
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const override
    {
        return StopOnEnter != EStateTreeRunStatus::Unset ? Context.Stop(StopOnEnter) : EnterAnswer;
    }
    EStateTreeRunStatus EnterAnswer = EStateTreeRunStatus::Running;
    // Ends the run with this status as its state is entered.
    EStateTreeRunStatus StopOnEnter = EStateTreeRunStatus::Unset;
};
// Bindings reach these fields by their names as text, so a new field has to be listed here as well
// before a tree can bind to it.
QS_IMPLEMENT_STRUCT(FSTProbeData, "OstraAITests", [](auto& S) {
    QS_PROPERTY(S, Float);
    QS_PROPERTY(S, Float2);
    QS_PROPERTY(S, Vector);
    QS_PROPERTY(S, Vector2);
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, bBool);
    QS_PROPERTY(S, AIStub);
    QS_PROPERTY(S, Int);
    QS_PROPERTY(S, Double);
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, Point);
    QS_PROPERTY(S, Object);
})
QS_IMPLEMENT_STRUCT(FSTProbeTask, "OstraAITests")
QS_DEFINE_NATIVE_TAG(TAG_TestCombatDefense, "OstraAI.CharacterState.Combat.Defense", "");
// Both tags lie below the Combat state, which makes them variants of it for the tests of the
// character state tasks.
QS_DEFINE_NATIVE_TAG(TAG_TestCombatClose, "OstraAI.CharacterState.Combat.Close", "");

namespace
{
using testing::ElementsAre;
using namespace AgentStateTreeBuild;

// Each test works on one agent, kept in Stub. It is made by StartAgent when the tree runs in the
// agent's service, or by the test itself when the tree is run directly.
class AgentStateTreeTest : public AIAgentTest
{
protected:
    // An initialised agent with a pawn whose root service is the state tree service over the tree.
    FOstraAIService_StateTree& StartAgent(UStateTree* Tree, bool bAutoStart = true, const UScriptStruct* Kind = FOstraAIService_StateTree::StaticStruct())
    {
        auto* Services = NewObject<UOstraAIServiceTree>(World());
        // The service is configured here as a template in the definition, before the agent exists.
        // Registering the agent then builds its own service tree from it, so later changes to this
        // object do not reach the running service.
        Services->Services.InitializeAs(Kind);
        FOstraAIService_StateTree& Service = *Services->Services.GetMutablePtr<FOstraAIService_StateTree>();
        // With auto start off the service is built but not started, which lets a test prepare the
        // agent or the context and then start it by hand.
        Service.bAutoStart = bAutoStart;
        Service.StateTreeRef.SetStateTree(Tree);
        Definition->ServiceTree = Services;
        Stub = MakeStub(7);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        // The returned reference is the agent's own service, not the template above. It belongs to
        // the stub, so it must not be used after the stub is unregistered.
        auto* Built = Stub->ServiceTree().GetMutablePtr<FOstraAIService_StateTree>();
        EXPECT_NE(Built, nullptr);
        return *Built;
    }
    // Opens a second execution context over the data of the running tree, which reads that data
    // without advancing the run. The probe has to be the first task of the first state; the cast
    // is unchecked and would misread any other task.
    const FSTProbeData& Probe(FOstraAIService_StateTree& Service, UStateTree* Tree)
    {
        FStateTreeExecutionContext Context(*Stub, *Tree, Service.StateTreeInstanceData.Get());
        const FStateTreeNodeBase& Node = Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>();
        return *static_cast<const FSTProbeData*>(Context.GetInstanceDataPtr(Node));
    }
    UAgentTestStub* Stub = nullptr;
};

// The schemas build on each other: the base describes nothing, the agent schema the agent and its
// board, and the logic tree schema one more item after those two. The order is part of what is
// checked.
TEST_F(AgentStateTreeTest, TheSchemasDescribeTheirContextInOrderAndAllowTheAINodes)
{
    auto Names = [](const UStateTreeSchema& Schema) {
        std::vector<std::pair<FString, const UClass*>> Result;
        for (const FStateTreeExternalDataDesc& Desc : Schema.GetContextDataDescs())
            Result.emplace_back(Desc.Name.ToString(), Desc.Class);
        return Result;
    };
    const auto* Base = NewObject<UOstraAIStateTreeSchema>();
    const auto* Agent = NewObject<UOstraAIStateTreeSchema_AIStub>();
    const auto* Logic = NewObject<UOstraAIStateTreeSchema_LogicTree>();
    EXPECT_TRUE(Names(*Base).empty());
    using FDescs = std::vector<std::pair<FString, const UClass*>>;
    EXPECT_EQ(Names(*Agent), (FDescs{{"AIStub", UOstraAIStub::StaticClass()}, {"AIBoard", UOstraAIBoard::StaticClass()}}));
    EXPECT_EQ(Names(*Logic), (FDescs{{"AIStub", UOstraAIStub::StaticClass()},
                                     {"AIBoard", UOstraAIBoard::StaticClass()},
                                     {"LTService", UOstraAILogicTree_ServiceProxy::StaticClass()}}));
    struct FCase
    {
        const UScriptStruct* Struct;
        bool bAllowed;
    };
    // The platform's plain task base and its delay task are refused, while its common condition
    // base is let through. A null struct is refused as well and must not be followed. The result
    // has to be the same for all three schemas.
    for (const FCase& Case : {FCase{FOstraAIStateTreeTask_AIStub_GetLocation::StaticStruct(), true}, FCase{FStateTreeTaskBase::StaticStruct(), false},
                              FCase{FStateTreeDelayTask::StaticStruct(), false}, FCase{FOstraAIStateTreeCondition_CompareTags::StaticStruct(), true},
                              FCase{FStateTreeConditionCommonBase::StaticStruct(), true},
                              FCase{FOstraAIStateTreePropertyFunc_RandomFloat::StaticStruct(), true}, FCase{nullptr, false}})
    {
        for (const UOstraAIStateTreeSchema* Schema : {Base, static_cast<const UOstraAIStateTreeSchema*>(Agent), static_cast<const UOstraAIStateTreeSchema*>(Logic)})
            EXPECT_EQ(Schema->IsStructAllowed(Case.Struct), Case.bAllowed) << (Case.Struct ? Case.Struct->GetName() : "null");
    }
    // A class derived from the agent class is accepted as the agent. The logic tree service is
    // accepted only by the schema made for it, and the base schema refuses even the agent.
    EXPECT_TRUE(Agent->IsExternalItemAllowed(UAgentTestStub::StaticClass()));
    EXPECT_FALSE(Agent->IsExternalItemAllowed(FOstraAIService_LogicTree::StaticStruct()));
    EXPECT_TRUE(Logic->IsExternalItemAllowed(FOstraAIService_LogicTree::StaticStruct()));
    EXPECT_FALSE(Base->IsExternalItemAllowed(UOstraAIStub::StaticClass()));
}

// Follows one run from the automatic start to its end in an agent's service: 0.1 s is too short
// for the delay of 0.25 s, and 0.1 + 0.2 = 0.3 s is enough.
TEST_F(AgentStateTreeTest, TheServiceRunsItsTreeWithTheAgentAndStopsInTheServiceTreeWhenTheTreeEnds)
{
    FTreeBuilder Builder;
    FStateTreeState& Wait = Builder.State("Wait");
    // The probe alone would keep the state running for good; the delay beside it finishes the
    // state. As no transition leads on from there, the tree ends with it.
    Wait.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    FOstraAIStateTreeTask_Delay_InstanceData Delay;
    Delay.Duration = 0.25f;
    Wait.Tasks.push_back(EditorNode(FOstraAIStateTreeTask_Delay(), "Delay", FInstancedStruct::Make(Delay)));
    Builder.BindContext("AIStub", "Probe");
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetLocation(), {}, "Vector", true);
    UStateTree* Tree = Builder.Link();
    EXPECT_EQ(Cast<UOstraAIStateTreeSchema_AIStub>(Tree->Schema)->GetContextDataDescs().size(), 2u);

    FOstraAIService_StateTree& Service = StartAgent(Tree);
    EXPECT_EQ(Service.GetSchema(), UOstraAIStateTreeSchema_AIStub::StaticClass());
    ASSERT_TRUE(Service.bRunning);
    // The state tree service has a bRunning of its own that hides the one of its base. The first
    // tells of the tree's run and the second of the service, so both are checked here and again
    // after the end.
    EXPECT_TRUE(Service.FOstraAIService::bRunning);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Running);
    EXPECT_EQ(Service.GetActiveStateName(), FName("Wait"));
    // The probe's agent was filled by the binding from the context, so this also shows that the
    // service had set the context before the state was entered.
    EXPECT_EQ(Probe(Service, Tree).AIStub, Stub);
    // A second start leaves the run alone.
    EXPECT_FALSE(Service.OnStart());
    EXPECT_EQ(Service.GetActiveStateName(), FName("Wait"));

    Frame(0.1f);
    EXPECT_TRUE(Service.bRunning);
    // Read again before each tick; the agent was not yet ready when its services started.
    EXPECT_TRUE(Stub->IsInitializedAndHasPawn());
    EXPECT_EQ(Probe(Service, Tree).Vector, Stub->GetStubLocation()) << "the probe starts at (-1, -1, -1)";
    Frame(0.2f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded);
    EXPECT_FALSE(Service.bRunning);
    EXPECT_FALSE(Service.FOstraAIService::bRunning) << "the tree's end stops the service";
    // One more frame after the end must neither start the tree again nor change the result.
    Frame(0.1f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded);
}

// Covers the ways in which a start leaves no run behind. They differ in the answer: a tree that
// ends at once or a missing tree answers false, while a schema whose context cannot be filled
// answers true with its status still Unset.
TEST_F(AgentStateTreeTest, AStartThatDoesNotRunOrCannotFillTheContextLeavesTheServiceWithoutARun)
{
    // A first status other than Running: no state can be entered (Failed), or the run ends as its state is entered.
    for (const EStateTreeRunStatus First : {EStateTreeRunStatus::Failed, EStateTreeRunStatus::Succeeded})
    {
        FTreeBuilder Ending;
        FStateTreeState& State = Ending.State("Never");
        FSTProbeTask Probe;
        if (First == EStateTreeRunStatus::Failed)
        {
            FOstraAIStateTreeCondition_CompareTags Condition;
            // Both tags are left empty, so an exact comparison finds them equal; inverted, that
            // makes the condition false.
            Condition.bInvert = true; // none tags match exactly, inverted: false
            FOstraAIStateTreeCondition_CompareTagsInstanceData Exact;
            Exact.Exact = true;
            State.EnterConditions.push_back(EditorNode(Condition, "Cond", FInstancedStruct::Make(Exact)));
        }
        else
        {
            Probe.StopOnEnter = First;
        }
        State.Tasks.push_back(EditorNode(Probe, "Probe"));
        FOstraAIService_StateTree& Service = StartAgent(Ending.Link(), false);
        EXPECT_FALSE(Service.OnStart()) << StaticEnum<EStateTreeRunStatus>()->GetNameStringByValue(int64(First));
        EXPECT_FALSE(Service.bRunning);
        EXPECT_EQ(Service.LastRunStatus, First);
        Service.OnTick(0.1f);
        EXPECT_EQ(Service.LastRunStatus, First) << "a service whose start did not run does not tick";
        // Each pass makes its agent with id 7 again, so the one of this pass is unregistered
        // first.
        AI()->UnregisterStub(Stub, false);
    }

    // The platform's own schema, and the logic-tree schema on an agent without a logic tree: nothing starts, yet the
    // start answers true; stops and ticks do nothing.
    for (UClass* SchemaClass : {UStateTreeSchema::StaticClass(), UOstraAIStateTreeSchema_LogicTree::StaticClass()})
    {
        FTreeBuilder Builder(SchemaClass);
        Builder.State("Run").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        FOstraAIService_StateTree& Other = StartAgent(Builder.Link(), false);
        // The answer does not tell whether a run exists; bRunning and the status do, and both show
        // that none was begun.
        EXPECT_TRUE(Other.OnStart()) << SchemaClass->GetName();
        EXPECT_FALSE(Other.bRunning);
        EXPECT_EQ(Other.LastRunStatus, EStateTreeRunStatus::Unset);
        Other.OnTick(0.1f);
        Other.OnStop();
        EXPECT_EQ(Other.StateTreeInstanceData.Get().GetRunStatus(), EStateTreeRunStatus::Unset);
        AI()->UnregisterStub(Stub, false);
    }

    // Without a tree there is nothing to start.
    FOstraAIService_StateTree Empty;
    EXPECT_FALSE(Empty.OnStart());
}

// The proxy comes from a logic tree service found among the agent's services, so one is added
// below the state tree service before the start. With it in place the context can be filled and
// the same schema that started nothing in the test above now runs.
TEST_F(AgentStateTreeTest, TheLogicTreeSchemaHandsTheTreeTheProxyOfTheAgentsLogicTree)
{
    FTreeBuilder Builder(UOstraAIStateTreeSchema_LogicTree::StaticClass());
    Builder.State("Run").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    UStateTree* Tree = Builder.Link();
    FOstraAIService_StateTree& Service = StartAgent(Tree, false);
    FOstraAIService_LogicTree LogicTree;
    // The child is built from a copy of LogicTree. The proxy must therefore be set on the returned
    // service; setting it on the local variable would not reach the agent.
    FOstraAIService* Added = OstraAIService::AddChildService(Service, FInstancedStruct::Make(LogicTree));
    ASSERT_NE(Added, nullptr);
    auto* Proxy = NewObject<UOstraAILogicTree_ServiceProxy>(Stub);
    static_cast<FOstraAIService_LogicTree*>(Added)->Proxy = Proxy;
    // A separate context with empty run data lets the filling be checked by itself, before the
    // service starts its own run.
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Stub, *Tree, Data);
    EXPECT_TRUE(Service.SetContextRequirements(Context, false));
    EXPECT_TRUE(Service.OnStart());
    EXPECT_TRUE(Service.bRunning);
}

// One service is taken through a tree with the logic tree schema, a tree with the agent schema and
// fresh run data. What it keeps from one run must not leak into the next, because the two schemas
// need different context items.
TEST_F(AgentStateTreeTest, TheServiceFillsItsContextForTheTreeItRunsAndTheLogicTreeProxyEachTick)
{
    // Makes trees that differ only in their schema and in the name of their state. The name tells
    // afterwards which tree is running, and the delay of 0.25 s means that one tick of 0.3 s ends
    // it.
    auto DelayTree = [](UClass* Schema, const char* StateName) {
        FTreeBuilder Builder(Schema);
        FOstraAIStateTreeTask_Delay_InstanceData Delay;
        Delay.Duration = 0.25f;
        Builder.State(StateName).Tasks.push_back(EditorNode(FOstraAIStateTreeTask_Delay(), "Delay", FInstancedStruct::Make(Delay)));
        return Builder.Link();
    };
    UStateTree* LogicTree = DelayTree(UOstraAIStateTreeSchema_LogicTree::StaticClass(), "Logic");
    FOstraAIService_StateTree& Service = StartAgent(LogicTree, false);
    auto* Added = static_cast<FOstraAIService_LogicTree*>(OstraAIService::AddChildService(Service, FInstancedStruct::Make(FOstraAIService_LogicTree())));
    ASSERT_NE(Added, nullptr);
    UOstraAILogicTree_ServiceProxy* Proxy = NewObject<UOstraAILogicTree_ServiceProxy>(Stub);
    Added->Proxy = Proxy;
    ASSERT_TRUE(Service.OnStart());
    ASSERT_TRUE(Service.bRunning);
    // The proxy is looked up at every tick: while it is gone the tree does not tick.
    Added->Proxy = nullptr;
    // The tick of 0.3 s is longer than the delay of 0.25 s, so it would have ended the tree had it
    // got through. Running in both places shows that it was skipped and that the run was kept.
    Service.OnTick(0.3f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Running);
    EXPECT_EQ(Service.StateTreeInstanceData.Get().GetRunStatus(), EStateTreeRunStatus::Running);
    Added->Proxy = Proxy;
    // With the proxy back the run goes on from where it was: the same tick now reaches the delay
    // and ends it.
    Service.OnTick(0.3f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded);

    // Another tree on the same service runs with its own context, and so does fresh run data.
    Service.StateTreeRef.SetStateTree(DelayTree(UOstraAIStateTreeSchema_AIStub::StaticClass(), "Agent"));
    ASSERT_TRUE(Service.OnStart());
    EXPECT_EQ(Service.GetActiveStateName(), FName("Agent"));
    Service.OnStop();
    EXPECT_FALSE(Service.bRunning);
    // Replacing the run data between two starts takes away whatever the service had tied to the
    // old data. The next start has to set itself up for the new data instead of using what it
    // kept.
    Service.StateTreeInstanceData = FOstraAIStateTreeRunData();
    ASSERT_TRUE(Service.OnStart());
    EXPECT_EQ(Service.GetActiveStateName(), FName("Agent"));
    Service.OnTick(0.3f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded);
}

// Linking lays out the data that a run uses. A run that began before a new link therefore no
// longer fits its tree, and the service has to notice this at its next tick.
TEST_F(AgentStateTreeTest, TheKeptContextIsGivenUpWhenItsTreeLinksAgain)
{
    FTreeBuilder Builder(UOstraAIStateTreeSchema_AIStub::StaticClass());
    FOstraAIStateTreeTask_Delay_InstanceData Delay;
    Delay.Duration = 0.25f;
    Builder.State("Wait").Tasks.push_back(EditorNode(FOstraAIStateTreeTask_Delay(), "Delay", FInstancedStruct::Make(Delay)));
    UStateTree* Tree = Builder.Link();
    FOstraAIService_StateTree& Service = StartAgent(Tree, false);
    ASSERT_TRUE(Service.OnStart());
    Service.OnTick(0.1f);
    ASSERT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Running);

    // A link that fails leaves the tree unable to run: the service ticks nothing, and its run stays as it was.
    FStateTreePropertyBinding& Broken = Tree->Bindings.emplace_back();
    Broken.Source.Parameter = "Nothing";
    Broken.TargetNode = FName("Nobody");
    ASSERT_FALSE(Tree->Link());
    // 0.1 + 0.3 s is past the delay of 0.25 s, so a tick that reached the tree would have ended
    // it.
    Service.OnTick(0.3f);
    EXPECT_TRUE(Service.bRunning);
    EXPECT_EQ(Service.StateTreeInstanceData.Get().GetRunStatus(), EStateTreeRunStatus::Running);

    // Linked again, the tree does not run the data its first link laid out: the run fails and the service stops.
    Tree->Bindings.pop_back();
    ASSERT_TRUE(Tree->Link());
    Service.OnTick(0.1f);
    EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Failed);
    EXPECT_FALSE(Service.bRunning);
}

// An event is only queued when it arrives; the tree acts on it at its next tick. The second half
// uses an executor outside any agent to show when the queue is left alone.
TEST_F(AgentStateTreeTest, EventsReachTheRunningTreeAndAnInstantExecutorTakesNone)
{
    FTreeBuilder Builder;
    FStateTreeState& Idle = Builder.State("Idle");
    Idle.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    // Without this transition the state would stay for good, as its probe does not end. The
    // transition waits for exactly the event sent below.
    FStateTreeTransition& OnAlarm = Idle.Transitions.emplace_back();
    OnAlarm.Trigger = EStateTreeTransitionTrigger::OnEvent;
    OnAlarm.EventTag = TAG_OstraAI_Event_Alarm;
    OnAlarm.State = FName("Alarmed");
    Builder.State("Alarmed").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe2"));
    UStateTree* Tree = Builder.Link();
    FOstraAIService_StateTree& Service = StartAgent(Tree);
    FOstraAIEvent Alarm;
    Alarm.EventTag = TAG_OstraAI_Event_Alarm;
    Service.OnEvent(Alarm);
    // One queued event and still no change of state: the switch to Alarmed needs the frame that
    // follows.
    EXPECT_EQ(Service.StateTreeInstanceData.Get().GetEventQueue().size(), 1u);
    Frame();
    EXPECT_EQ(Service.GetActiveStateName(), FName("Alarmed"));

    FOstraAIService_StateTreeTaskExecutor Executor;
    // The parameter is added to the asset before the executor is initialised, because that is when
    // the executor takes its copy.
    Tree->Parameters.AddProperty(FName("Params"), EPropertyBagPropertyType::Float);
    Executor.StateTreeRef.SetStateTree(Tree);
    Executor.OnInitialize();
    EXPECT_NE(Executor.RunParameters.FindPropertyDescByName(FName("Params")), nullptr) << "a copy of the asset's parameters";
    // The flag is set by hand, without a real start, so that the two calls of OnEvent differ in
    // bInstantTreeExecution alone: the first leaves the queue empty, the second puts one event in
    // it.
    Executor.bRunning = true;
    Executor.bInstantTreeExecution = true;
    Executor.OnEvent(Alarm);
    EXPECT_TRUE(Executor.StateTreeInstanceData.Get().GetEventQueue().empty());
    Executor.bInstantTreeExecution = false;
    Executor.OnEvent(Alarm);
    EXPECT_EQ(Executor.StateTreeInstanceData.Get().GetEventQueue().size(), 1u);
}

// The same wait action is requested twice, once followed to its end and once asynchronously. The
// test also checks that the storage for the action's tags is taken from tags given back earlier.
TEST_F(AgentStateTreeTest, ADynamicActionRunsUntilItsFragmentsFinishOrSucceedsAtOnceWhenAsynchronous)
{
    for (bool bAsync : {false, true})
    {
        FTreeBuilder Builder;
        FOstraAIStateTreeTask_AIStub_PerformDynamicAction Task;
        Task.bAsync = bAsync;
        FOstraAIStateTreeTask_PerformDynamicAction_InstanceData Data;
        Data.ActionTags = {TAG_OstraAI_Action_Generic_Wait};
        Builder.State("Act").Tasks.push_back(EditorNode(Task, "Act", FInstancedStruct::Make(Data)));
        Builder.BindContext("AIStub", "Act");
        UStateTree* Tree = Builder.Link();
        // Started once the agent is ready: an agent still initialising performs no action.
        FOstraAIService_StateTree& Service = StartAgent(Tree, false);
        // The request's tags are built in the room an earlier action's tags gave back.
        FGameplayTagContainer Room;
        // Five tags make the container allocate storage of its own, whose address is then noted.
        // The address serves only for comparison with the storage used by the new action.
        for (const FGameplayTag Tag : std::initializer_list<FGameplayTag>{TAG_OstraAI_Direction_Left, TAG_OstraAI_Direction_Right, TAG_OstraAI_Direction_Forward, TAG_OstraAI_Direction_Backward,
                                        TAG_OstraAI_Strength_Light})
        {
            Room.AddTag(Tag);
        }
        const FGameplayTag* Kept = Room.GetGameplayTagArray().data();
        OstraAIActionTagRoom::Give(Room);
        // The storage has to be given back before this start, as the start is what builds the
        // request and its tags.
        OstraAIService::Start(Service);
        ASSERT_TRUE(Service.bRunning) << bAsync;
        FStateTreeExecutionContext Context(*Stub, *Tree, Service.StateTreeInstanceData.Get());
        const auto* Instance = static_cast<const FOstraAIStateTreeTask_PerformDynamicAction_InstanceData*>(
            Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
        ASSERT_NE(Instance, nullptr);
        ASSERT_TRUE(Instance->RunningAction.IsValid());
        EXPECT_EQ(Instance->RunningAction->GetActionTag(), TAG_OstraAI_Action_Generic_Wait.GetTag());
        // The same address shows that the action's tags were built in the storage given back and
        // not in a new one.
        EXPECT_EQ(Instance->RunningAction->GetTags().GetGameplayTagArray().data(), Kept) << bAsync;
        // The action may be finished as soon as it is started. In that case the state succeeds at
        // the next frame even when the task is not asynchronous, so the check below allows for
        // both.
        const bool bFinishedAtOnce = Instance->RunningAction->IsFinished();
        Frame();
        if (bAsync || bFinishedAtOnce)
        {
            EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded) << bAsync;
        }
        // Gives the action up to five more frames to end and stops as soon as the service does, so
        // a stuck action fails the check and does not hang the test.
        for (int32 I = 0; I < 5 && Service.bRunning; ++I)
            Frame();
        EXPECT_EQ(Service.LastRunStatus, EStateTreeRunStatus::Succeeded) << bAsync;
        AI()->UnregisterStub(Stub, false);
    }

    // Without an agent the location task answers Stopped, which leaves its state running with the result untouched.
    FTreeBuilder Builder(UOstraAIStateTreeSchema::StaticClass());
    FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData Kept;
    Kept.Result = FVector(4, 5, 6);
    Builder.State("Where").Tasks.push_back(EditorNode(FOstraAIStateTreeTask_AIStub_GetLocation(), "Where", FInstancedStruct::Make(Kept)));
    UStateTree* Tree = Builder.Link();
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*World(), *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    const auto* Where = static_cast<const FOstraAIStateTreeTask_AIStub_GetLocation_InstanceData*>(
        Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
    ASSERT_NE(Where, nullptr);
    EXPECT_EQ(Where->Result, FVector(4, 5, 6));
}

// --- node kinds ---

// Runs a tree without agent context: which state it entered, and the probe's data.
struct FDirectRun
{
    // Starts the tree on construction, so the first state is entered, and the values bound into it
    // are copied, before the caller sees the object.
    explicit FDirectRun(UObject& Owner, UStateTree* InTree) : Tree(InTree), Context(Owner, *Tree, Data) { Status = Context.Start(); }
    const FSTProbeData* Probe() const
    {
        const FStateTreeNodeBase& Node = Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>();
        return static_cast<const FSTProbeData*>(Context.GetInstanceDataPtr(Node));
    }
    // The order of these fields matters: members are built in the order of declaration, and
    // Context is made from Tree and Data, so both must stand before it. Context also works on Data
    // for its whole life, so the object has to be used where it was made.
    UStateTree* Tree;
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context;
    EStateTreeRunStatus Status = EStateTreeRunStatus::Unset;
};

// Whether the condition lets the tree enter its first state.
bool Passes(UObject& Owner, FStateTreeEditorNode Condition)
{
    // The second state has no condition and can be entered whenever the first one refuses. A
    // failed condition thus shows as the state Else and not as a failed start, which could have
    // other causes.
    FTreeBuilder Builder(UOstraAIStateTreeSchema::StaticClass());
    FStateTreeState& Pass = Builder.State("Pass");
    Pass.EnterConditions.push_back(std::move(Condition));
    Pass.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    Builder.State("Else").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe2"));
    FDirectRun Run(Owner, Builder.Link());
    EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
    return Run.Context.GetActiveStateName() == FName("Pass");
}

// Each comparison is tested through a tree that either enters its first state or falls through to
// the second, so the inversion and the reading of the instance data are covered too.
TEST_F(AgentStateTreeTest, ConditionsCompareTagsAndStructTypes)
{
    struct FCase
    {
        FGameplayTag Left, Right;
        bool bExact, bInvert, bPass;
    };
    const FGameplayTag Parent = TAG_OstraAI_Event_Combat, Child = TAG_OstraAI_Event_Combat_Started;
    // Without the exact flag a child matches its parent but not the other way round; with it only
    // the same tag matches. An invalid tag matches nothing here, so inverting that comparison lets
    // the state be entered.
    const FCase Cases[] = {
        {Child, Parent, false, false, true},  {Parent, Child, false, false, false}, {Child, Parent, true, false, false},
        {Child, Child, true, false, true},    {Child, Parent, false, true, false},  {FGameplayTag(), Parent, false, false, false},
        {FGameplayTag(), Parent, true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        FOstraAIStateTreeCondition_CompareTags Condition;
        Condition.bInvert = Case.bInvert;
        FOstraAIStateTreeCondition_CompareTagsInstanceData Data{Case.Left, Case.Right, Case.bExact};
        EXPECT_EQ(Passes(*World(), EditorNode(Condition, "Cond", FInstancedStruct::Make(Data))), Case.bPass)
            << Case.Left.ToString() << " " << Case.Right.ToString() << Case.bExact << Case.bInvert;
    }

    // Struct identity: a derived struct is another type.
    const UScriptStruct* Base = FOstraAIService::StaticStruct();
    const UScriptStruct* Derived = FOstraAIService_StateTree::StaticStruct();
    // This condition compares a struct value on the left with a bare type on the right, while the
    // next one takes a value on both sides. Both are given empty values of the types, as only the
    // type counts.
    auto StructType = [&](const UScriptStruct* Left, const UScriptStruct* Right) {
        return Passes(*World(), EditorNode(FOstraAIStateTreeCondition_CompareStructType(), "Cond",
                                           FInstancedStruct::Make(FOstraAIStateTreeCondition_CompareStructType_InstanceData{FInstancedStruct(Left), Right})));
    };
    auto ParamsType = [&](const UScriptStruct* Left, const UScriptStruct* Right) {
        return Passes(*World(), EditorNode(FOstraAIStateTreeCondition_CompareAIParamsType(), "Cond",
                                           FInstancedStruct::Make(FOstraAIStateTreeCondition_CompareAIParamsType_InstanceData{FInstancedStruct(Left), FInstancedStruct(Right)})));
    };
    EXPECT_TRUE(StructType(Base, Base));
    EXPECT_FALSE(StructType(Derived, Base));
    EXPECT_TRUE(ParamsType(Derived, Derived));
    EXPECT_FALSE(ParamsType(Base, Derived));
}

// Each function is bound to a field of the probe, so entering the state calls it and leaves its
// answer where the test can read it.
TEST_F(AgentStateTreeTest, PropertyFunctionsFeedTheTasksThatReadThem)
{
    FTreeBuilder Builder(UOstraAIStateTreeSchema::StaticClass());
    Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    // With the lower and the upper limit both at 2 there is a single possible answer, which makes
    // a random function testable. The range of (0, 0) below does the same for the point.
    FOstraAIStateTreePropertyFunc_RandomFloat_InstanceData Fixed{2.0f, 2.0f};
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_RandomFloat(), FInstancedStruct::Make(Fixed), "Float");
    FOstraAIStateTreePropertyFunc_RandomPointInRange_InstanceData Ring;
    Ring.Origin = FVector(5, 6, 7);
    Ring.Range = FFloatInterval{0.0f, 0.0f};
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_RandomPointInRange(), FInstancedStruct::Make(Ring), "Vector");
    UStateTree* Tree = Builder.Link();
    // Several seeds show that the fixed answers do not come from one lucky state of the random
    // generator.
    for (uint32 Seed : {1u, 7u, 12345u})
    {
        FMath::SRand(Seed);
        FDirectRun Run(*World(), Tree);
        ASSERT_NE(Run.Probe(), nullptr);
        EXPECT_EQ(Run.Probe()->Float, 2.0f);
        EXPECT_EQ(Run.Probe()->Vector, FVector(5, 6, 7)) << "a range of (0, 0) answers the origin";
    }

    // Distances: 3D, and over the ground only (one point above the other is 0 apart).
    struct FCase
    {
        FVector Left, Right;
        float Distance, Distance2D;
    };
    // For (3, 4, 12) the distance is the root of 9 + 16 + 144 = 169, which is 13, and over the
    // ground the root of 9 + 16 = 25, which is 5.
    for (const FCase& Case : {FCase{{0, 0, 0}, {3, 4, 12}, 13.0f, 5.0f}, FCase{{1, 1, 0}, {1, 1, 500}, 500.0f, 0.0f}})
    {
        FTreeBuilder Distances(UOstraAIStateTreeSchema::StaticClass());
        Distances.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Distances.BindFunction(FOstraAIStateTreePropertyFunc_Math_Distance(), FInstancedStruct::Make(StateTreeDistancePropertyFunctionInstanceData{Case.Left, Case.Right}), "Float");
        Distances.BindFunction(FOstraAIStateTreePropertyFunc_Math_Distance2D(),
                               FInstancedStruct::Make(StateTreeDistance2DPropertyFunctionInstanceData{Case.Left, Case.Right}), "Float2");
        FDirectRun Run(*World(), Distances.Link());
        ASSERT_NE(Run.Probe(), nullptr);
        EXPECT_FLOAT_EQ(Run.Probe()->Float, Case.Distance);
        EXPECT_FLOAT_EQ(Run.Probe()->Float2, Case.Distance2D);
    }
}

// Calls the rule directly with unit axes, so the X and Y of each direction are its cosines towards
// forward and right.
TEST_F(AgentStateTreeTest, TheDirectionRuleSplitsAtItsCosines)
{
    const FVector Forward(1, 0, 0), Right(0, 1, 0);
    struct FCase
    {
        FVector Direction;
        FGameplayTag Expected;
    };
    const double D = 0.70710678;
    // At 45 degrees, with a forward cosine of about 0.7071, the side wins over forward. To the
    // rear the limit lies lower: -0.6 still counts as a side, while -0.61 is backward. The sign of
    // the second number decides between right and left.
    for (const FCase& Case : {FCase{{1, 0, 0}, TAG_OstraAI_Direction_Forward}, FCase{{-1, 0, 0}, TAG_OstraAI_Direction_Backward},
                              FCase{{D, D, 0}, TAG_OstraAI_Direction_Right}, FCase{{D, -D, 0}, TAG_OstraAI_Direction_Left},
                              FCase{{-0.6, -0.8, 0}, TAG_OstraAI_Direction_Left}, FCase{{-0.61, 0.79, 0}, TAG_OstraAI_Direction_Backward}})
    {
        EXPECT_EQ(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag::DirectionTag(Forward, Right, Case.Direction), Case.Expected)
            << Case.Direction.X << "," << Case.Direction.Y;
    }
}

// A tree whose first task is the probe and whose second is the task under test, its Path reference bound to the
// probe's field.
template <typename TTask>
UStateTree* ValueTaskTree(TTask Task, FInstancedStruct Data, const char* RefPath = nullptr, const char* ProbeField = nullptr, FSTProbeData Probe = {})
{
    // The probe must stay the first task: FDirectRun::Probe and the binding below count on it, and
    // tests fetch the task under test as Tasks[1].
    FTreeBuilder Builder(UOstraAIStateTreeSchema::StaticClass());
    FStateTreeState& State = Builder.State("Write");
    State.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe", FInstancedStruct::Make(Probe)));
    State.Tasks.push_back(EditorNode(Task, "Task", std::move(Data)));
    // Without a RefPath nothing is bound, for tasks that work on their own instance data alone.
    // ProbeField is read only when a RefPath is given.
    if (RefPath)
    {
        // The source is a node, so the reference leads to the probe's own data and a write by the
        // task shows up there.
        FStateTreeBindingSource Source;
        Source.Node = FName("Probe");
        Source.Path = ProbeField;
        Builder.Bind(Source, "Task", RefPath);
    }
    return Builder.Link();
}

std::vector<FString> Reports()
{
    // Copies the reports out of the module. They pile up there across tests, so a test that
    // compares them clears them first.
    const auto* Module = static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI"));
    return {Module->GetReports().begin(), Module->GetReports().end()};
}

// Three conversions in a row: the same type, an empty output and two different types. Reports are
// checked after the second and again after the third, so the one report found at the end belongs
// to the mismatch.
TEST_F(AgentStateTreeTest, ConvertTasksCopyTheSameParamsAndReportOthers)
{
    static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI"))->ClearReports();
    FOstraAIParams_Wait In;
    In.Duration = 4.0f;
    FOstraAIParams_Wait Out;
    Out.Duration = 1.0f;
    {
        // The output starts at 1 and the input holds 4, so reading 4 afterwards proves the copy.
        FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_ConvertParams(), FInstancedStruct::Make(FOstraAIStateTreeTask_ConvertParams_InstanceData{
                                                                                      FInstancedStruct::Make(In), FInstancedStruct::Make(Out)})));
        const auto* Data = static_cast<const FOstraAIStateTreeTask_ConvertParams_InstanceData*>(
            Run.Context.GetInstanceDataPtr(Run.Tree->States[0].Tasks[1].Node.Get<FStateTreeNodeBase>()));
        ASSERT_NE(Data, nullptr);
        EXPECT_EQ(Data->OutParams.Get<FOstraAIParams_Wait>().Duration, 4.0f);
    }
    {
        FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_ConvertParams(),
                                               FInstancedStruct::Make(FOstraAIStateTreeTask_ConvertParams_InstanceData{FInstancedStruct::Make(In), {}})));
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
    }
    EXPECT_TRUE(Reports().empty()) << "an empty output is no mismatch";
    // The output is of another type than the input. It has to keep its type, and the report names
    // the input's type first and the output's second.
    FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_ConvertAIParams(), FInstancedStruct::Make(FOstraAIStateTreeTask_ConvertAIParams_InstanceData{
                                                                                      FInstancedStruct::Make(In), FInstancedStruct::Make(FOstraAIParams_MoveTo())})));
    const auto* Data = static_cast<const FOstraAIStateTreeTask_ConvertAIParams_InstanceData*>(
        Run.Context.GetInstanceDataPtr(Run.Tree->States[0].Tasks[1].Node.Get<FStateTreeNodeBase>()));
    ASSERT_NE(Data, nullptr);
    EXPECT_TRUE(Data->OutParams.GetScriptStruct() == FOstraAIParams_MoveTo::StaticStruct());
    EXPECT_THAT(Reports(), ElementsAre("FOstraAIStateTreeTask_ConvertAIParams::EnterState: Incompatible params: OstraAIParams_Wait != OstraAIParams_MoveTo"));
}

// Every task writes through a reference into a field of the probe, and the test reads the field
// afterwards. When the types do not fit the run goes on and the field keeps its starting value.
TEST_F(AgentStateTreeTest, ReferenceTasksWriteOnlyPropertiesOfTheirType)
{
    // Returns a copy of the probe's data, because the run that owns it ends with this call.
    auto ProbeAfter = [this](UStateTree* Tree) {
        FDirectRun Run(*World(), Tree);
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
        return Run.Probe() ? *Run.Probe() : FSTProbeData();
    };
    FSTProbeData Start;
    // Starting from 4 separates a real increment (5) from a write onto a default of 0, and gives
    // the refused writes below a value to leave alone.
    Start.Int = 4;
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_Math_Inc(), {}, "Property", "Int", Start)).Int, 5);
    FOstraAIStateTreeTask_SetBoolRef SetBool;
    SetBool.Value = true;
    EXPECT_TRUE(ProbeAfter(ValueTaskTree(SetBool, {}, "Property", "bBool")).bBool);
    FOstraAIStateTreeTask_SetFloatRef SetFloat;
    SetFloat.Value = 2.5f;
    EXPECT_EQ(ProbeAfter(ValueTaskTree(SetFloat, {}, "Property", "Float")).Float, 2.5f);
    EXPECT_EQ(ProbeAfter(ValueTaskTree(SetFloat, {}, "Property", "Int", Start)).Int, 4) << "an int32 is no float";
    FOstraAIStateTreeTask_SetVectorRef_InstanceData Vector;
    Vector.Value = FVector(1, 2, 3);
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_SetVectorRef(), FInstancedStruct::Make(Vector), "Property", "Vector")).Vector, FVector(1, 2, 3));

    // The bag's int32 7: into a double, an int32; a float is not written.
    FOstraAIStateTreeTask_SetValueRef_InstanceData Seven;
    Seven.Value.AddProperty(FName("Value"), EPropertyBagPropertyType::Int32);
    Seven.Value.SetValueInt32(FName("Value"), 7);
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_SetValueRef(), FInstancedStruct::Make(Seven), "Property", "Double")).Double, 7.0);
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_SetValueRef(), FInstancedStruct::Make(Seven), "Property", "Int")).Int, 7);
    // -1 is the probe's starting value, so it shows that the integer was not converted for the
    // float field, although it was for the double.
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_SetValueRef(), FInstancedStruct::Make(Seven), "Property", "Float")).Float, -1.0f);
    EXPECT_EQ(ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_SetValueRef(), {}, "Property", "Int", Start)).Int, 4) << "an empty bag writes nothing";

    // {A, B} and [B, C] onto {A}: each once.
    const FGameplayTag A = TAG_OstraAI_Event_Alarm, B = TAG_OstraAI_Event_Death, C = TAG_OstraAI_Event_Pain;
    FOstraAIStateTreeTask_AppendTagsRef_InstanceData Append;
    Append.TagContainer.AddTag(A);
    Append.TagContainer.AddTag(B);
    Append.Tags = {B, C};
    FSTProbeData WithA;
    WithA.Tags.AddTag(A);
    // The probe starts with A. The container adds B, as A is there already, and the list adds C,
    // as B is there by then, which gives A, B, C in that order.
    const FGameplayTagContainer Result = ProbeAfter(ValueTaskTree(FOstraAIStateTreeTask_AppendTagsRef(), FInstancedStruct::Make(Append), "TagsProperty", "Tags", WithA)).Tags;
    EXPECT_THAT(std::vector<FGameplayTag>(Result.begin(), Result.end()), ElementsAre(A, B, C));
}

// A real controller possesses the pawn and carries a behaviour tree component, because the task
// reaches both from the recipient. The component records the updates asked of it, which makes them
// countable.
TEST_F(AgentStateTreeTest, TheBehaviourTreeNudgeAsksACommunityNPCToLeaveItsActionPoint)
{
    Stub = MakeStub(7);
    APawn* Pawn = World()->SpawnActor<ACharacter>();
    auto* Controller = World()->SpawnActor<ACommunityController>();
    Controller->Possess(Pawn);
    Stub->Pawn = Pawn;
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    ASSERT_NE(Brain, nullptr);
    struct FCase
    {
        bool bAbort, bFast;
        ECommunityActionAbortMode Expected;
    };
    // The fast flag only chooses between the two ways of leaving. Without the abort flag it has no
    // effect, and the mode stays as it was.
    for (const FCase& Case : {FCase{true, true, ECommunityActionAbortMode::JumpToFastOut}, FCase{true, false, ECommunityActionAbortMode::WaitForLoopEnd},
                              FCase{false, true, ECommunityActionAbortMode::Immediate}})
    {
        // Resets the mode in every pass, so that the result of one case cannot make the next one
        // pass.
        Controller->SetDesiredAbortMode(ECommunityActionAbortMode::Immediate);
        FOstraAIStateTreeTask_BT_Update_InstanceData Data;
        Data.Recipient = Stub;
        Data.bAbortCurrentAP = Case.bAbort;
        Data.bFastAbortCurrentAP = Case.bFast;
        FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_BT_Update(), FInstancedStruct::Make(Data)));
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
        EXPECT_EQ(Controller->GetDesiredAbortMode(), Case.Expected) << Case.bAbort << Case.bFast;
        // The behaviour tree is asked for an update at once, whether or not the key changed.
        ASSERT_FALSE(Brain->GetScheduledTicks().empty());
        EXPECT_EQ(Brain->GetScheduledTicks().back(), 0.0f);
    }
    // Three passes and three scheduled updates: each run of the task asks exactly once.
    EXPECT_EQ(Brain->GetScheduledTicks().size(), 3u);
}

// Runs a tree of one state with one task for a ready agent, its context set by the agent schema.
struct FAgentTaskRun
{
    // Builds a linked tree around the task and passes it on to the constructor below, so both ways
    // of making a run share the same start.
    template <typename TTask>
    FAgentTaskRun(UOstraAIStub& Stub, TTask Task, FInstancedStruct Data = {}) : FAgentTaskRun(Stub, MakeTree(Task, std::move(Data)))
    {
    }
    template <typename TTask>
    static UStateTree* MakeTree(TTask Task, FInstancedStruct Data)
    {
        // The agent is bound to the task's field AIStub, so this form serves only tasks whose
        // instance data has such a field.
        FTreeBuilder Builder;
        Builder.State("Run").Tasks.push_back(EditorNode(Task, "Task", std::move(Data)));
        Builder.BindContext("AIStub", "Task");
        return Builder.Link();
    }
    FAgentTaskRun(UOstraAIStub& Stub, UStateTree* InTree) : Tree(InTree)
    {
        // The order is fixed: the context is made over InstanceData, then filled with the agent
        // and its board, then started, since entering the first state already copies bound values.
        // An execution context cannot be made before the tree is known, hence the pointer.
        Context = std::make_unique<FStateTreeExecutionContext>(Stub, *Tree, InstanceData);
        EXPECT_TRUE(Cast<UOstraAIStateTreeSchema_AIStub>(Tree->Schema)->SetContextRequirements(Stub, *Context, true));
        Status = Context->Start();
    }
    template <typename TData>
    TData& Data() const
    {
        // Answers the data of the first task in the first state. The cast is unchecked, so TData
        // must be exactly the instance data type of that task.
        return *static_cast<TData*>(Context->GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
    }
    UStateTree* Tree = nullptr;
    FStateTreeInstanceData InstanceData;
    std::unique_ptr<FStateTreeExecutionContext> Context;
    EStateTreeRunStatus Status = EStateTreeRunStatus::Unset;
};

// Each case sets a known state, enters the task's state, lets someone else change the character
// state if the case asks for it, and stops the run, which leaves the state and gives the task its
// chance to restore.
TEST_F(AgentStateTreeTest, CharacterStateTasksSwitchAndRestoreOnlyWhatTheyStillOwn)
{
    const FGameplayTag Default = TAG_OstraAI_CharacterState_Default, Combat = TAG_OstraAI_CharacterState_Combat;
    const FGameplayTag Defense = TAG_TestCombatDefense, Close = TAG_TestCombatClose, Passive = TAG_OstraAI_CharacterState_PassiveCombat;
    // An agent can only be switched to a state that has a row in its definition, so the five
    // states used here are added before the agent is made. Running is left out on purpose and
    // serves as the state without a row.
    for (const FGameplayTag& Row : {Default, Combat, Defense, Close, Passive})
        Definition->CharacterStates.push_back({Row});
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    ASSERT_TRUE(Stub->IsInitializedAndHasPawn());
    auto Current = [this] { return Stub->GetAIBoard()->CurrentCharacterState; };

    struct FCase
    {
        const char* Name;
        FGameplayTag Tag;
        bool bRestore;
        FGameplayTag ChangedTo; // by someone else while the state runs; none: left alone
        FGameplayTag AfterExit;
    };
    // On leaving, the task restores only while the current state is its tag or lies below it.
    // Close is below Combat, so Default comes back; Passive is not, so someone else's choice
    // stays.
    const FCase Cases[] = {
        {"restored", Combat, true, {}, Default},
        {"restored from a state below the tag", Combat, true, Close, Default},
        {"an unrelated state is kept", Combat, true, Passive, Passive},
        {"no restore", Combat, false, {}, Combat},
        {"a state without a row changes nothing", TAG_OstraAI_CharacterState_Running.GetTag(), true, {}, Default},
    };
    for (const FCase& Case : Cases)
    {
        // The restored state is the one found on entering, so each case has to begin in the same
        // one.
        Stub->BP_SetCharacterState(Default);
        FOstraAIStateTreeTask_AIStub_SetCharacterState Task;
        Task.Tag = Case.Tag;
        Task.bRestorePreviousStateOnExit = Case.bRestore;
        FAgentTaskRun Run(*Stub, Task);
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running) << Case.Name;
        if (Case.ChangedTo.IsValid())
            Stub->BP_SetCharacterState(Case.ChangedTo);
        Run.Context->Stop();
        EXPECT_EQ(Current(), Case.AfterExit) << Case.Name;
    }

    // The defence variant: switched from Combat, switched back on leaving only in combat; no variant, no switch.
    for (bool bInCombat : {true, false})
    {
        Stub->BP_SetCharacterState(Combat);
        Stub->GetAIBoard()->SetInCombat(bInCombat);
        // The task finds the variant below the current state: from Combat it switches to
        // Combat.Defense and notes Combat as the state to go back to.
        FAgentTaskRun Run(*Stub, FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState());
        EXPECT_EQ(Current(), Defense);
        EXPECT_EQ(Run.Data<FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData>().PreviousState, Combat);
        Run.Context->Stop();
        EXPECT_EQ(Current(), bInCombat ? Combat : Defense) << bInCombat;
    }
    // No row exists for a defence variant of this state. The task leaves the state alone and notes
    // no previous one, so leaving restores nothing, even in combat.
    Stub->BP_SetCharacterState(Passive);
    Stub->GetAIBoard()->SetInCombat(true);
    FAgentTaskRun Run(*Stub, FOstraAIStateTreeTask_AIStub_SetDefenseCharacterState());
    EXPECT_EQ(Current(), Passive);
    EXPECT_FALSE(Run.Data<FOstraAIStateTreeTask_AIStub_SetCharacterState_InstanceData>().PreviousState.IsValid());
    Run.Context->Stop();
    EXPECT_EQ(Current(), Passive);
}

// The task's two flags are independent: one decides whether the state waits for the action, the
// other what becomes of the action when the state is left.
TEST_F(AgentStateTreeTest, PerformActionSucceedsAtOnceWhenAsynchronousAndStopsItsActionOnExitWhenAsked)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    FOstraAIStateTreeTask_PerformAction_InstanceData Data;
    Data.ActionDesc.ActionTag = TAG_OstraAI_Action_Generic_Wait;
    FOstraAIParams_Wait Long;
    // 100 s is far longer than the test's few ticks, so an action found finished was stopped and
    // did not run out by itself.
    Long.Duration = 100.0f;
    Data.ActionDesc.Params = FInstancedStruct::Make(Long);
    struct FCase
    {
        bool bAsync, bStop;
        EStateTreeRunStatus AfterTick;
        bool bFinishedAfterExit;
    };
    // Asynchronous: the state succeeds at its first tick and the action goes on. Waiting without
    // the stop flag: the state runs and the action outlives it. Waiting with the stop flag:
    // leaving the state finishes the action.
    for (const FCase& Case : {FCase{true, false, EStateTreeRunStatus::Succeeded, false}, FCase{false, false, EStateTreeRunStatus::Running, false},
                              FCase{false, true, EStateTreeRunStatus::Running, true}})
    {
        FOstraAIStateTreeTask_AIStub_PerformAction Task;
        Task.bAsync = Case.bAsync;
        Task.bStopActionOnExitState = Case.bStop;
        FAgentTaskRun Run(*Stub, Task, FInstancedStruct::Make(Data));
        // Held weakly, because an action may be gone once nobody needs it. The check after the
        // exit therefore asks whether it is still valid before it asks whether it is finished.
        TWeakObjectPtr<UOstraAIActionExecutionContext> Action = Run.Data<FOstraAIStateTreeTask_PerformAction_InstanceData>().RunningAction;
        ASSERT_TRUE(Action.IsValid());
        EXPECT_EQ(Run.Context->Tick(0.1f), Case.AfterTick) << Case.bAsync << Case.bStop;
        EXPECT_FALSE(Action->IsFinished()) << "the action goes on";
        Run.Context->Stop();
        EXPECT_EQ(Action.IsValid() && Action->IsFinished(), Case.bFinishedAfterExit) << Case.bAsync << Case.bStop;
        // Ends the action that a case may have left running, so that the next case does not begin
        // with one.
        Stub->StopAllActions();
        Frame();
    }
    // No action for a request without a tag: Stopped, and the state succeeds at its next tick.
    FAgentTaskRun None(*Stub, FOstraAIStateTreeTask_AIStub_PerformAction());
    EXPECT_FALSE(None.Data<FOstraAIStateTreeTask_PerformAction_InstanceData>().RunningAction.IsValid());
    EXPECT_EQ(None.Context->Tick(0.1f), EStateTreeRunStatus::Succeeded);
}

// One tree holds four functions that feed the probe. It is run once for the defaults and twice
// more with different objects on the board, without being built again.
TEST_F(AgentStateTreeTest, AgentPropertyFunctionsReadTheBoardAndTheConfiguration)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    Stub->GetAIBoard()->Weapon = TAG_OstraAI_Weapon_Sword;

    FTreeBuilder Builder;
    Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    // Both floats start at -1 in the probe, so 500 and 0 are real answers of the functions and not
    // values left over.
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_CombatArena_GetRadius(), {}, "Float", true);
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetMovementGoalTolerance(), {}, "Float2", true);
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetTargetLocation(), {}, "Vector", true);
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_HasWeapon(), {}, "bBool", true);
    UStateTree* Tree = Builder.Link();
    FAgentTaskRun Run(*Stub, Tree);
    ASSERT_EQ(Run.Status, EStateTreeRunStatus::Running);
    const FSTProbeData& Probe = Run.Data<FSTProbeData>();
    EXPECT_EQ(Probe.Float, 500.0f) << "no arena";
    EXPECT_EQ(Probe.Float2, 0.0f) << "no configuration: the result keeps its default";
    EXPECT_EQ(Probe.Vector, Stub->GetStubLocation()) << "no target: the agent's own location";
    EXPECT_TRUE(Probe.bBool);

    // A combat arena on the board gives its radius; another community object, or none, the default.
    auto* Arena = World()->SpawnActor<ACombatArena>(ACombatArena::StaticClass(), FTransform());
    Arena->Radius = 1200.0f;
    auto* Other = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    // The guard area is a valid object of the wrong kind: it must give the default of 500, just as
    // an empty field does, and its lack of a radius must do no harm.
    for (const auto& [Object, Radius] : {std::pair<UObject*, float>{Arena, 1200.0f}, {Other, 500.0f}})
    {
        Stub->GetAIBoard()->Combat.CombatArena = Object;
        FAgentTaskRun WithArena(*Stub, Tree);
        EXPECT_EQ(WithArena.Data<FSTProbeData>().Float, Radius) << Object->GetName();
    }
}

// Calls the accumulation directly with a start value, factors and a limit, so no agent or reaction
// is needed. The limit passed is 10 and works in both directions.
TEST_F(AgentStateTreeTest, TheGuardAreaModifierAccumulatesMovesWithinItsLimits)
{
    FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier Function; // counts moves over 10, 100 units a step
    using FStep = FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier::FStep;
    const FVector Agent(0, 0, 0);
    // Guard holds the factors for moves away from the agent (1) and towards it (2). Position holds
    // the factors for the edge, of which 0.5 is for coming nearer. No case moves away from the
    // edge, so the 0.25 plays no part.
    const FVector2D Guard(1.0, 2.0), Position(0.5, 0.25);
    struct FCase
    {
        const char* Name;
        FVector Last, Intruder;
        bool bEdge;
        float Start, Expected;
        bool bMoved;
    };
    const FVector Edge(1000, 0, 0);
    // Moving from 100 to 300 is 200 units away, so 200 / 100 x 1 = 2; the way back gives -2 x 2 =
    // -4. With the edge at 1000 the intruder also comes 200 nearer to it, which adds 2 x 0.5 = 1
    // and makes 3. A jump of 5000 would give 50 or -100 and is cut to 10 or -10. A move of exactly
    // 10 is still too small.
    const FCase Cases[] = {
        {"a move of 10 does not count", {100, 0, 0}, {110, 0, 0}, false, 1.0f, 1.0f, false},
        {"away from the agent: +d/100 x 1", {100, 0, 0}, {300, 0, 0}, false, 0.0f, 2.0f, true},
        {"towards the agent: -d/100 x 2", {300, 0, 0}, {100, 0, 0}, false, 0.0f, -4.0f, true},
        {"and towards the edge: +e/100 x 0.5", {100, 0, 0}, {300, 0, 0}, true, 0.0f, 3.0f, true},
        {"clamped above", {0, 0, 0}, {5000, 0, 0}, false, 0.0f, 10.0f, true},
        {"clamped below", {5000, 0, 0}, {0, 0, 0}, false, 0.0f, -10.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        // The step takes the new location before the last one, the reverse of the order in FCase.
        // Without an edge both pointers are null and only the distance to the agent counts.
        FStep Step{Case.Intruder, Case.Last, Agent, Case.bEdge ? &Edge : nullptr, Case.bEdge ? &Edge : nullptr};
        bool bMoved = false;
        EXPECT_FLOAT_EQ(Function.Accumulate(Step, Case.Start, Guard, Position, 10.0f, bMoved), Case.Expected) << Case.Name;
        EXPECT_EQ(bMoved, Case.bMoved) << Case.Name;
    }
}

// Three runs of the same kind of tree: one waits for its result, one is left before the result
// arrives and one has no query to run.
TEST_F(AgentStateTreeTest, AnEnvironmentQueryWritesItsFirstItemAndIsAbortedWhenItsStateIsLeftFirst)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    // The runner stands in for the real query and answers with one fixed point. It is set for the
    // whole process and not for this test alone, so it is taken out again at the end.
    FEnvQueryRequest::SetRunner([](const UEnvQuery&, const UObject&, const std::map<FName, float>&) { return std::optional<FVector>(FVector(1, 2, 3)); });
    auto QueryTree = [](UEnvQuery* Query) {
        FTreeBuilder Builder;
        FStateTreeState& State = Builder.State("Query");
        State.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData Data;
        Data.QueryTemplate = Query;
        State.Tasks.push_back(EditorNode(FOstraAIStateTreeTask_AIStub_RunEnvQuery(), "Task", FInstancedStruct::Make(Data)));
        Builder.BindContext("AIStub", "Probe");
        Builder.BindContext("AIStub", "Task");
        // The task writes its result through a reference, here to a parameter of the tree. The
        // parameter must be a vector struct, and it must exist before the tree is linked. The null
        // pointer passed to MathStruct only carries the type.
        FPropertyBagPropertyDesc Found;
        Found.Name = FName("Found");
        Found.ValueType = EPropertyBagPropertyType::Struct;
        Found.ValueStruct = QSPrivate::MathStruct(static_cast<const FVector*>(nullptr));
        Builder.Tree->Parameters.AddProperty(Found);
        FStateTreeBindingSource Source;
        Source.Parameter = "Found";
        Builder.Bind(Source, "Task", "Result");
        return Builder.Link();
    };
    // The query task is the second one, behind the probe, so FAgentTaskRun::Data, which reads the
    // first, cannot be used for it.
    auto QueryData = [](FAgentTaskRun& Run) -> FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData& {
        return *static_cast<FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData*>(
            Run.Context->GetInstanceDataPtr(Run.Tree->States[0].Tasks[1].Node.Get<FStateTreeNodeBase>()));
    };
    auto* Query = NewObject<UEnvQuery>(World());
    {
        FAgentTaskRun Run(*Stub, QueryTree(Query));
        // -1 stands for no request under way: the id differs from it after the start and returns
        // to it once the result is in.
        EXPECT_NE(QueryData(Run).RequestId, -1);
        EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Running) << "the result comes on a later frame";
        // The world's tick is what delivers the result. The tree's own tick before it had to find
        // the request still open, and the one after it ends the state.
        World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
        EXPECT_EQ(QueryData(Run).RequestId, -1);
        EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Succeeded);
        const auto Found = Run.InstanceData.GetParameters().GetValueStruct(FName("Found"), QSPrivate::MathStruct(static_cast<const FVector*>(nullptr)));
        ASSERT_TRUE(Found.HasValue());
        EXPECT_EQ(*static_cast<const FVector*>(Found.Value), FVector(1, 2, 3));
    }
    {
        FAgentTaskRun Run(*Stub, QueryTree(Query));
        FOstraAIStateTreeTask_AIStub_RunEnvQuery_InstanceData& Data = QueryData(Run);
        ASSERT_NE(Data.RequestId, -1);
        // Leaving the state has to abort the request, because its callback would otherwise write
        // to a run that has ended. The tick after it gives a forgotten callback the chance to
        // fire.
        Run.Context->Stop();
        World()->Tick(ELevelTick::LEVELTICK_All, 0.1f); // an aborted query calls nothing
    }
    {
        FAgentTaskRun Run(*Stub, QueryTree(nullptr));
        EXPECT_EQ(QueryData(Run).RequestId, -1);
        EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Running) << "Stopped on enter: the state goes on";
    }
    // Without this, later tests in the same process would still get the fixed point.
    FEnvQueryRequest::SetRunner({});
}

// The condition and the edge function are tested in one tree: the condition picks the state, and
// the function feeds the probe in the first state. Cases outside the area are inverted so that
// this state is entered and the edge point can be read.
TEST_F(AgentStateTreeTest, GuardAreaNodesAskTheAreaTheBoardNames)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    UAgentTestStub* Inside = MakeStub(8);
    auto Run = [&](UOstraAIStub* Target, bool bInvert) {
        FTreeBuilder Builder;
        FOstraAIStateTreeCondition_AIStub_IsInGuardArea Condition;
        Condition.bInvert = bInvert;
        FOstraAIStateTreeCondition_AIStub_IsInGuardArea_InstanceData Data;
        Data.Target = Target;
        FStateTreeState& Pass = Builder.State("Pass");
        Pass.EnterConditions.push_back(EditorNode(Condition, "Cond", FInstancedStruct::Make(Data)));
        Pass.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.State("Else").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe2"));
        Builder.BindContext("AIStub", "Cond");
        Builder.BindContext("AIStub", "Probe");
        FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea_InstanceData Edge;
        Edge.Target = Target;
        // An unlikely point as the starting result: if it comes back, the function has left the
        // result alone.
        Edge.Result = FVector(-5, -5, -5);
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetClosestEdgePointOnGuardArea(), FInstancedStruct::Make(Edge), "Vector", true);
        FAgentTaskRun Run(*Stub, Builder.Link());
        const bool bPassed = Run.Context->GetActiveStateName() == FName("Pass");
        // The probe's data is read only when its state was entered; otherwise a zero vector stands
        // in for it, and the expected pairs below use the same.
        return std::pair{bPassed, bPassed ? Run.Data<FSTProbeData>().Vector : FVector()};
    };
    // Without a guard area: false, true inverted, and the edge point stays.
    EXPECT_EQ(Run(nullptr, false), (std::pair{false, FVector()}));
    EXPECT_EQ(Run(nullptr, true), (std::pair{true, FVector(-5, -5, -5)}));
    auto* Area = NewObject<UTestGuardArea>(World());
    Area->bRestricted = true;
    Stub->GetAIBoard()->SetGuardArea(Area);
    const FVector Own = Stub->GetStubLocation();
    // The checks below take the agent to be inside and the edge to lie at X = 100, so its own
    // location has to be on the near side of that.
    ASSERT_LT(Own.X, 100.0);
    EXPECT_EQ(Run(nullptr, false), (std::pair{true, FVector(100, Own.Y, Own.Z)})) << "the agent itself, inside";
    Inside->SetStubLocation(FVector(50, 7, 0));
    // The closest edge point keeps Y and Z and moves X to 100, from 50 on the inside here and from
    // 150 on the outside in the next check.
    EXPECT_EQ(Run(Inside, false), (std::pair{true, FVector(100, 7, 0)})) << "no navigation: the height stays";
    Inside->SetStubLocation(FVector(150, 7, 0));
    EXPECT_EQ(Run(Inside, true), (std::pair{true, FVector(100, 7, 0)}));
}

TEST_F(AgentStateTreeTest, AReportedEventReachesTheAIAndItsStateGoesOn)
{
    FOstraAIStateTreeTask_ReportEvent_InstanceData Data;
    Data.EventTag = TAG_OstraAI_Event_Alarm;
    FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_ReportEvent(), FInstancedStruct::Make(Data)));
    EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
    // The task answers neither success nor failure, so the state stays. The single entry in Sent
    // shows that this tick did not report the event a second time.
    EXPECT_EQ(Run.Context.Tick(0.1f), EStateTreeRunStatus::Running);
    EXPECT_THAT(Sent, ElementsAre("OstraAI.Event.Alarm"));
}

// The payload is a new value of the referenced struct with the parameters of the same name and type written in;
// a parameter the struct lacks or holds as another type is left out.
TEST_F(AgentStateTreeTest, AReportedEventCarriesItsPayloadStructWithTheReferencesParameters)
{
    std::vector<FInstancedStruct> Payloads;
    // The listener captures Payloads by reference and is removed as soon as both runs are done,
    // before the list goes out of scope.
    const FDelegateHandle Listening = AI()->OnEventReported.AddLambda([&](const FOstraAIEvent& Event) { Payloads.push_back(Event.Payload); });
    FOstraAIStateTreeTask_ReportEvent_InstanceData Data;
    Data.EventTag = TAG_OstraAI_Event_Alarm;
    // Constructing the run starts it, and that already reports the event. The first run has no
    // struct linked and must give an empty payload.
    FDirectRun Unlinked(*World(), ValueTaskTree(FOstraAIStateTreeTask_ReportEvent(), FInstancedStruct::Make(Data)));

    Data.Payload.LinkedContainer = FOstraAI_CombatStopped_Payload::StaticStruct();
    FInstancedPropertyBag& Parameters = Data.Payload.Parameters;
    // The three parameters cover the three outcomes: a name the struct does not have, a name it
    // has with another type, and one that fits. Only the last is written, so Stub stays null and
    // the flag becomes true.
    ASSERT_TRUE(Parameters.AddProperty(FName("Unknown"), EPropertyBagPropertyType::Float));
    ASSERT_TRUE(Parameters.AddProperty(FName("Stub"), EPropertyBagPropertyType::Int32));
    ASSERT_TRUE(Parameters.AddProperty(FName("bShouldSwitchToIdlePhase"), EPropertyBagPropertyType::Bool));
    ASSERT_EQ(Parameters.SetValueBool(FName("bShouldSwitchToIdlePhase"), true), EPropertyBagResult::Success);
    FDirectRun Linked(*World(), ValueTaskTree(FOstraAIStateTreeTask_ReportEvent(), FInstancedStruct::Make(Data)));
    AI()->OnEventReported.Remove(Listening);

    ASSERT_EQ(Payloads.size(), 2u);
    EXPECT_FALSE(Payloads[0].IsValid());
    const auto* Payload = Payloads[1].GetPtr<FOstraAI_CombatStopped_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_TRUE(Payload->bShouldSwitchToIdlePhase);
    EXPECT_EQ(Payload->Stub.Get(), nullptr);
}
} // namespace

namespace
{
using ECooldownTime = EOstraAIStateTreeTask_AIStub_SetTagCooldown_ApplicationTime;

// The cooldown task starts its cooldown of 5 s when its state is entered or, with OnExit, left; without an
// identifier it reports in the step's name and starts none.
TEST_F(AgentStateTreeTest, ACooldownTaskStartsItsCooldownOnEnteringOrOnLeavingItsState)
{
    struct FCase
    {
        ECooldownTime Time;
        EOstraAIIdentificationMode Mode;
        bool bOnEnter;
        bool bOnExit;
        const char* Report;
    };
    // The two bool columns are read at different moments. A cooldown set on entering is still
    // there after leaving, as one frame is far less than 5 s, so the first case is true twice. In
    // Auto mode the name is not used, and since no identifier results, nothing is started at
    // either moment.
    for (const FCase& Case : {FCase{ECooldownTime::OnEnter, EOstraAIIdentificationMode::Name, true, true, nullptr},
                              FCase{ECooldownTime::OnExit, EOstraAIIdentificationMode::Name, false, true, nullptr},
                              FCase{ECooldownTime::OnEnter, EOstraAIIdentificationMode::Auto, false, false,
                                    "FOstraAIStateTreeTask_AIStub_SetCooldown::EnterState: Invalid cooldown identifier: None"}})
    {
        // Every case compares the complete list of reports, so those of the case before have to
        // go.
        static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI"))->ClearReports();
        FTreeBuilder Builder;
        FStateTreeState& Cool = Builder.State("Cool");
        FOstraAIStateTreeTask_AIStub_SetCooldown Task;
        Task.ApplicationTime = Case.Time;
        Task.CooldownIdentificationMode = Case.Mode;
        Task.CooldownName = "Dodge";
        FOstraAIStateTreeTask_AIStub_SetTagCooldown_InstanceData Data;
        Data.CooldownDuration = 5.0f;
        Cool.Tasks.push_back(EditorNode(Task, "Cool", FInstancedStruct::Make(Data)));
        // Gives the test a way to leave the state: the alarm is queued by OnEvent and acted on in
        // the next frame, which is when an OnExit cooldown starts.
        FStateTreeTransition& OnAlarm = Cool.Transitions.emplace_back();
        OnAlarm.Trigger = EStateTreeTransitionTrigger::OnEvent;
        OnAlarm.EventTag = TAG_OstraAI_Event_Alarm;
        OnAlarm.State = FName("After");
        Builder.State("After").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.BindContext("AIStub", "Cool");
        FOstraAIService_StateTree& Service = StartAgent(Builder.Link());
        // Looks the cooldown up by its name on the board. It reads Stub at the time of the call,
        // and StartAgent sets Stub anew in every case.
        const auto Running = [this] { return Stub->GetAIBoard()->Cooldowns.Cooldowns.contains(FName("Dodge")); };
        EXPECT_EQ(Running(), Case.bOnEnter) << int32(Case.Time);
        FOstraAIEvent Alarm;
        Alarm.EventTag = TAG_OstraAI_Event_Alarm;
        Service.OnEvent(Alarm);
        Frame();
        EXPECT_EQ(Service.GetActiveStateName(), FName("After"));
        EXPECT_EQ(Running(), Case.bOnExit) << int32(Case.Time);
        EXPECT_EQ(Reports(), Case.Report ? std::vector<FString>{Case.Report} : std::vector<FString>{});
        AI()->UnregisterStub(Stub, false);
    }
}

// The condition gates a state by the agent's cooldown; an inverted one without an identifier passes (and reports).
TEST_F(AgentStateTreeTest, TheCooldownConditionGatesAStateByTheAgentsCooldown)
{
    struct FCase
    {
        EOstraAIIdentificationMode Mode;
        bool bInvert;
        bool bCooldown;
        const char* Entered;
    };
    // With a name the gate opens exactly when the cooldown is there, and inverted when it is not.
    // The last case has no identifier: the plain answer is false, and the inversion turns it into
    // a pass.
    for (const FCase& Case : {FCase{EOstraAIIdentificationMode::Name, false, true, "Gate"}, FCase{EOstraAIIdentificationMode::Name, false, false, "Else"},
                              FCase{EOstraAIIdentificationMode::Name, true, true, "Else"}, FCase{EOstraAIIdentificationMode::Auto, true, false, "Gate"}})
    {
        FTreeBuilder Builder;
        FStateTreeState& Gate = Builder.State("Gate");
        FOstraAIStateTreeCondition_AIStub_HasCooldown Has;
        Has.CooldownIdentificationMode = Case.Mode;
        Has.CooldownName = "Dodge";
        Has.bInvert = Case.bInvert;
        Gate.EnterConditions.push_back(EditorNode(Has, "Has"));
        Gate.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.State("Else").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe2"));
        Builder.BindContext("AIStub", "Has");
        UStateTree* Tree = Builder.Link();
        // The start is held back because the conditions are evaluated while the tree starts; a
        // cooldown set afterwards would come too late for them.
        FOstraAIService_StateTree& Service = StartAgent(Tree, false);
        if (Case.bCooldown)
        {
            AI()->GetCooldownController()->SetCooldown(Stub, FName("Dodge"), 5.0f, false, false);
        }
        OstraAIService::Start(Service);
        EXPECT_EQ(Service.GetActiveStateName(), FName(Case.Entered)) << int32(Case.Mode) << Case.bInvert << Case.bCooldown;
        AI()->UnregisterStub(Stub, false);
    }
}
} // namespace

// Can be granted like any ability but refuses every activation, which separates a failed
// activation from a missing or wrong class.
class UStateTreeRefusedAbility : public UGameplayAbility
{
    QS_CLASS(UStateTreeRefusedAbility, UGameplayAbility)
public:
    bool CanActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayTagContainer*, const FGameplayTagContainer*,
                            FGameplayTagContainer*) const override
    {
        return false;
    }
};
QS_IMPLEMENT_CLASS(UStateTreeRefusedAbility, "OstraAITests")

namespace
{
// Adds a real ability system to the agent's pawn, so that abilities are granted, activated and
// ended as in play and the tests can look at the specs and the callbacks.
class AgentAbilityTaskTest : public AgentStateTreeTest
{
protected:
    void SetUp() override
    {
        AgentStateTreeTest::SetUp();
        Stub = MakeStub(7);
        APawn* Pawn = GivePawn(Stub);
        // The component has to sit on the pawn, registered and with its actor info set, before the
        // agent is registered. The assertion at the end makes sure that the agent really uses this
        // one.
        Abilities = NewObject<UAbilitySystemComponent>(Pawn);
        Pawn->AddOwnedComponent(Abilities);
        Abilities->RegisterComponent();
        Abilities->InitAbilityActorInfo(Pawn, Pawn);
        AI()->RegisterStub(Stub);
        ASSERT_EQ(Stub->GetAbilitySystemComponent(), Abilities);
    }
    // Builds the task's instance data with a class and one parameter, Reach. The class may be null
    // or no ability at all, which the test of the stopped task makes use of.
    static FInstancedStruct Reference(UClass* Class, float Reach = 1.0f)
    {
        FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData Data;
        Data.AbilityReference.LinkedContainer = Class;
        Data.AbilityReference.Parameters.AddProperty(FName("Reach"), EPropertyBagPropertyType::Float);
        Data.AbilityReference.Parameters.SetValueFloat(FName("Reach"), Reach);
        return FInstancedStruct::Make(Data);
    }
    static FOstraAIStateTreeTask_AIStub_ExecuteAbility Task(bool bAsync)
    {
        FOstraAIStateTreeTask_AIStub_ExecuteAbility Task;
        Task.bAsync = bAsync;
        return Task;
    }
    // Finds the ability through the handle that the run noted, not through its class, because
    // several runs may grant the same class. Without a matching spec the answer is null.
    UGameplayAbility* Instance(const FAgentTaskRun& Run) const
    {
        FGameplayAbilitySpecHandle Handle;
        Handle.Handle = Run.Data<FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData>().SpecHandle;
        const FGameplayAbilitySpec* Spec = Abilities->FindAbilitySpecFromHandle(Handle);
        return Spec ? Spec->GetPrimaryInstance() : nullptr;
    }
    // Takes the last entry of the list. Tests use it right after starting an asynchronous task,
    // when the newest grant is the one they mean.
    UGameplayAbility* LastGranted() const
    {
        return Abilities->GetActivatableAbilities().empty() ? nullptr : Abilities->GetActivatableAbilities().back().GetPrimaryInstance();
    }
    UAbilitySystemComponent* Abilities = nullptr;
};

// Two runs share one ability system, so its callbacks report the end of either ability. A task
// must tell its own from the other by the spec handle.
TEST_F(AgentAbilityTaskTest, AnAbilityTaskRunsUntilItsOwnAbilityEndsAndHandsItTheReferencesValues)
{
    // 4.5 differs from the value of 1 that Reference uses by default, so finding it in the ability
    // proves that the parameter was handed over.
    FAgentTaskRun Run(*Stub, Task(false), Reference(UActionTestReachAbility::StaticClass(), 4.5f));
    EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
    auto* Ability = Cast<UActionTestReachAbility>(Instance(Run));
    ASSERT_NE(Ability, nullptr);
    EXPECT_TRUE(Ability->IsActive());
    EXPECT_EQ(Ability->ReachAtActivation, 4.5f) << "the reference's values are written before the activation";
    EXPECT_EQ(Abilities->FindAbilitySpecFromHandle(Ability->GetCurrentAbilitySpecHandle())->SourceObject.Get(), Stub->GetPawn());

    // Another ability, with another spec handle, ends first: the task waits for its own.
    FAgentTaskRun Other(*Stub, Task(true), Reference(UActionTestReachAbility::StaticClass()));
    EXPECT_EQ(Other.Context->Tick(0.1f), EStateTreeRunStatus::Succeeded) << "an asynchronous task succeeds at once";
    UGameplayAbility* OtherAbility = LastGranted();
    ASSERT_NE(OtherAbility, Ability);
    ASSERT_TRUE(OtherAbility->IsActive());
    // The end of the other ability is announced on the same delegate that the first task listens
    // to; that task has to ignore it and stay Running.
    OtherAbility->K2_EndAbility();
    EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Running);
    Ability->CancelAbility();
    EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Succeeded) << "a cancelled ability has ended too";

    // Leaving the state takes its callbacks off the ability system; an asynchronous task bound none.
    FAgentTaskRun Bound(*Stub, Task(false), Reference(UActionTestReachAbility::StaticClass()));
    EXPECT_TRUE(Abilities->OnAbilityEnded.IsBound());
    EXPECT_TRUE(Abilities->AbilityFailedCallbacks.IsBound());
    // Both waiting runs are stopped before the delegates are checked, because each had put
    // callbacks of its own on them.
    Bound.Context->Stop();
    Run.Context->Stop();
    EXPECT_FALSE(Abilities->OnAbilityEnded.IsBound());
    EXPECT_FALSE(Abilities->AbilityFailedCallbacks.IsBound());
    FAgentTaskRun Async(*Stub, Task(true), Reference(UActionTestReachAbility::StaticClass()));
    EXPECT_FALSE(Abilities->OnAbilityEnded.IsBound());
    Async.Context->Stop();
    EXPECT_TRUE(LastGranted()->IsActive()) << "an asynchronous ability outlives its state";
}

// All four cases end the same way: the task notes Stopped in its data, no ability is active and
// the state goes on. Asynchronous or not makes no difference to a refusal.
TEST_F(AgentAbilityTaskTest, AnAbilityTaskWithoutAnAbilityOrARefusedActivationIsStopped)
{
    struct FCase
    {
        const char* Name;
        UClass* Class;
        bool bAsync;
    };
    for (const FCase& Case : {FCase{"no class", nullptr, false}, FCase{"not an ability", APawn::StaticClass(), false},
                              FCase{"refused", UStateTreeRefusedAbility::StaticClass(), false}, FCase{"refused, asynchronous", UStateTreeRefusedAbility::StaticClass(), true}})
    {
        FAgentTaskRun Run(*Stub, Task(Case.bAsync), Reference(Case.Class));
        EXPECT_EQ(Run.Data<FOstraAIStateTreeTask_AIStub_ExecuteAbility_InstanceData>().Status, EStateTreeRunStatus::Stopped) << Case.Name;
        // There may be no spec at all, as with a missing class, or one whose ability was not
        // activated. Both are fine; only an active ability would be wrong.
        const UGameplayAbility* Granted = Instance(Run);
        EXPECT_FALSE(Granted && Granted->IsActive()) << Case.Name;
        EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Running) << Case.Name << ": a stopped task lets its state go on";
        Run.Context->Stop();
    }
    // The waiting cases may have bound callbacks before the refusal; none of them may be left
    // behind.
    EXPECT_FALSE(Abilities->OnAbilityEnded.IsBound());
}
} // namespace

// Tells whether the point is open, and how the last point was asked.
struct FSTTestOpenCondition : FActionPointCondition_Base
{
    QS_DERIVED_STRUCT(FSTTestOpenCondition, FActionPointCondition_Base)
    bool Test(const FActionPointCondition_Context& Context) const override
    {
        // Kept in a static because Test is const and each point holds its own copy of the
        // condition. It tells only how the last point asked was tested, by whichever test did it.
        bAskedReacting = Context.bIsReacting;
        return bOpen;
    }
    bool bOpen = true;
    static inline bool bAskedReacting = false;
};
QS_IMPLEMENT_STRUCT(FSTTestOpenCondition, "OstraAITests", [](auto& S) { QS_PROPERTY(S, bOpen); })
QS_DEFINE_NATIVE_TAG(TAG_TestMarket, "Community.Test.Market", "");
// The two tags are siblings, so a search for one does not match a point that carries the other.
QS_DEFINE_NATIVE_TAG(TAG_TestForge, "Community.Test.Forge", "");

namespace
{
// An agent of community 4 whose pawn carries the stub component bound to it, among action points of one slot each.
class AgentCommunityNodeTest : public AgentStateTreeTest
{
protected:
    // The component binds the pawn to the agent, and the community number decides which points
    // count as the agent's own. Both are set before the agent is registered.
    void SetUp() override
    {
        AgentStateTreeTest::SetUp();
        Stub = MakeStub(7);
        Stub->CommunityNumber = 4;
        APawn* Pawn = GivePawn(Stub);
        auto* Component = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()));
        Component->SetStub(Stub);
        AI()->RegisterStub(Stub);
        ASSERT_TRUE(Stub->IsInitializedAndHasPawn());
    }
    // Spawned in two steps, because the slot, the tags and the conditions should be in place
    // before the point finishes spawning. By default the point fits the search made by Market:
    // right tag, under a roof and open.
    AActionPoint* Point(const FVector& Location, FGameplayTag Tag = TAG_TestMarket, bool bUnderRoof = true, bool bOpen = true)
    {
        AActionPoint* Point = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform(Location));
        auto* Slot = Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()));
        Slot->WorkCategory = FName("Trade");
        Point->CommunityTags.AddTag(Tag);
        Point->ActionPointLocation = bUnderRoof ? EActionPointLocation::UnderRoof : EActionPointLocation::Outside;
        FSTTestOpenCondition Open;
        Open.bOpen = bOpen;
        Point->Conditions.push_back(FInstancedStruct::Make(Open));
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    // Fills the single slot in the name of agent 99, whom no test here creates, so the point has
    // no free place left for the agent under test.
    void Occupy(AActionPoint* Point, uint32 StubId = 99)
    {
        FCommunityObjectReservation Out;
        ASSERT_TRUE(Point->Reserve(StubId, FName(), FName(), Out, false));
    }
    // Runs the search as a property function and reads the point from the probe. The tree's run
    // ends with the call, but the point belongs to the world and stays valid.
    AActionPoint* Search(FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData Data, bool bReserve = false)
    {
        FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint Function;
        Function.bReservePoint = bReserve;
        FTreeBuilder Builder;
        Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.BindFunction(Function, FInstancedStruct::Make(Data), "Point", true);
        FAgentTaskRun Run(*Stub, Builder.Link());
        return Run.Data<FSTProbeData>().Point;
    }
    static FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData Market(float Distance = 100.0f)
    {
        FOstraAIStateTreePropertyFunc_AIStub_GetActionPoint_InstanceData Data;
        Data.Distance = Distance;
        Data.Tag = TAG_TestMarket;
        return Data;
    }
    // Whether the agent condition lets the agent's tree enter its first state.
    bool Passes(FStateTreeEditorNode Condition)
    {
        FTreeBuilder Builder;
        FStateTreeState& Pass = Builder.State("Pass");
        Pass.EnterConditions.push_back(std::move(Condition));
        Pass.Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.State("Else").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe2"));
        Builder.BindContext("AIStub", "Cond");
        FAgentTaskRun Run(*Stub, Builder.Link());
        return Run.Context->GetActiveStateName() == FName("Pass");
    }
};

// Starts with two usable points at 80 and 50 and then spoils the nearer one in one respect at a
// time. Whenever Near is no longer usable the search has to fall back to Far, and after each step
// Near is mended again, so that one reason is tested at a time.
TEST_F(AgentCommunityNodeTest, TheActionPointSearchMeasuresOverTheGroundAndTakesTheNearestUsablePoint)
{
    const FVector At = Stub->GetStubLocation();
    AActionPoint* Far = Point(At + FVector(80, 0, 0));
    AActionPoint* Near = Point(At + FVector(0, 50, 0));
    EXPECT_EQ(Search(Market()), Near) << "50 over 80";
    // The limit is measured over the ground and the ranking in space. Within 20 only Below
    // qualifies, with 10 over the ground. Within 100 all three do, and Near wins with 50 against
    // about 500 for Below.
    AActionPoint* Below = Point(At + FVector(10, 0, -500));
    EXPECT_EQ(Search(Market(20.0f)), Below) << "10 away over the ground and 500 below counts as 10";
    EXPECT_EQ(Search(Market()), Near) << "candidates are ranked by their distance in space";
    Below->Destroy();

    // What a point must offer: its tag (unless any will do), a roof (unless not asked), the user's acceptance, a
    // free place; none left: no point.
    Near->CommunityTags = FGameplayTagContainer(TAG_TestForge);
    EXPECT_EQ(Search(Market()), Far);
    auto Any = Market();
    Any.bAnyTag = true;
    EXPECT_EQ(Search(Any), Near);
    Near->CommunityTags = FGameplayTagContainer(TAG_TestMarket);
    Near->ActionPointLocation = EActionPointLocation::Outside;
    EXPECT_EQ(Search(Market()), Far);
    auto Open = Market();
    Open.bUnderRoofCheck = false;
    EXPECT_EQ(Search(Open), Near);
    Near->ActionPointLocation = EActionPointLocation::UnderRoof;
    // Agent 7 is among the ids 5 and 7 of the first entry and is accepted. The second entry lists
    // no ids and turns it away, and one refusal is enough.
    Near->UserRestrictions.push_back({3, {5, 7}});
    EXPECT_EQ(Search(Market()), Near) << "listed among the entry's ids";
    Near->UserRestrictions.push_back({8, {}});
    EXPECT_EQ(Search(Market()), Far) << "every entry must accept";
    Near->UserRestrictions.clear();
    Occupy(Near);
    EXPECT_EQ(Search(Market()), Far);
    // Far was the last usable point; with both taken the search has to answer null and not a point
    // without a free place.
    Occupy(Far);
    EXPECT_EQ(Search(Market()), nullptr);
    EXPECT_TRUE(FSTTestOpenCondition::bAskedReacting) << "asked as for a reacting user by default";
}

// Points of the agent's own community are judged differently: their conditions count and their
// free places do not, and one that passes wins over a nearer point of no community. The distance
// limit holds for them as well.
TEST_F(AgentCommunityNodeTest, APointOfTheAgentsCommunityWithItsConditionsHeldWinsAndIsReservedWhenAsked)
{
    const FVector At = Stub->GetStubLocation();
    AActionPoint* Near = Point(At + FVector(20, 0, 0));
    AActionPoint* Own = Point(At + FVector(90, 0, 0));
    // 4 is the community number given to the agent in SetUp, which makes this point the agent's
    // own. It is also taken, so winning cannot be due to a free place.
    Own->Communities = {4};
    Occupy(Own);
    EXPECT_EQ(Search(Market()), Own) << "its conditions decide, not its free places";
    EXPECT_EQ(Search(Market(50.0f)), Near) << "beyond the distance it is passed over";
    // With its condition false the point no longer wins as the community's own, and being full it
    // cannot win as an ordinary one either.
    Own->Conditions.front().GetMutable<FSTTestOpenCondition>().bOpen = false;
    EXPECT_EQ(Search(Market()), Near) << "closed and taken: not usable";

    // The searches so far did not ask for a reservation and must not have left one. The next one
    // asks for it, and the point becomes the agent's assignment.
    EXPECT_EQ(Stub->GetAssignedCommunityObject(), nullptr);
    EXPECT_EQ(Search(Market(), true), Near);
    EXPECT_EQ(Stub->GetAssignedCommunityObject(), Near);
    // Reads the assignment back through the property function, in a tree of its own, to show that
    // it sees what the search reserved.
    FTreeBuilder Builder;
    Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetCurrentAssignment(), {}, "Object", true);
    FAgentTaskRun Run(*Stub, Builder.Link());
    EXPECT_EQ(Run.Data<FSTProbeData>().Object, Near);
}

// The condition and the task both reach the agent through the stub component on its pawn. The last
// part takes that binding away and expects the task to do nothing.
TEST_F(AgentCommunityNodeTest, UsingAndTestingACommunityObjectGoThroughThePawnsStub)
{
    const FVector At = Stub->GetStubLocation();
    AActionPoint* Free = Point(At + FVector(300, 0, 0));
    AActionPoint* Taken = Point(At + FVector(400, 0, 0));
    Occupy(Taken);
    AActionPoint* OwnTaken = Point(At + FVector(500, 0, 0));
    OwnTaken->Communities = {4};
    Occupy(OwnTaken);
    AActionPoint* OwnClosed = Point(At + FVector(600, 0, 0), TAG_TestMarket, true, false);
    OwnClosed->Communities = {4};
    struct FCase
    {
        const char* Name;
        ACommunityObject* Object;
        bool bInvert, bPass;
    };
    // A foreign point needs a free place. A point of the agent's community needs its conditions to
    // hold, so the taken one passes and the closed one fails although its slot is free. Without an
    // object there is nothing to refuse, and the condition passes.
    for (const FCase& Case : {FCase{"free", Free, false, true}, FCase{"taken", Taken, false, false}, FCase{"taken, inverted", Taken, true, true},
                              FCase{"taken, of the community", OwnTaken, false, true}, FCase{"closed, of the community", OwnClosed, false, false},
                              FCase{"no object", nullptr, false, true}})
    {
        FOstraAIStateTreeCondition_AIStub_CanUseCommunityObject Condition;
        Condition.bInvert = Case.bInvert;
        FOstraAIStateTreeCondition_AIStub_CanUseCommunityObjectInstanceData Data;
        Data.CommunityObject = Case.Object;
        EXPECT_EQ(Passes(EditorNode(Condition, "Cond", FInstancedStruct::Make(Data))), Case.bPass) << Case.Name;
    }

    FOstraAIStateTreeTask_AIStub_UseCommunityObject_InstanceData Use;
    Use.CommunityObject = Free;
    FAgentTaskRun Run(*Stub, FOstraAIStateTreeTask_AIStub_UseCommunityObject(), FInstancedStruct::Make(Use));
    EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
    EXPECT_EQ(Stub->GetAssignedCommunityObject(), Free);
    EXPECT_EQ(Free->GetSlotOccupant(0), Stub->GetStubId());
    // A pawn without the stub component reaches no NPC: nothing is used.
    Stub->GetPawn()->FindComponentByClass<UActorStubComponent>()->SetStub(nullptr);
    // The state still runs, but the assignment remains the earlier one, so the task neither took
    // the new point nor gave up the old.
    Use.CommunityObject = Taken;
    FAgentTaskRun Unbound(*Stub, FOstraAIStateTreeTask_AIStub_UseCommunityObject(), FInstancedStruct::Make(Use));
    EXPECT_EQ(Unbound.Status, EStateTreeRunStatus::Running);
    EXPECT_EQ(Stub->GetAssignedCommunityObject(), Free);
}

TEST_F(AgentCommunityNodeTest, TheSphereSweepLooksAlongTheAgentsFacing)
{
    // A wall 300 units to the agent's left (+Y), in the world's collision scene.
    const FVector At = Stub->GetPawn()->GetActorLocation();
    auto* Scene = dynamic_cast<FPhysScene*>(World()->GetCollisionScene());
    ASSERT_NE(Scene, nullptr);
    AActor* WallActor = World()->SpawnActor<AActor>();
    auto* Wall = NewObject<UPrimitiveComponent>(WallActor, UPrimitiveComponent::StaticClass(), FName("Wall"));
    WallActor->AddOwnedComponent(Wall);
    WallActor->SetRootComponent(Wall);
    // The component's location and the body added to the scene are set separately and have to
    // agree; the sweep tests the body.
    Wall->SetWorldLocation(At + FVector(0, 300, 0));
    FPhysShape Box;
    Box.Type = FPhysShape::EType::Box;
    // Half extents of 50 make the wall reach from 250 to 350 units away, so a sweep of 400 units
    // towards it cannot stop short of it.
    Box.HalfExtent = FVector(50, 50, 200);
    FBodyCollisionSettings Blocking;
    Blocking.ObjectType = ECollisionChannel::ECC_WorldStatic;
    // Blocks every channel, so the test does not depend on the channel the sweep uses.
    Blocking.Responses.SetAllChannels(ECollisionResponse::ECR_Block);
    FString Error;
    ASSERT_NE(Scene->AddBody(Wall, WallActor, {Box}, FTransform(At + FVector(0, 300, 0)), Blocking, "Wall", Error), 0u) << Error;
    struct FCase
    {
        float Yaw;
        bool bRequireNoHit, bPass;
    };
    // At yaw 0 the sweep runs along +X and misses the wall; at yaw 90 the same relative vector
    // runs along +Y and hits it. The flag decides which of the two passes, so each yaw is tested
    // both ways.
    for (const FCase& Case : {FCase{0.0f, true, true}, FCase{0.0f, false, false}, FCase{90.0f, true, false}, FCase{90.0f, false, true}})
    {
        Stub->GetPawn()->SetActorRotation(FRotator(0.0f, Case.Yaw, 0.0f));
        FOstraAIStateTreeCondition_AIStub_SphereCast_InstanceData Data;
        Data.RelativeSweepVector = FVector(400, 0, 0);
        Data.bRequireNoHit = Case.bRequireNoHit;
        EXPECT_EQ(Passes(EditorNode(FOstraAIStateTreeCondition_AIStub_SphereSweepTest(), "Cond", FInstancedStruct::Make(Data))), Case.bPass)
            << Case.Yaw << Case.bRequireNoHit;
    }
}
} // namespace

namespace
{
// The reaction functions read the running reaction of the agent; the modifier measures its instigator's moves.
TEST_F(AgentStateTreeTest, ReactionFunctionsReadTheRunningReactionAndLeaveTheirValuesWithoutOne)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    UAgentTestStub* Intruder = MakeStub(9);
    // The pawn and the stub are given the same place, because the functions tested here do not all
    // read the same one: the body location comes from the pawn and the modifier from the stub.
    GivePawn(Intruder)->SetActorLocation(FVector(400, 0, 90));
    Intruder->Location = FVector(400, 0, 90); // the double answers its own location
    AI()->RegisterStub(Intruder);
    auto ReadTree = [] {
        FTreeBuilder Builder;
        Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetReactionInstigator(), {}, "AIStub", true);
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetBodyLocation(), {}, "Vector", true);
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetReactionSituationOrigin(), {}, "Vector2", true);
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetSituationTagThatTriggeredReaction(), {}, "Tag", true);
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetIsReactionResumed(), {}, "bBool", true);
        FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier_InstanceData Modifier;
        // The intruder started at X = 100 and now stands at 400. For an agent at the origin that
        // is a move of 300 away from it, so the modifier would be 300 / 100 = 3. Both factors are
        // 1, which lets the check below leave them out.
        Modifier.StartLocation = FVector(100, 0, 90);
        Modifier.GuardModifier = FVector2D(1.0, 1.0);
        Modifier.MaxTime = 10.0f;
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GuardArea_StartCombatModifier(), FInstancedStruct::Make(Modifier), "Float", true);
        return Builder.Link();
    };
    UStateTree* Tree = ReadTree();
    {
        // The first run has no reaction on the board and shows what each function leaves behind
        // then. It is over before the reaction is set, and the second run reuses the tree with
        // fresh data.
        FAgentTaskRun Run(*Stub, Tree);
        const FSTProbeData& Probe = Run.Data<FSTProbeData>();
        EXPECT_EQ(Probe.AIStub, nullptr);
        EXPECT_EQ(Probe.Vector, FVector()) << "no instigator's pawn: the zero vector";
        EXPECT_EQ(Probe.Vector2, FVector(0, 0, 0)) << "the origin keeps the function's own default";
        EXPECT_FALSE(Probe.Tag.IsValid());
        EXPECT_EQ(Probe.Float, 0.0f) << "no intruder: the modifier stays";
    }
    FOstraAIRunningReactionContext Reaction;
    Reaction.Instigator = Intruder;
    Reaction.Situation = TAG_OstraAI_Event_Alarm;
    Reaction.Origin = FVector(5, 6, 7);
    Reaction.bResumed = true;
    Stub->GetAIBoard()->CurrentReaction = FInstancedStruct::Make(Reaction);
    FAgentTaskRun Run(*Stub, Tree);
    const FSTProbeData& Probe = Run.Data<FSTProbeData>();
    EXPECT_EQ(Probe.AIStub, Intruder);
    EXPECT_EQ(Probe.Vector, Intruder->GetPawn()->GetActorLocation());
    EXPECT_EQ(Probe.Vector2, FVector(5, 6, 7));
    EXPECT_EQ(Probe.Tag, TAG_OstraAI_Event_Alarm.GetTag());
    EXPECT_TRUE(Probe.bBool);
    EXPECT_FLOAT_EQ(Probe.Float, float(FVector::Dist2D(Intruder->GetStubLocation(), Stub->GetStubLocation()) - FVector::Dist2D(FVector(100, 0, 90), Stub->GetStubLocation())) / 100.0f)
        << "the intruder's move away from the agent since the start location";
}

// The agents with the ids 9, 11 and 13 stand at X = 900, 1100 and 1300. The closest of them is
// never made a hostile and must not be picked.
TEST_F(AgentStateTreeTest, TheNearestEnemyIsTheNearestLiveHostile)
{
    Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    std::vector<UAgentTestStub*> Others;
    for (uint32 Id : {9u, 11u, 13u})
    {
        UAgentTestStub* Other = MakeStub(Id);
        GivePawn(Other);
        Other->Location = FVector(100.0 * Id, 0, 90); // the double answers its own location
        AI()->RegisterStub(Other);
        Others.push_back(Other);
    }
    FTreeBuilder Builder;
    Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
    Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetNearestEnemy(), {}, "AIStub", true);
    UStateTree* Tree = Builder.Link();
    EXPECT_EQ(FAgentTaskRun(*Stub, Tree).Data<FSTProbeData>().AIStub, nullptr) << "no hostiles: unchanged";
    // The farther hostile is added first, so taking the first entry of the list would give the
    // wrong agent.
    Stub->GetAIBoard()->BP_AddHostile(Others[2]);
    Stub->GetAIBoard()->BP_AddHostile(Others[1]);
    EXPECT_EQ(FAgentTaskRun(*Stub, Tree).Data<FSTProbeData>().AIStub, Others[1]);
}

// The area is a rectangle of 100 by 50 built by hand. Its corner points and its bounding box are
// separate fields and have to describe the same shape.
TEST_F(AgentStateTreeTest, AnAreaPointLiesInsideTheAreaAtGroundHeight)
{
    UOstraAIArea* Area = NewObject<UOstraAIArea>(World());
    Area->Id = FName("Yard");
    Area->WorldPoints = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    Area->WorldBBox = FBox2D(FVector2D(0, 0), FVector2D(100, 50));
    // The task looks areas up by their id, so registering this one under Yard makes that name
    // known, while Nowhere stays unknown.
    AI()->RegisteredAreas[Area->Id] = Area;
    for (const char* Name : {"Yard", "Nowhere"})
    {
        FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData Data;
        Data.AreaId = FName(Name);
        // This point lies outside the area, so it cannot pass for a generated one, and it shows in
        // the second pass that the result was not touched.
        Data.Result = FVector(-1, -1, -1);
        FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_GenerateRandomPointInsideArea(), FInstancedStruct::Make(Data)));
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
        const auto& Point = static_cast<const FOstraAIStateTreeTask_GenerateRandomPointInsideArea_InstanceData*>(
                                Run.Context.GetInstanceDataPtr(Run.Tree->States[0].Tasks[1].Node.Get<FStateTreeNodeBase>()))
                                ->Result;
        if (FName(Name) == Area->Id)
            EXPECT_TRUE(Area->Contains(FVector2D(Point.X, Point.Y)) && Point.Z == 0.0) << Point.X << "," << Point.Y << "," << Point.Z;
        else
            EXPECT_EQ(Point, FVector(-1, -1, -1)) << "no such area: unchanged";
    }
}
} // namespace

namespace
{
// The tagged agents at 300 and 100 (the nearest, registered second) and an untagged one at 50.
TEST_F(AgentStateTreeTest, TheNearestTaggedAgentIsWrittenToTheTaskAndThroughItsReference)
{
    // The results are addressed by place: 1 is the nearest tagged agent and 2 the untagged one,
    // which stands closer still and must be passed over.
    std::vector<UAgentTestStub*> Stubs;
    for (const auto& [Id, X, bTagged] : {std::tuple{9u, 300.0, true}, std::tuple{11u, 100.0, true}, std::tuple{13u, 50.0, false}})
    {
        UAgentTestStub* Other = MakeStub(Id);
        GivePawn(Other);
        AI()->RegisterStub(Other);
        Other->Location = FVector(X, 0, 0);
        if (bTagged)
            Other->AddTag(TAG_OstraAI_Def_IsCivilian);
        Stubs.push_back(Other);
    }
    struct FCase
    {
        FGameplayTag Tag;
        UOstraAIStub* Expected;
    };
    for (const FCase& Case : {FCase{TAG_OstraAI_Def_IsCivilian, Stubs[1]}, FCase{TAG_OstraAI_Def_IsBoss, nullptr}})
    {
        FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData Data;
        Data.Tag = Case.Tag;
        // The result starts with a wrong agent. When no agent carries the tag this task has to
        // overwrite it with null, both in its own data and through the reference to the probe.
        Data.FoundStub = Stubs[2];
        FDirectRun Run(*World(), ValueTaskTree(FOstraAIStateTreeTask_FindNearestStubWithTag(), FInstancedStruct::Make(Data), "FoundStubRef", "AIStub"));
        EXPECT_EQ(Run.Status, EStateTreeRunStatus::Running);
        const auto* Written = static_cast<const FOstraAIStateTreeTask_FindNearestStubWithTag_InstanceData*>(
            Run.Context.GetInstanceDataPtr(Run.Tree->States[0].Tasks[1].Node.Get<FStateTreeNodeBase>()));
        EXPECT_EQ(Written->FoundStub, Case.Expected) << Case.Tag.ToString();
        EXPECT_EQ(Run.Probe()->AIStub, Case.Expected) << "through the reference";
    }
}
} // namespace

namespace
{
using AgentNearestStubTest = TStubsInRangeTest<AgentStateTreeTest>;

// The four cases combine the two filters. With friends allowed the one at 100 is found. Without
// friends it is the stranger at 300, but not within 200. Within 50 there is nobody.
TEST_F(AgentNearestStubTest, TheNearestOtherAgentWithinTheDistanceIsFoundAndFriendsArePassedOverOnRequest)
{
    UAgentTestStub* Self = Place(7, FVector(0, 0, 0));
    UAgentTestStub* Friend = Place(9, FVector(100, 0, 0));
    UAgentTestStub* Stranger = Place(11, FVector(0, -300, 0));
    // Over the ground this agent is 0 away and would win every case, so the results also show that
    // the distance is measured in space.
    Place(13, FVector(0, 0, 1500)); // straight above, beyond 1000 in 3D
    // The friend is the nearest of all; without this attitude the case that ignores friends would
    // find it as well.
    AI()->GetFactionsController()->SetAttitudeCore(7, 9, EOstraAIAttitude::Friendly, Self, Friend, true);
    ASSERT_TRUE(Self->IsFriendlyTowards(Friend));
    struct FCase
    {
        bool bIgnoreFriendlies;
        float MaxDistance;
        UOstraAIStub* Expected;
    };
    for (const FCase& Case : {FCase{false, 1000.0f, Friend}, FCase{true, 1000.0f, Stranger}, FCase{true, 200.0f, nullptr}, FCase{false, 50.0f, nullptr}})
    {
        FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub_InstanceData Data;
        Data.bIgnoreFriendlies = Case.bIgnoreFriendlies;
        Data.MaxDistance = Case.MaxDistance;
        FTreeBuilder Builder;
        Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetNearestStub(), FInstancedStruct::Make(Data), "AIStub", true);
        UStateTree* Tree = Builder.Link();
        EXPECT_EQ(FAgentTaskRun(*Self, Tree).Data<FSTProbeData>().AIStub, Case.Expected) << Case.bIgnoreFriendlies << " " << Case.MaxDistance;
    }
}
} // namespace

TEST_F(AgentStateTreeTest, TheDirectionFunctionReadsTheAgentsFacing)
{
    // Builds one tree for each query location, because the location is part of the function's
    // instance data and is fixed when the tree is linked.
    const auto DirectionTree = [](const FVector& Query) {
        FTreeBuilder Builder;
        Builder.State("Read").Tasks.push_back(EditorNode(FSTProbeTask(), "Probe"));
        FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag_InstanceData Data;
        Data.QueryLocation = Query;
        Builder.BindFunction(FOstraAIStateTreePropertyFunc_AIStub_GetRelativeDirectionTag(), FInstancedStruct::Make(Data), "Tag", true);
        return Builder.Link();
    };
    Stub = MakeStub(7);
    GivePawn(Stub);
    Stub->Location = FVector(0, 0, 0);
    AI()->RegisterStub(Stub);
    struct FCase
    {
        FVector Query;
        FGameplayTag Expected;
    };
    // The agent stands at the origin. A point behind it is backward, one at 45 degrees falls to
    // the side as in the test of the rule itself, and one that lies higher but straight ahead is
    // still forward.
    for (const FCase& Case : {FCase{{-500, 0, 0}, TAG_OstraAI_Direction_Backward}, FCase{{500, 500, 0}, TAG_OstraAI_Direction_Right},
                              FCase{{500, 0, 300}, TAG_OstraAI_Direction_Forward}})
    {
        FAgentTaskRun Run(*Stub, DirectionTree(Case.Query));
        EXPECT_EQ(Run.Data<FSTProbeData>().Tag, Case.Expected) << Case.Query.X << "," << Case.Query.Y;
    }
}
