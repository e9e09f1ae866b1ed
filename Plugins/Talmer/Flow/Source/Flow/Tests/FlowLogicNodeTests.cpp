// The logic nodes on one-node graphs: every output of the node under test leads to a recorder named after the
// pin, and world time drives the timers.
#include "Core/Log.h"
#include "Core/Random.h"
#include "FlowSaveGame.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_Checkpoint.h"
#include "Nodes/FlowNode_Counter.h"
#include "Nodes/FlowNode_ExecutionMultiGate.h"
#include "Nodes/FlowNode_ExecutionSequence.h"
#include "Nodes/FlowNode_LogicalAND.h"
#include "Nodes/FlowNode_LogicalAND3.h"
#include "Nodes/FlowNode_LogicalOR.h"
#include "Nodes/FlowNode_RandomPath.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_Timer.h"
#include "SaveGame/SaveGameStatics.h"

#include <functional>

namespace
{
// A step of a case: an input pin of the node, or "+S" to let S seconds of world time pass.
struct FLogicStep
{
    const char* Input;
    // The recorders reached, joined by ",", then " finished" when the node is no longer active.
    const char* Expect;
};

// Make is a recipe, not a node: it runs inside the test body on that test's own Graph, so the
// constant table below holds no engine objects.
struct FLogicCase
{
    const char* Name;
    std::function<UFlowNode*(FFlowTestGraph&)> Make;
    std::vector<FLogicStep> Steps;
    // Null skips the log check. Otherwise the text has to have been logged at some point during
    // the case; it is looked for once, after the last step.
    const char* LogText = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FLogicCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FLogicCase& Case, std::ostream* Out) { *Out << Case.Name; }

// T has to be named at the call, since a lambda taking auto& gives nothing to deduce it from.
// Leaving out Set keeps the node's defaults.
template <typename T>
std::function<UFlowNode*(FFlowTestGraph&)> LogicNode(std::function<void(T&)> Set = nullptr)
{
    // Set is captured by value because the argument is long gone when the case finally runs.
    return [Set](FFlowTestGraph& Graph) -> UFlowNode* {
        T* Node = Graph.Add<T>("N");
        if (Set)
        {
            // Settings go onto the node in the graph asset before Run(), which hands back the node
            // of the running instance.
            Set(*Node);
        }
        return Node;
    };
}

// The steps of a case act on one node and build on each other, so their order matters. An empty
// Expect means that no recorder was reached and the node is active; " finished" with its leading
// space means that none was reached and the node is inactive. In the first case "0" twice counts
// as one input, "1" completes the pair, and the last "0" opens a new activation that waits again.
const FLogicCase FlowLogicCases[] = {
    {"AndFiresOnceEveryInputWasReached", LogicNode<UFlowNode_LogicalAND>(), {{"0", ""}, {"0", ""}, {"1", "Out finished"}, {"0", ""}}},
    {"AndWithTwoOutputsAnswersFalseUntilTheLastDistinctInput", LogicNode<UFlowNode_LogicalAND3>(),
     {{"0", "False"}, {"0", "False"}, {"2", "False"}, {"1", "True"}, {"0", "True"}}},
    {"OrWithLimitOnePassesOnceUntilEnabled", LogicNode<UFlowNode_LogicalOR>(),
     {{"0", "Out finished"}, {"1", ""}, {"Enable", ""}, {"1", "Out finished"}}},
    {"OrDisableFinishesWithoutFiring", LogicNode<UFlowNode_LogicalOR>(), {{"Enable", ""}, {"Disable", " finished"}, {"0", ""}}},
    {"OrWithLimitTwoClosesAfterTwoPasses", LogicNode<UFlowNode_LogicalOR>([](auto& N) { N.ExecutionLimit = 2; }),
     {{"0", "Out finished"}, {"1", "Out finished"}, {"0", ""}, {"Enable", ""}, {"0", "Out finished"}}},
    {"OrIgnoresInputsThatAreNoNumbers", LogicNode<UFlowNode_LogicalOR>([](auto& N) { N.InputPins.emplace_back("Side"); }),
     {{"Side", ""}, {"0", "Out finished"}}},
    {"MultiGateWithoutLoopFiresEachOutputOnceFromTheStart",
     LogicNode<UFlowNode_ExecutionMultiGate>([](auto& N) {
         N.OutputPins = {FFlowPin("0"), FFlowPin("1"), FFlowPin("2")};
         // The start index sets the order 1, 2, 0. The fourth In finds every output used and
         // leaves the node active; Reset finishes it, and the next In begins at 1 again.
         N.StartIndex = 1;
     }),
     {{"In", "1"}, {"In", "2"}, {"In", "0"}, {"In", ""}, {"Reset", " finished"}, {"In", "1"}}},
    {"MultiGateWithLoopStartsOver",
     LogicNode<UFlowNode_ExecutionMultiGate>([](auto& N) {
         N.OutputPins = {FFlowPin("0"), FFlowPin("1"), FFlowPin("2")};
         N.StartIndex = 1;
         // With the loop on, the last unused output also finishes the node, here "0" on the third
         // In, so the fourth starts over at 1 without a Reset.
         N.bLoop = true;
     }),
     {{"In", "1"}, {"In", "2"}, {"In", "0 finished"}, {"In", "1"}}},
    {"MultiGateStartOutOfRangeStartsAtZero", LogicNode<UFlowNode_ExecutionMultiGate>([](auto& N) { N.StartIndex = 5; }),
     {{"In", "0"}, {"In", "1"}, {"In", ""}}},
    {"SequenceWithoutSavedStateFiresAllAndFinishes", LogicNode<UFlowNode_ExecutionSequence>([](auto& N) { N.bSavePinExecutionState = false; }),
     {{"In", "0,1 finished"}}},
    {"SequenceWithSavedStateFiresEachConnectionOnce", LogicNode<UFlowNode_ExecutionSequence>(), {{"In", "0,1"}, {"In", ""}}},
    {"CounterReachesItsGoal", LogicNode<UFlowNode_Counter>(), {{"Increment", "Step"}, {"Increment", "Goal finished"}}},
    {"CounterDecrementsToZeroAndBelow", LogicNode<UFlowNode_Counter>(),
     {{"Increment", "Step"}, {"Decrement", "Zero finished"}, {"Decrement", "Step"}, {"Skip", "Skipped finished"}}},
    {"TimerStepsAndCompletesOnce",
     LogicNode<UFlowNode_Timer>([](auto& N) {
         // Steps fall due at 0.5, 1.0 and 1.5 s. At 2.0 s a step and the completion coincide, and
         // just Completed may be reached.
         N.StepTime = 0.5f;
         N.CompletionTime = 2.0f;
     }),
     {{"In", ""}, {"+0.4", ""}, {"+0.1", "Step"}, {"+0.5", "Step"}, {"+0.5", "Step"}, {"+0.4", ""}, {"+0.1", "Completed finished"}, {"+1", " finished"}}},
    {"TimerOfZeroCompletesOnTheNextTick", LogicNode<UFlowNode_Timer>([](auto& N) { N.CompletionTime = 0.0f; }),
     {{"In", ""}, {"+0.1", "Completed finished"}}},
    {"TimerRefusesASecondIn", LogicNode<UFlowNode_Timer>(), {{"In", ""}, {"+0.5", ""}, {"In", ""}, {"+0.5", "Completed finished"}},
     "Timer already active"},
    {"TimerRestartsAfresh",
     LogicNode<UFlowNode_Timer>([](auto& N) {
         // Restart comes at 0.8 s. Had the old timers survived, Completed would come 0.2 s later;
         // instead a full 0.5 s leads to Step and a full 1.0 s to Completed.
         N.StepTime = 0.5f;
         N.CompletionTime = 1.0f;
     }),
     {{"In", ""}, {"+0.5", "Step"}, {"+0.3", ""}, {"Restart", ""}, {"+0.5", "Step"}, {"+0.5", "Completed finished"}}},
    {"TimerSkipLeavesAtOnce", LogicNode<UFlowNode_Timer>(), {{"In", ""}, {"Skip", "Skipped finished"}, {"+2", " finished"}}},
};

class FlowLogicTest : public FlowNodeTest
{
protected:
    // "+0.4" waits 0.4 s; everything else is taken as a pin name, so a pin under test can't begin
    // with a plus. The call to Input is qualified because the parameter of the same name hides it.
    FString Step(const char* Input) { return Input[0] == '+' ? Wait(std::stof(Input + 1)) : FlowNodeTest::Input(Input); }
};

class FlowLogicCaseTest : public FlowLogicTest, public testing::WithParamInterface<FLogicCase>
{
};
} // namespace

TEST_P(FlowLogicCaseTest, ReachesTheExpectedOutputsStepByStep)
{
    const FLogicCase& Case = GetParam();
    // The capture starts before the node is made and run, so messages from any step are seen.
    FLogCapture Log;
    Case.Make(Graph);
    ASSERT_NE(Run(), nullptr);
    for (size_t Index = 0; Index < Case.Steps.size(); ++Index)
    {
        // A failed step doesn't stop the case. As state carries over, look at the first failing
        // index first: later failures may just follow from it.
        EXPECT_EQ(Step(Case.Steps[Index].Input), Case.Steps[Index].Expect) << "step " << Index << " (" << Case.Steps[Index].Input << ")";
    }
    if (Case.LogText)
    {
        EXPECT_TRUE(Log.Contains(Case.LogText));
    }
}

// The case name becomes the last part of the test name, so each has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FlowLogicCaseTest, testing::ValuesIn(FlowLogicCases), [](const auto& Info) { return FString(Info.param.Name); });

TEST_F(FlowLogicTest, AFinishedJoinOrCounterStartsItsNextActivationEmpty)
{
    Graph.Add<UFlowNode_LogicalAND>("N");
    auto* And = static_cast<UFlowNode_LogicalAND*>(Run());
    Step("0");
    Step("1");
    // If the finished node kept "0" and "1", the single input below would complete it at once.
    EXPECT_TRUE(And->ExecutedInputNames.empty());
    EXPECT_EQ(Step("1"), "") << "a new activation waits for both inputs again";
}

TEST_F(FlowLogicTest, ARandomPathWithoutRepetitionAlternatesAndRemembersItsChoiceInTheSubsystem)
{
    Graph.Add<UFlowNode_RandomPath>("N");
    UFlowNode* Random = Run();
    // A fixed seed makes the draws the same in each run, so a failure can be reproduced.
    FMath::SRand(7);
    FString Previous = Step("In");
    for (int32 Index = 0; Index < 20; ++Index)
    {
        const FString Next = Step("In");
        ASSERT_NE(Next, Previous) << "input " << Index;
        // The choice is kept under the node's guid as an output index: 1 for the output "1", 0 for
        // the other.
        ASSERT_EQ(Subsystem->RandomPathSelections.at(Random->NodeGuid), Next == "1" ? 1 : 0);
        Previous = Next;
    }
    // After 21 inputs the node is still active: firing an output doesn't finish it.
    EXPECT_EQ(Random->ActivationState, EFlowNodeState::Active);

    // The switch is made on the running node and has to take effect at the next In.
    static_cast<UFlowNode_RandomPath*>(Random)->bNoRepetition = false;
    int32 Repeats = 0;
    for (int32 Index = 0; Index < 40; ++Index)
    {
        const FString Next = Step("In");
        Repeats += Next == Previous ? 1 : 0;
        Previous = Next;
    }
    // With two outputs and even draws, 40 inputs without one repeat would be practically
    // impossible.
    EXPECT_GT(Repeats, 0);
    // A count of 1 is the edge case, where 0 is the sole valid index; for 3 the range is 0 to 2.
    for (int32 Count : {1, 2, 3})
    {
        for (int32 Index = 0; Index < 200; ++Index)
        {
            const int32 Picked = UFlowNode_RandomPath::RandomIndex(Count);
            ASSERT_TRUE(Picked >= 0 && Picked < Count) << Picked;
        }
    }
}

TEST_F(FlowLogicTest, PinsCarryTheirTooltips)
{
    const auto Tooltip = [](const UFlowNode& Node, const char* Pin) {
        for (const FFlowPin& Each : Node.InputPins)
        {
            if (Each.PinName == FName(Pin))
            {
                return Each.PinToolTip;
            }
        }
        // A text of its own keeps a missing pin apart from a pin with an empty tooltip.
        return FString("<no pin>");
    };
    EXPECT_EQ(Tooltip(*NewObject<UFlowNode_ExecutionMultiGate>(), "Reset"),
              "Finish work of this node.\r\nCalling In input will start triggering output pins once again.");
    EXPECT_EQ(Tooltip(*NewObject<UFlowNode_LogicalOR>(), "Enable"), "Enabling resets Execution Count");
    EXPECT_EQ(Tooltip(*NewObject<UFlowNode_LogicalOR>(), "Disable"), "Disabling resets Execution Count");
    EXPECT_EQ(NewObject<UFlowNode_ExecutionSequence>()->AllowedSignalModes, (std::vector<EFlowSignalMode>{EFlowSignalMode::Enabled, EFlowSignalMode::Disabled}));
}

TEST_F(FlowLogicTest, ATimerSavedMidwayStoresWhatIsLeftAndGoesOnFromThereAfterTheLoad)
{
    // This is the node in the asset and takes the settings; Timer below is the running instance's
    // node and holds the state.
    auto* TemplateTimer = Graph.Add<UFlowNode_Timer>("N");
    TemplateTimer->StepTime = 0.5f;
    TemplateTimer->CompletionTime = 2.0f;
    auto* Timer = static_cast<UFlowNode_Timer*>(Run());
    Step("In");
    EXPECT_EQ(Step("+0.7"), "Step");
    // Called by hand to look at the stored values. After 0.7 s of 2.0 s, 1.3 s are left; the next
    // step is due at 1.0 s, so 0.3 s are left for it; one step of 0.5 s has been summed.
    Timer->OnSave();
    EXPECT_NEAR(Timer->RemainingCompletionTime, 1.3f, 1e-4f);
    EXPECT_NEAR(Timer->RemainingStepTime, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Timer->SumOfSteps, 0.5f);

    EXPECT_EQ(SaveAndLoad(), "");
    // Loading replaces the node, so the pointer has to be fetched again from the fixture.
    Timer = static_cast<UFlowNode_Timer*>(Node);
    EXPECT_FLOAT_EQ(Timer->SumOfSteps, 0.5f);
    // The remaining time is back at zero once the load has used it to arm the timer.
    EXPECT_EQ(Timer->RemainingCompletionTime, 0.0f);
    EXPECT_EQ(Step("+0.2"), "");
    EXPECT_EQ(Step("+0.1"), "Step") << "0.3 s after the load";
    EXPECT_EQ(Step("+0.5"), "Step");
    EXPECT_EQ(Step("+0.5"), "Completed finished") << "1.3 s after the load";
}

TEST_F(FlowLogicTest, ATimerSavedWithNothingLeftIsNotRearmed)
{
    Graph.Add<UFlowNode_Timer>("N");
    // The node is made active by hand without an In, so no timer runs and the save holds zero
    // remaining time.
    Run()->ActivationState = EFlowNodeState::Active;
    EXPECT_EQ(SaveAndLoad(), "");
    auto* Timer = static_cast<UFlowNode_Timer*>(Node);
    EXPECT_FALSE(Timer->GetCompletionTimerHandle().IsValid());
    EXPECT_FALSE(Timer->GetStepTimerHandle().IsValid());
    // No " finished" here: the node stays active, and nothing fires later either.
    EXPECT_EQ(Step("+2"), "");
}

TEST_F(FlowLogicTest, ASequenceWithSavedStateFiresOnlyNewConnectionsAfterALoad)
{
    UFlowNode* TemplateSequence = Graph.Add<UFlowNode_ExecutionSequence>("N");
    Run();
    EXPECT_EQ(Step("In"), "0,1");
    // The graph grew a third output after the save; the second now leads where the first does.
    TemplateSequence->OutputPins.emplace_back("2");
    Graph.Add("Late");
    Graph.Connect("N", "2", "Late");
    Graph.Connect("N", "1", "0");
    // The new connection fires during the load itself, without another In. The rewired pin "1"
    // must not reach "0" a second time, or "0" would appear in the result.
    EXPECT_EQ(SaveAndLoad(), "Late");
}

TEST_F(FlowLogicTest, ACheckpointWritesTheGraphsIntoTheFlowSaveAndPassesOn)
{
    Graph.Add<UFlowNode_Start>("Start");
    Graph.Add<UFlowNode_Checkpoint>("N");
    Graph.Add("After");
    Graph.Connect("Start", "Out", "N");
    Graph.Connect("N", "Out", "After");
    // The graph runs from its Start node here, through an actor owning the asset, instead of
    // through Run().
    AFlowTestActor* Actor = SpawnFlowActor("Keeper", {"C"}, Graph.Asset);
    auto* Written = Cast<UFlowSaveGame>(FSaveGameStatics::LoadGameFromSlot("FlowSave", 0));
    ASSERT_NE(Written, nullptr);
    ASSERT_EQ(Written->FlowInstances.size(), 1u);
    std::vector<FGuid> Saved;
    for (const FFlowNodeSaveData& Record : Written->FlowInstances[0].NodeRecords)
    {
        Saved.push_back(Record.NodeGuid);
    }
    // The save has to be written before Out fires; otherwise the record would hold "After" as well
    // or instead.
    EXPECT_EQ(Saved, std::vector<FGuid>{Graph.ByLabel.at("N")->NodeGuid}) << "written while the checkpoint was active";
    EXPECT_EQ(FlowLabels(Actor->Flow->GetRootFlowInstance()->GetActiveNodes()), std::vector<FString>{"After"});

    // Loaded, the checkpoint passes on again.
    Actor->Destroy();
    // The first actor and the events of its run have to be gone before the load, so that the
    // events compared below come from the loaded graph alone.
    Loop.Tick();
    FlowTestEvents().clear();
    // The save is handed over before the spawn, and the new actor has the name, tag and asset of
    // the saved one, so its graph resumes at the checkpoint. Start isn't run again.
    Subsystem->OnGameLoaded(Written);
    SpawnFlowActor("Keeper", {"C"}, Graph.Asset);
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"After:Activate", "After:Execute:In"}));

    // Outside any graph there is no subsystem: nothing is written, and the node still passes on.
    ASSERT_TRUE(FSaveGameStatics::DeleteGameInSlot("FlowSave", 0));
    auto* Lonely = NewObject<UFlowNode_Checkpoint>();
    Lonely->ExecuteInput("In");
    // This proves something because the slot was deleted just above; the save from the first half
    // would otherwise still be there.
    EXPECT_FALSE(FSaveGameStatics::DoesSaveGameExist("FlowSave", 0));
    EXPECT_EQ(Lonely->ActivationState, EFlowNodeState::Completed);
}
