/*
 * Tests logic tree steps against a running service: waiting, simple actions, despawning, the
 * preferred-range steps, the memory tester and the mockup. LogicTreeTaskTest puts the step under
 * test before a step that stays running, so the log or MAIN's top frame tells whether the step has
 * ended. LogicTreePreferredRangeTest builds on it with aliases that each hold an attack, and its
 * tests then ask for a choice by the target's distance. Some steps run inside the tree, others
 * have their begin and end called directly on MAIN's context.
 */
#include "Actions/OstraAIActionExecutionContext.h"
#include "Actions/OstraAIActionFragment.h"
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Mockup.h"
#include "LogicTree/Nodes/OstraAILogicNode_Test_NodeMemoryTester.h"
#include "LogicTree/Nodes/OstraAILogicNode_PreferredRange.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_SimpleAction.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Wait.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTreeServiceFixture.h"
#include "Actors/PopulationSimpleSpawner.h"
#include "AgentStateTreeBuilder.h"
#include "StateTree/OstraAIStateTreeLogicTreeNodes.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreeInstanceData.h"
#include "OstraAITags.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// An action fragment that holds its action until the test lets it go.
struct FLTHeldFragment : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FLTHeldFragment, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override
    {
        Context.CollectFragment(*this);
        return true;
    }
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override { return bHold; }
    bool bHold = true;
};
QS_IMPLEMENT_STRUCT(FLTHeldFragment, "OstraAITests")

// Receives the range a state tree chose.
struct FLTRangeProbeData
{
    QS_STRUCT(FLTRangeProbeData)
    FFloatRange Range;
    // A start value outside the distances used here, so a middle that was not written would show
    // as -1 and not pass for the expected 500.
    double Mid = -1.0;
};
// Has no logic of its own; it is in the state only so that its instance data can take part in the
// bindings.
struct FLTRangeProbeTask : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FLTRangeProbeTask, FOstraAIStateTreeTask)
    using FInstanceDataType = FLTRangeProbeData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
};
// The state tree test binds to Range and Mid by these names through Source.Path, so a rename here
// must be made there as well.
QS_IMPLEMENT_STRUCT(FLTRangeProbeData, "OstraAITests", [](auto& S) {
    QS_PROPERTY(S, Range);
    QS_PROPERTY(S, Mid);
})
QS_IMPLEMENT_STRUCT(FLTRangeProbeTask, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using namespace LTServiceFixture;

class LogicTreeTaskTest : public LogicTreeServiceTest
{
protected:
    // Root 0 > Idle 1 > Walk 2 > [Step 3, Held 4]: the step's frame is MAIN's top while it runs.
    FOstraAIService_LogicTree& StartStep(FInstancedStruct Step, FInstancedStruct StepData = {})
    {
        return Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {std::move(Step), Task("Held", EStatus::Running)})})})}, 0.0f,
                     [&StepData](UOstraGenericTree& Tree) {
                         if (StepData.IsValid())
                         {
                             // Index 3 is the step's place in the depth-first order given above,
                             // so adding a node before it in this tree would give the data to the
                             // wrong node. The index is read before the push_back, when the size
                             // equals the slot that the new template will take.
                             Tree.InstanceDataIndices[3] = uint16(Tree.InstanceDataTemplates.size());
                             Tree.InstanceDataTemplates.push_back(StepData);
                         }
                     });
    }
    FOstraAILogicTree_ExecutionContext& Main(FOstraAIService_LogicTree& Service) { return *Service.Executor->GetMainContext(); }
};

TEST(LogicTreeTaskTexts, TheWaitLabelIsTheLocalisedTextOfItsSettings)
{
    const FText Plain = FOstraAILogicNode_Task_Wait::DescribeWait(2.0f, 0.0f);
    EXPECT_EQ(Plain.ToString(), "Wait 2 sec");
    EXPECT_EQ(Plain.GetNamespace(), "");
    const FText Deflected = FOstraAILogicNode_Task_Wait::DescribeWait(2.5f, 1.0f);
    EXPECT_EQ(Deflected.ToString(), "Wait 2.5 sec (+/- 1 sec)");
    EXPECT_EQ(FText::AsLocalizable("AILogic", "TaskWait", "Wait {0} sec").GetKey(), "TaskWait");
    EXPECT_EQ(FOstraAILogicNode_Task_DebugLogWithFrame{}.GetLabel(), "DebugLog:  [#Frame]");
}

struct FWaitCase
{
    const char* Name;
    float Duration;
    float Deflection;
    std::vector<float> Ticks;
    std::vector<bool> HeldBegun;
};

class LogicTreeWaitTest : public LogicTreeTaskTest, public testing::WithParamInterface<FWaitCase>
{
};

TEST_P(LogicTreeWaitTest, AWaitRunsForItsDrawnDurationNeverBelowZero)
{
    const FWaitCase& Case = GetParam();
    // The seed's first draw is low: u below 0.45.
    FMath::SRand(4);
    // 0.45 is where the second case crosses zero: 0.1 s +/- 1 s spans -0.9 to 1.1, and an even
    // draw gives -0.9 + 2u, which is 0 at u = 0.45. A lower draw is negative and has to be
    // clamped. This check uses up a draw, so the seed is set again below.
    ASSERT_LT(float(FMath::Rand() & 0x7FFF) / 32767.0f, 0.45f);
    FMath::SRand(4);
    FOstraAILogicNode_Task_Wait_InstanceData Data;
    Data.Duration = Case.Duration;
    Data.Deflection = Case.Deflection;
    FOstraAIService_LogicTree& Service = StartStep(FInstancedStruct::Make(FOstraAILogicNode_Task_Wait()), FInstancedStruct::Make(Data));
    const FOstraAILogicNode* Top = Main(Service).GetTopFrame()->GetNode();
    ASSERT_EQ(Top->GetLabel(), "Wait");
    EXPECT_EQ(Top->GetDebugLabel(&Main(Service)), FOstraAILogicNode_Task_Wait::DescribeWait(Case.Duration, Case.Deflection).ToString());
    for (size_t I = 0; I < Case.Ticks.size(); ++I)
    {
        Tick(Case.Ticks[I]);
        const bool bHeld = std::find(LTLog().begin(), LTLog().end(), "begin Held") != LTLog().end();
        EXPECT_EQ(bHeld, Case.HeldBegun[I]) << "tick " << I;
    }
}

// 2 s in ticks of 0.5 s: three running ticks, done on the fourth. 0.1 s +/- 1 s with a low draw: clamped at 0, done
// on the first tick.
INSTANTIATE_TEST_SUITE_P(Cases, LogicTreeWaitTest,
                         testing::Values(FWaitCase{"TwoSeconds", 2.0f, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {false, false, false, true}},
                                         FWaitCase{"DeflectedBelowZero", 0.1f, 1.0f, {0.01f}, {true}}),
                         [](const testing::TestParamInfo<FWaitCase>& Info) { return Info.param.Name; });

TEST_F(LogicTreeTaskTest, ASimpleActionRunsUntilItsActionFinishesAndItsEndLeavesTheActionRunning)
{
    auto* Actions = NewObject<UOstraGenericTree>(World());
    Actions->RootNodes = {FInstancedStruct::Make(FLTHeldFragment())};
    // Set before StartStep, since the step begins inside that call: the one active action is
    // expected right after it, without a tick.
    Definition->AssetTreeGeneric = Actions;
    FOstraAILogicNode_Task_SimpleAction Step;
    Step.Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
    EXPECT_EQ(Step.GetTypeTag(), TAG_OstraAI_Action_Generic_Wait);
    FOstraAIService_LogicTree& Service = StartStep(FInstancedStruct::Make(Step));
    ASSERT_EQ(Board()->ActiveActions.size(), 1u);
    UOstraAIActionExecutionContext* Action = Board()->ActiveActions[0];
    Tick();
    Tick();
    EXPECT_EQ(Main(Service).GetTopFrame()->Status, EStatus::Running);
    // A behaviour change pops the task; the action goes on.
    Main(Service).Stop();
    EXPECT_FALSE(Action->IsEnded());
}

// The spawner that summoned the agent despawns it on the next tick for a delay of 0, else after the delay; an agent
// that no spawner summoned fails the task, and a spawner destroyed meanwhile is let go.
TEST_F(LogicTreeTaskTest, ADespawnAsksTheSummoningSpawnerOnTheNextTickOrAfterItsDelay)
{
    // The tree only supplies a running MAIN context here. The despawn step is not part of it, so
    // the test calls OnBeginExecute itself and reads the returned status.
    FOstraAIService_LogicTree& Service = StartStep(Task("Idle", EStatus::Running));
    FOstraAILogicNode_Task_DespawnIfSummoned Despawn;
    EXPECT_EQ(Despawn.GetLabel(), "Despawn If Summoned");
    EXPECT_EQ(Despawn.OnBeginExecute(Main(Service)), EStatus::Failed);
    auto* Spawner = World()->SpawnActor<APopulationSimpleSpawner>();
    Spawner->SpawnedStubIds = {Stub->GetStubId()};
    Despawn.DespawnTime = 0.0f;
    // With a delay of 0 as with 0.5 s the step reports success at once; the spawner's list of ids
    // tells when the despawn really happens.
    EXPECT_EQ(Despawn.OnBeginExecute(Main(Service)), EStatus::Succeeded);
    EXPECT_FALSE(Spawner->SpawnedStubIds.empty()) << "not before the next tick";
    Tick(0.01f);
    EXPECT_TRUE(Spawner->SpawnedStubIds.empty());

    Spawner->SpawnedStubIds = {Stub->GetStubId()};
    Despawn.DespawnTime = 0.5f;
    EXPECT_EQ(Despawn.OnBeginExecute(Main(Service)), EStatus::Succeeded);
    Tick(0.3f);
    EXPECT_FALSE(Spawner->SpawnedStubIds.empty());
    Tick(0.3f);
    EXPECT_TRUE(Spawner->SpawnedStubIds.empty());

    Spawner->SpawnedStubIds = {Stub->GetStubId()};
    EXPECT_EQ(Despawn.OnBeginExecute(Main(Service)), EStatus::Succeeded);
    Spawner->Destroy();
    // No expectation follows. The delay runs out in this tick with the spawner already destroyed,
    // and the test passes if the tick gets through it.
    Tick(0.6f);
}

TEST(LogicTreePreferredRangeRules, TheWeightedPickTakesOnlyPositiveWeightsAndTheFirstWhenAllAreZero)
{
    using OstraAILogicTree::PickPreferredRangeOption;
    // The results fit a draw scaled by the sum of the weights and a walk that stops at the first
    // option whose running sum reaches it. For 1 and 3, u = 0.25 gives 1.0, which option 0 just
    // reaches; 0.2501 gives 1.0004 and goes on to option 1.
    EXPECT_EQ(PickPreferredRangeOption({1.0f, 3.0f}, 0.25f), 0);
    EXPECT_EQ(PickPreferredRangeOption({1.0f, 3.0f}, 0.2501f), 1);
    EXPECT_EQ(PickPreferredRangeOption({1.0f, 3.0f}, 1.0f), 1);
    EXPECT_EQ(PickPreferredRangeOption({0.0f, 0.0f}, 0.7f), 0);
    // A zero weight is never where the walk stops, even for u = 0.
    EXPECT_EQ(PickPreferredRangeOption({0.0f, 2.0f}, 0.0f), 1);
    EXPECT_EQ(PickPreferredRangeOption({}, 0.5f), -1);
}

// Two preferred-range aliases, each holding one attack, and an agent whose target stands at a distance.
class LogicTreePreferredRangeTest : public LogicTreeTaskTest
{
protected:
    static FInstancedStruct RangeAlias(const char* Name, float Lower, float Upper, const char* Attack, int32 Chance = 1, bool bRangeIsRange = true)
    {
        FOstraAILogicNode_Alias Alias;
        Alias.Name = Name;
        FPropertyBagPropertyDesc Desc;
        Desc.Name = "Range";
        Desc.ValueType = EPropertyBagPropertyType::Struct;
        // With bRangeIsRange false the property keeps the name Range but has another struct type
        // and gets no value, which makes an alias that the range list has to pass over.
        Desc.ValueStruct = bRangeIsRange ? FFloatRange::StaticStruct() : FFloatInterval::StaticStruct();
        Alias.Parameters.AddProperty(Desc);
        if (bRangeIsRange)
        {
            FFloatRange Range;
            Range.LowerBound = FFloatRangeBound::Inclusive(Lower);
            // The lower bound belongs to the range and the upper one does not, so by its bounds
            // Near stops just short of 300. SelectPreferredRange still counts that edge as inside,
            // with a margin of 0.
            Range.UpperBound = FFloatRangeBound::Exclusive(Upper);
            Alias.Parameters.SetValueStruct(FName("Range"), Range);
        }
        FLTActionStep AttackStep;
        AttackStep.Label = Attack;
        AttackStep.Tag = TAG_OstraAI_Action_Attack;
        AttackStep.BeginAnswer = EStatus::Running;
        AttackStep.RunningTicks = 1000;
        FOstraAILogicNodeDecorator_RandomChance Weight;
        Weight.Chance = Chance;
        // The chance of this decorator is the weight by which equally fitting ranges compete.
        AttackStep.Decorators.push_back(FInstancedStruct::Make(Weight));
        Alias.Children.push_back(FInstancedStruct::Make(AttackStep));
        return FInstancedStruct::Make(Alias);
    }
    // Aliases near (0..300) and far (200..800); the target at the distance.
    FOstraAIService_LogicTree& StartAt(float Distance, std::vector<FInstancedStruct> Aliases = {})
    {
        if (Aliases.empty())
        {
            Aliases = {RangeAlias("Near", 0.0f, 300.0f, "Jab"), RangeAlias("Far", 200.0f, 800.0f, "Lunge", 3)};
        }
        FOstraAILogicNode_Task_SetPreferredRangeNodes Set;
        for (const FInstancedStruct& Alias : Aliases)
        {
            // The names are read before the loop further down moves the aliases out of the vector
            // into the roots.
            Set.Nodes.push_back(Alias.Get<FOstraAILogicNode_Alias>().Name);
        }
        std::vector<FInstancedStruct> Roots = {LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {FInstancedStruct::Make(Set), Task("Held", EStatus::Running)})})})};
        for (FInstancedStruct& Alias : Aliases)
        {
            Roots.push_back(std::move(Alias));
        }
        FOstraAIService_LogicTree& Service = Start(std::move(Roots));
        // Each call makes a new target and overwrites Target, so a test that starts over in a loop
        // has to read the member again after StartAt. The distance is laid along X alone, so it
        // equals the given value.
        Target = MakeStub(8);
        Target->Location = Stub->GetStubLocation() + FVector(Distance, 0.0, 0.0);
        Board()->Target = Target;
        return Service;
    }
    UAgentTestStub* Target = nullptr;
};

struct FSelectRangeCase
{
    float Distance;
    const char* Alias;
    float Lower;
    float Upper;
};

// The state trees' range choice: the nearest counted range (a margin of 0 is inside, a tie keeps the earlier), the
// alias's range when none holds the distance, else the nearest one.
TEST_F(LogicTreePreferredRangeTest, TheSelectedRangeIsTheNearestCountedOneOrTheAliasesOutsideThemAll)
{
    const FGameplayTagContainer Attacks(TAG_OstraAI_Action_Attack);
    // At 250 both ranges hold the distance 50 deep (300 - 250 and 250 - 200), and the tie goes to
    // Near. At 300 Near has a margin of 0 and Far one of 100, so Far wins. At 900 neither holds
    // it: the named alias decides, and without a name Far is taken, being 100 away against 600. In
    // the last case Far is named but ignored, because the distance is inside a range.
    for (const FSelectRangeCase& Case : {FSelectRangeCase{250.0f, nullptr, 0.0f, 300.0f}, FSelectRangeCase{300.0f, nullptr, 200.0f, 800.0f},
                                         FSelectRangeCase{900.0f, nullptr, 200.0f, 800.0f}, FSelectRangeCase{900.0f, "Near", 0.0f, 300.0f},
                                         FSelectRangeCase{900.0f, "Far", 200.0f, 800.0f}, FSelectRangeCase{250.0f, "Far", 0.0f, 300.0f}})
    {
        FOstraAIService_LogicTree& Service = StartAt(Case.Distance);
        const FFloatRange Range = OstraAILogicTree::SelectPreferredRange(*Board(), Service, Target, Attacks, Case.Alias ? FName(Case.Alias) : FName());
        EXPECT_EQ(Range.LowerBound.Value, Case.Lower) << Case.Distance << " " << (Case.Alias ? Case.Alias : "");
        EXPECT_EQ(Range.UpperBound.Value, Case.Upper) << Case.Distance << " " << (Case.Alias ? Case.Alias : "");
        // No counted entry: the empty range.
        const FFloatRange None = OstraAILogicTree::SelectPreferredRange(*Board(), Service, Target, FGameplayTagContainer(TAG_OstraAI_Action_Generic_Wait), FName());
        // The attack steps do not carry the wait tag, so both aliases drop out of the count; the
        // result shows this by its exclusive upper bound of 0.
        EXPECT_EQ(None.UpperBound.Value, 0.0f);
        EXPECT_EQ(None.UpperBound.Type, ERangeBoundTypes::Exclusive);
        AI()->UnregisterStub(Stub, false);
    }
    // At 300 the range [0, 300] holds the distance (a margin of 0), so the alias outside it is not taken.
    FOstraAIService_LogicTree& Service = StartAt(300.0f, {RangeAlias("Near", 0.0f, 300.0f, "Jab"), RangeAlias("Beyond", 400.0f, 800.0f, "Lunge")});
    EXPECT_EQ(OstraAILogicTree::SelectPreferredRange(*Board(), Service, Target, Attacks, FName("Beyond")).UpperBound.Value, 300.0f);
}

// A state tree's range task writes the chosen range and its middle, and fails without a target or a counted range.
TEST_F(LogicTreePreferredRangeTest, AStateTreeTakesTheChosenRangeAndItsMiddle)
{
    struct FCase
    {
        bool bTarget;
        FGameplayTag NodeType;
        EStateTreeRunStatus Status;
        double Mid;
    };
    // At 900 the nearest range is 200 to 800, whose middle is (200 + 800) / 2 = 500. The -1 of the
    // failing cases is not compared, as the probe is read only while the tree runs.
    for (const FCase& Case : {FCase{true, TAG_OstraAI_Action_Attack, EStateTreeRunStatus::Running, 500.0},
                              FCase{false, TAG_OstraAI_Action_Attack, EStateTreeRunStatus::Failed, -1.0},
                              FCase{true, TAG_OstraAI_Action_Generic_Wait, EStateTreeRunStatus::Failed, -1.0}})
    {
        StartAt(900.0f);
        AgentStateTreeBuild::FTreeBuilder Builder(UOstraAIStateTreeSchema_LogicTree::StaticClass());
        FStateTreeState& State = Builder.State("Range");
        // The probe has to be the first task, because its data is fetched through Tasks[0] at the
        // end.
        State.Tasks.push_back(AgentStateTreeBuild::EditorNode(FLTRangeProbeTask(), "Probe", FInstancedStruct::Make(FLTRangeProbeData())));
        FOstraAIStateTreeTask_AIStub_GetRangeFromPreferredNodes_InstanceData Data;
        Data.Target = Case.bTarget ? Target : nullptr;
        Data.NodeTypes.AddTag(Case.NodeType);
        State.Tasks.push_back(AgentStateTreeBuild::EditorNode(FOstraAIStateTreeTask_LogicTree_GetRangeFromPreferredNodes(), "Get", FInstancedStruct::Make(Data)));
        FStateTreeTransition& OnFailure = State.Transitions.emplace_back();
        OnFailure.Trigger = EStateTreeTransitionTrigger::OnStateFailed;
        OnFailure.Type = EStateTreeTransitionType::Failed;
        Builder.BindContext("AIStub", "Get");
        Builder.BindContext("LTService", "Get", "LTService");
        // The probe's fields are bound to the task's two result references, so what the task
        // writes lands in the probe's instance data.
        for (auto [Field, Ref] : {std::pair{"Range", "ResultRange"}, std::pair{"Mid", "ResultMidRange"}})
        {
            FStateTreeBindingSource Source;
            Source.Node = FName("Probe");
            Source.Path = Field;
            Builder.Bind(Source, "Get", Ref);
        }
        UStateTree* Tree = Builder.Link();
        FStateTreeInstanceData Instance;
        FStateTreeExecutionContext Context(*Stub, *Tree, Instance);
        // Fills the context data that the schema asks for from the agent, and must come before
        // Start, since the Get task is bound to AIStub and LTService.
        ASSERT_TRUE(Cast<UOstraAIStateTreeSchema_LogicTree>(Tree->Schema)->SetContextRequirements(*Stub, Context, false));
        EStateTreeRunStatus Status = Context.Start();
        // A failed state ends the run at its first update.
        Status = Status == EStateTreeRunStatus::Running ? Context.Tick(0.0f) : Status;
        EXPECT_EQ(Status, Case.Status) << Case.bTarget;
        if (Status == EStateTreeRunStatus::Running)
        {
            const auto& Probe = *static_cast<const FLTRangeProbeData*>(Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()));
            EXPECT_EQ(Probe.Range.LowerBound.Value, 200.0f);
            EXPECT_EQ(Probe.Mid, Case.Mid);
            Context.Stop();
        }
        AI()->UnregisterStub(Stub, false);
    }
}

TEST_F(LogicTreePreferredRangeTest, TheBoardListsTheAliasesThatCarryARange)
{
    StartAt(250.0f, {RangeAlias("Near", 0.0f, 300.0f, "Jab"), RangeAlias("Odd", 0.0f, 0.0f, "Kick", 1, false), RangeAlias("Far", 200.0f, 800.0f, "Lunge")});
    ASSERT_EQ(Board()->PreferredRangeNodes.size(), 2u) << "a Range of another struct is skipped";
    EXPECT_EQ(Board()->PreferredRangeNodes[1].Range.LowerBound.Value, 200.0f);
    FOstraAILogicNode_Task_SetPreferredRangeNodes Set;
    Set.Nodes = {FName("Near"), FName("Far")};
    EXPECT_EQ(Set.GetLabel(), "Set Preferred Range Nodes: Near, Far");
}

TEST_F(LogicTreePreferredRangeTest, RangesThatHoldTheDistanceEquallyDeepCompeteByWeight)
{
    FOstraAIService_LogicTree& Service = StartAt(250.0f);
    std::map<std::string, int32> Picks;
    // A fixed seed makes the 400 draws repeatable. At 250 both ranges hold the distance 50 deep,
    // so the weights alone decide.
    FMath::SRand(1);
    for (int32 Draw = 0; Draw < 400; ++Draw)
    {
        const FOstraAILogicNode* Best = OstraAILogicTree::ChooseBestPreferredRangeNode(*Board(), Service, Target, FGameplayTagContainer(TAG_OstraAI_Action_Attack));
        ASSERT_NE(Best, nullptr);
        ++Picks[Best->GetLabel()];
    }
    // Weights 1 and 3: about a quarter and three quarters.
    EXPECT_NEAR(Picks["Lunge"] / 400.0, 0.75, 0.08);
    EXPECT_EQ(Picks["Jab"] + Picks["Lunge"], 400);
}

TEST_F(LogicTreePreferredRangeTest, ADistanceOnABoundDoesNotFitAndTheChoiceCopiesItsRange)
{
    FOstraAIService_LogicTree& Service = StartAt(300.0f);
    const FOstraAILogicNode* Best = OstraAILogicTree::ChooseBestPreferredRangeNode(*Board(), Service, Target, FGameplayTagContainer(TAG_OstraAI_Action_Attack));
    ASSERT_NE(Best, nullptr);
    // At 300 Near has a margin of 0 and Far one of 100, so Far is taken. Its range is copied to
    // the board's AttackRange together with the bound types, which the next checks read.
    EXPECT_EQ(Best->GetLabel(), "Lunge");
    EXPECT_EQ(Board()->Combat.AttackRange.LowerBound.Value, 200.0f);
    EXPECT_EQ(Board()->Combat.AttackRange.UpperBound.Value, 800.0f);
    EXPECT_EQ(Board()->Combat.AttackRange.UpperBound.Type, ERangeBoundTypes::Exclusive);

    Target->Location = Stub->GetStubLocation() + FVector(900.0, 0.0, 0.0);
    // Beyond both ranges there is no fallback to the nearest one, unlike in SelectPreferredRange:
    // the answer is null, so a caller has to check it.
    EXPECT_EQ(OstraAILogicTree::ChooseBestPreferredRangeNode(*Board(), Service, Target, FGameplayTagContainer(TAG_OstraAI_Action_Attack)), nullptr);
}

TEST_F(LogicTreePreferredRangeTest, TheBestNodeTaskInjectsItsChoiceIntoMainWhileItsTagMarksTheAgent)
{
    FOstraAIService_LogicTree& Service = StartAt(100.0f);
    FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes Perform;
    EXPECT_EQ(Perform.ActionTags.Num(), 3);
    auto Step = std::make_shared<FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes>(Perform);
    FOstraAILogicTree_ExecutionContext& Coroutine = Main(Service);
    // At 100 only Near holds the distance, as Far begins at 200, so the injected node is the Jab.
    // Its frame goes on top of MAIN's stack, the begin puts the tag on the agent, and the end
    // called below takes it off again.
    EXPECT_EQ(Step->OnBeginExecute(Coroutine), EStatus::Running);
    EXPECT_TRUE(Board()->HasTag(TAG_OstraAI_CharacterState_PerformingBestNodeInject));
    EXPECT_EQ(Coroutine.GetTopFrame()->GetNode()->GetLabel(), "Jab");
    EXPECT_EQ(Coroutine.GetTopFrame()->InjectName, FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::InjectName());
    EXPECT_EQ(FOstraAILogicNode_Task_PerformBestNodeFromPreferredRangeNodes::InjectName(), FName("PerformBestNodeFromPreferredRangeNodes"));
    EXPECT_EQ(Step->OnEndExecute(Coroutine), EStatus::Succeeded);
    EXPECT_FALSE(Board()->HasTag(TAG_OstraAI_CharacterState_PerformingBestNodeInject));
}
TEST_F(LogicTreeTaskTest, TheTesterSeesItsSecondBeginOnlyWhereItsDataOutlivesTheFrame)
{
    for (const auto& [Scope, Expected] : {std::pair{EOstraAILogicTree_InstanceDataScope::StackFrame, 1}, std::pair{EOstraAILogicTree_InstanceDataScope::Service, 2}})
    {
        FOstraAILogicNode_Test_NodeMemoryTester Tester;
        Tester.DataScope = Scope;
        Tester.WaitDuration = 0.05f;
        // The behaviour runs the one tester again and again; its data lives on its own frame or on the service's.
        FOstraAIService_LogicTree& Service = Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {FInstancedStruct::Make(Tester)})})})});
        int32 Seen = 0;
        // Each 0.1 s tick outlasts the 0.05 s wait, so the tester ends and the behaviour begins it
        // again. With data on the service the count reaches 2 and the loop stops early. With data
        // on the frame it starts afresh at 1 each time, and the six rounds show that it does not
        // climb.
        for (int32 Frame = 0; Frame < 6 && Seen < 2; ++Frame)
        {
            FOstraAILogicTree_ExecutionContext& Coroutine = Main(Service);
            const FOstraAILogicNode* Top = Coroutine.GetTopFrame()->GetNode();
            if (Top->IsA<FOstraAILogicNode_Test_NodeMemoryTester>())
            {
                Seen = Coroutine.GetNodeInstanceData<FOstraAILogicNode_Test_MemoryTester_InstanceData>(*Top)->BeginCount;
            }
            Tick(0.1f);
        }
        EXPECT_EQ(Seen, Expected) << int(Scope);
        AI()->UnregisterStub(Stub, false);
    }
}

TEST_F(LogicTreeTest, AMockupFailsItsPushAndADefaultSequenceGoesOn)
{
    FOstraAILogicNode_Mockup Mockup;
    Mockup.Name = "Flee to the cart";
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Mockup), LTNode("Next", EStatus::Succeeded)}));
    StartMain(Root);
    EXPECT_THAT(LTLog(), testing::ElementsAre("begin Root", "begin Next", "end Next"));
    // The root records the status it sees each time it is asked for a next child: Unset before the
    // mockup, Failed after it, Succeeded after Next. The mockup writes no log line, so this list
    // is where its failure shows.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, testing::ElementsAre(EStatus::Unset, EStatus::Failed, EStatus::Succeeded));
    EXPECT_EQ(Mockup.GetLabel(), "Flee to the cart");
    EXPECT_EQ(Mockup.GetIconName(), FName("OstraGenericTree.Icon.AI"));
    EXPECT_EQ(Mockup.GetBackgroundColor(), (FColor{0, 0, 0, 255}));
}

TEST(LogicTreeTestNodeTexts, TheMemoryTesterNamesItsScopeAndWait)
{
    FOstraAILogicNode_Test_NodeMemoryTester Tester;
    EXPECT_EQ(Tester.GetLabel(), "[Test] Memory Tester [StackFrame]");
    // The wait part appears once a duration is set and keeps at least one decimal: 2.0 prints as
    // 2.0, 0.25 as 0.25.
    Tester.WaitDuration = 2.0f;
    EXPECT_EQ(Tester.GetLabel(), "[Test] Memory Tester [StackFrame], Wait [2.0 s]");
    Tester.DataScope = EOstraAILogicTree_InstanceDataScope::Service;
    Tester.WaitDuration = 0.25f;
    EXPECT_EQ(Tester.GetLabel(), "[Test] Memory Tester [Service], Wait [0.25 s]");
}
} // namespace
