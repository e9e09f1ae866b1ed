// Signal delivery through nodes, and the asset's start, finish and walks, on small hand-built graphs.
#include "Core/Log.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_Start.h"

#include <functional>

namespace
{
// A graph of Start -> X, started; X is a test node the case shapes.
struct FDeliveryCase
{
    // Becomes the test's name suffix through the generator at the instantiation, so it must be
    // unique in the table and use only characters that GoogleTest accepts in a name.
    const char* Name;
    // Runs on the template graph before the instance is created, with Start's "Out" already
    // connected to X. Left null, X keeps its default behaviour, which executes and stays active.
    std::function<void(FFlowTestGraph&, UFlowTestNode& X)> Build;
    // Runs after the start, on the instance.
    std::function<void(UFlowAsset& Instance, const FFlowTestGraph&)> Then;
    // The whole expected sequence, compared for equality. An empty list therefore states that no
    // test node was activated, executed or cleaned up.
    std::vector<FString> Events;
    // Labels of the nodes still listed active at the end. This list is separate from XState: a
    // disabled X is listed here and yet is NeverActivated.
    std::vector<FString> Active;
    // Labels in the order the nodes were reached, repeats included: a node that completes and is
    // activated anew appears twice.
    std::vector<FString> Recorded;
    // X's state at the end.
    EFlowNodeState XState;
    // Text the log must contain. Null skips the check, so it does not state that the log stayed
    // quiet.
    const char* LogText = nullptr;
};

// Sends X a second signal from outside the graph. The GUID is read from the template's node and
// looked up in the instance, which works because the two nodes share it.
void FlowTriggerX(UFlowAsset& Instance, const FFlowTestGraph& Graph) { Instance.TriggerInput(Graph.ByLabel.at("X")->NodeGuid, "In"); }

// Rows fill FDeliveryCase in field order: name, Build, Then, events, active, recorded, X's state,
// log text. A null in second place leaves X as it is; one in third place means nothing happens
// after the start.
const FDeliveryCase FlowDeliveryCases[] = {
    {"UnknownPinListsTheNodeOnly", [](FFlowTestGraph& G, UFlowTestNode&) { G.Connect("Start", "Out", "X", "Nope"); }, nullptr, {}, {"X"},
     {"FlowNode_Start", "X"}, EFlowNodeState::NeverActivated},
    {"DisabledNodeLogsAndFiresNothing",
     [](FFlowTestGraph& G, UFlowTestNode& X) {
         // Y is connected behind X only to show that the signal stops here: neither the events nor
         // the recorded nodes mention it.
         X.SignalMode = EFlowSignalMode::Disabled;
         G.Add("Y");
         G.Connect("X", "Out", "Y");
     },
     nullptr, {}, {"X"}, {"FlowNode_Start", "X"}, EFlowNodeState::NeverActivated, "Node disabled while triggering input In"},
    {"PassThroughFiresConnectedOutputsInPinOrderAndFinishesLast",
     [](FFlowTestGraph& G, UFlowTestNode& X) {
         // X is never activated or executed in this mode, so its only event is the Cleanup, which
         // comes after both followers have run.
         X.SignalMode = EFlowSignalMode::PassThrough;
         // B stays unconnected, which shows that such an output is passed over without ending the
         // run through the pins.
         X.OutputPins = {FFlowPin("A"), FFlowPin("B"), FFlowPin("C")};
         G.Add("Y");
         G.Add("Z");
         // C is connected before A on purpose. Y, behind A, still has to run first, which tells
         // pin order apart from the order in which connections were made.
         G.Connect("X", "C", "Z");
         G.Connect("X", "A", "Y");
     },
     nullptr, {"Y:Activate", "Y:Execute:In", "Z:Activate", "Z:Execute:In", "X:Cleanup"}, {"Y", "Z"}, {"FlowNode_Start", "X", "Y", "Z"},
     EFlowNodeState::Completed, "Signal pass-through on triggering input In"},
    {"OutWithFinishFinishesBeforeTheNextNodeRuns",
     [](FFlowTestGraph& G, UFlowTestNode& X) {
         // X:Cleanup is expected ahead of Y:Activate: with the finish flag the node ends first and
         // only then sends its signal, so a follower that leads back to it finds it completed.
         X.Action = EFlowTestAction::PassOn;
         G.Add("Y");
         G.Connect("X", "Out", "Y");
     },
     nullptr, {"X:Activate", "X:Execute:In", "X:Cleanup", "Y:Activate", "Y:Execute:In"}, {"Y"}, {"FlowNode_Start", "X", "Y"}, EFlowNodeState::Completed},
    {"OutWithFinishUnconnectedStillFinishes", [](FFlowTestGraph&, UFlowTestNode& X) { X.Action = EFlowTestAction::PassOn; }, nullptr,
     {"X:Activate", "X:Execute:In", "X:Cleanup"}, {}, {"FlowNode_Start", "X"}, EFlowNodeState::Completed},
    {"FinishOnANameThatIsNoOutputStillFinishes", nullptr,
     [](UFlowAsset& I, const FFlowTestGraph& G) { G.In(&I, "X")->TriggerOutput("Nope", true); },
     {"X:Activate", "X:Execute:In", "X:Cleanup"}, {}, {"FlowNode_Start", "X"}, EFlowNodeState::Completed},
    {"FirstOutputWithoutOutputsDoesNotFinish", [](FFlowTestGraph&, UFlowTestNode& X) { X.OutputPins.clear(); },
     [](UFlowAsset& I, const FFlowTestGraph& G) { G.In(&I, "X")->TriggerFirstOutput(true); }, {"X:Activate", "X:Execute:In"}, {"X"},
     {"FlowNode_Start", "X"}, EFlowNodeState::Active},
    {"SecondSignalToAnActiveNodeExecutesWithoutActivating", nullptr, FlowTriggerX, {"X:Activate", "X:Execute:In", "X:Execute:In"}, {"X"},
     {"FlowNode_Start", "X"}, EFlowNodeState::Active},
    {"CompletedNodeActivatesAnew", [](FFlowTestGraph&, UFlowTestNode& X) { X.Action = EFlowTestAction::FinishOnly; }, FlowTriggerX,
     {"X:Activate", "X:Execute:In", "X:Cleanup", "X:Activate", "X:Execute:In", "X:Cleanup"}, {}, {"FlowNode_Start", "X", "X"},
     EFlowNodeState::Completed},
    {"FinishUnderAbortPolicyEndsAborted", nullptr,
     [](UFlowAsset& I, const FFlowTestGraph& G) {
         // Has to be set before Finish, which takes the node's final state from the graph's
         // policy: Aborted here, where the other finishing cases end Completed.
         I.FinishPolicy = EFlowFinishPolicy::Abort;
         G.In(&I, "X")->Finish();
     },
     {"X:Activate", "X:Execute:In", "X:Cleanup"}, {}, {"FlowNode_Start", "X"}, EFlowNodeState::Aborted},
    {"ModeChangedByActivationIsFollowed", [](FFlowTestGraph&, UFlowTestNode& X) { X.ModeAfterActivate = EFlowSignalMode::Disabled; }, nullptr,
     {"X:Activate"}, {"X"}, {"FlowNode_Start", "X"}, EFlowNodeState::Active, "Node disabled while triggering input In"},
};

class FlowDeliveryTest : public FlowWorldTest, public testing::WithParamInterface<FDeliveryCase>
{
};
} // namespace

TEST_P(FlowDeliveryTest, FollowsTheDeliverySteps)
{
    const FDeliveryCase& Case = GetParam();
    FFlowTestGraph Graph("FA_Delivery");
    Graph.Add<UFlowNode_Start>("Start");
    UFlowTestNode* X = Graph.Add("X");
    Graph.Connect("Start", "Out", "X");
    if (Case.Build)
    {
        // Must come before CreateRootFlow: the instance has nodes of its own, so shaping the
        // template's X afterwards would come too late for this run.
        Case.Build(Graph, *X);
    }
    // Opened before the instance is created and started, so that messages logged during delivery
    // are caught.
    FLogCapture Log;
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Graph.Asset);
    ASSERT_NE(Instance, nullptr);
    Instance->StartFlow();
    if (Case.Then)
    {
        Case.Then(*Instance, Graph);
    }
    EXPECT_EQ(FlowTestEvents(), Case.Events);
    EXPECT_EQ(FlowLabels(Instance->GetActiveNodes()), Case.Active);
    EXPECT_EQ(FlowLabels(Instance->GetRecordedNodes()), Case.Recorded);
    // Looks X up in the instance. The local X belongs to the template and does not take part in
    // the run.
    EXPECT_EQ(Graph.In(Instance, "X")->ActivationState, Case.XState);
    if (Case.LogText)
    {
        EXPECT_TRUE(Log.Contains(Case.LogText));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowDeliveryTest, testing::ValuesIn(FlowDeliveryCases), [](const auto& Info) { return FString(Info.param.Name); });

TEST_F(FlowWorldTest, TheEntryNodeIsTheFirstStartThatLeadsSomewhereElseTheFirstStart)
{
    FFlowTestGraph Graph("FA_Entry");
    auto* Lonely = Graph.Add<UFlowNode_Start>("Lonely");
    auto* Leading = Graph.Add<UFlowNode_Start>("Leading");
    Graph.Add("X");
    // Neither start is connected yet, so the fallback applies and the one added first is chosen.
    EXPECT_EQ(Graph.Asset->GetDefaultEntryNode(), Lonely);
    // One connection is enough to make the second start win over the first, which still leads
    // nowhere.
    Graph.Connect("Leading", "Out", "X");
    EXPECT_EQ(Graph.Asset->GetDefaultEntryNode(), Leading);
    EXPECT_EQ(FFlowTestGraph("FA_NoStart").Asset->GetDefaultEntryNode(), nullptr);
}

TEST_F(FlowWorldTest, StartingTwiceResetsTheRecordedNodesFirst)
{
    FFlowTestGraph Graph("FA_Twice");
    Graph.Add<UFlowNode_Start>("Start");
    Graph.Add("X");
    Graph.Connect("Start", "Out", "X");
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Graph.Asset);
    Instance->StartFlow();
    // X is still active at this point. The expected events hold no X:Cleanup between the two
    // activations, so the restart resets nodes without finishing them.
    Instance->StartFlow();
    // X went back to NeverActivated, so the second signal activated it again.
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"X:Activate", "X:Execute:In", "X:Activate", "X:Execute:In"}));
}

TEST_F(FlowWorldTest, FinishingAllNodesWithAbortEndsThemLastActivatedFirstAndKeepsTheInstance)
{
    FFlowTestGraph Graph("FA_Abort");
    Graph.Add<UFlowNode_Start>("Start");
    // A and B have to stay active after passing the signal on; if they finished, only C would be
    // left for the abort to end.
    Graph.Add("A", EFlowTestAction::OutWithoutFinish);
    Graph.Add("B", EFlowTestAction::OutWithoutFinish);
    Graph.Add("C");
    Graph.Connect("Start", "Out", "A");
    Graph.Connect("A", "Out", "B");
    Graph.Connect("B", "Out", "C");
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Graph.Asset);
    Instance->StartFlow();
    ASSERT_EQ(FlowLabels(Instance->GetActiveNodes()), (std::vector<FString>{"A", "B", "C"}));
    // Drops the events of the start, so that the next comparison sees the cleanups alone.
    FlowTestEvents().clear();
    Instance->FinishAllNodes(EFlowFinishPolicy::Abort, false);
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"C:Cleanup", "B:Cleanup", "A:Cleanup"}));
    for (const char* Label : {"A", "B", "C"})
    {
        EXPECT_EQ(Graph.In(Instance, Label)->ActivationState, EFlowNodeState::Aborted) << Label;
    }
    EXPECT_EQ(Graph.Asset->ActiveInstances, std::vector<UFlowAsset*>{Instance});
}

TEST_F(FlowWorldTest, ExecutionOrderIsPreOrderInConnectionOrderAndVisitsACycleOnce)
{
    FFlowTestGraph Graph("FA_Walk");
    auto* Start = Graph.Add<UFlowNode_Start>("Start");
    Graph.Add("A")->OutputPins = {FFlowPin("Out"), FFlowPin("Other")};
    Graph.Add("B");
    Graph.Add("C");
    Graph.Connect("Start", "Out", "A");
    Graph.Connect("A", "Out", "B");
    Graph.Connect("A", "Other", "C");
    // Closes the cycle A, B, A. The walk meets A again through B, skips it, and goes on with A's
    // second output to C.
    Graph.Connect("B", "Out", "A");
    EXPECT_EQ(FlowLabels(Graph.Asset->GetNodesInExecutionOrder(Start, UFlowNode::StaticClass())),
              (std::vector<FString>{"FlowNode_Start", "A", "B", "C"}));
    // The class only filters the result, not the walk: Start is left out of the list but is still
    // followed to reach A.
    EXPECT_EQ(FlowLabels(Graph.Asset->GetNodesInExecutionOrder(Start, UFlowTestNode::StaticClass())), (std::vector<FString>{"A", "B", "C"}));
    EXPECT_TRUE(Graph.Asset->GetNodesInExecutionOrder(Start, UFlowAsset::StaticClass()).empty()) << "not a node class";
    EXPECT_TRUE(Graph.Asset->GetNodesInExecutionOrder(nullptr, UFlowNode::StaticClass()).empty());
}

TEST_F(FlowWorldTest, TheActorOwnerIsFoundThroughAComponentOnly)
{
    FFlowTestGraph Graph("FA_Owner");
    AFlowTestActor* Actor = SpawnFlowActor("Owner");
    // The owner here is the actor itself, which the look-up does not accept; the next flow is
    // owned by the actor's component and resolves to the actor.
    UFlowAsset* ForActor = Subsystem->CreateRootFlow(Actor, Graph.Asset);
    UFlowAsset* ForComponent = Subsystem->CreateRootFlow(Actor->Flow, Graph.Asset);
    EXPECT_EQ(ForActor->TryFindActorOwner(), nullptr);
    EXPECT_EQ(ForComponent->TryFindActorOwner(), Actor);
}

TEST_F(FlowWorldTest, ClearingInstancesFinishesEachWithKeep)
{
    FFlowTestGraph Graph("FA_Clear");
    Graph.Add<UFlowNode_Start>("Start");
    Graph.Add("X");
    Graph.Connect("Start", "Out", "X");
    UFlowAsset* First = Subsystem->CreateRootFlow(SpawnFlowActor("First"), Graph.Asset);
    UFlowAsset* Second = Subsystem->CreateRootFlow(SpawnFlowActor("Second"), Graph.Asset);
    First->StartFlow();
    Second->StartFlow();
    FlowTestEvents().clear();
    Graph.Asset->ClearInstances();
    EXPECT_TRUE(Graph.Asset->ActiveInstances.empty());
    // Completed rather than Aborted is what shows the Keep policy. The instances are read after
    // leaving ActiveInstances, so this relies on the objects still existing then.
    EXPECT_EQ(Graph.In(First, "X")->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(Graph.In(Second, "X")->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"X:Cleanup", "X:Cleanup"}));
    EXPECT_EQ(Subsystem->GetInstancedTemplates(), std::vector<UFlowAsset*>{}) << "the last instance took its template along";
}

TEST_F(FlowWorldTest, ARingOfPassOnNodesIsStoppedAtTheDepthLimitAndALongChainStillRuns)
{
    FFlowTestGraph Ring("FA_Ring");
    Ring.Add<UFlowNode_Start>("Start");
    // PassOn finishes a node before its signal goes out, so each lap finds A and B completed and
    // activates them anew. Nothing in the nodes ends the ring; only the nesting limit does.
    Ring.Add("A", EFlowTestAction::PassOn);
    Ring.Add("B", EFlowTestAction::PassOn);
    Ring.Connect("Start", "Out", "A");
    Ring.Connect("A", "Out", "B");
    Ring.Connect("B", "Out", "A");
    {
        FLogCapture Log;
        UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Ring.Asset);
        Instance->StartFlow();
        EXPECT_EQ(Log.Count("deliveries nested deeper than 1000"), 1);
        // The 1001st nested delivery is the one to A (odd depths are A's): it names the node, its pin and its asset.
        EXPECT_TRUE(Log.Contains("Flow: signal to node " + Ring.In(Instance, "A")->GetName() + ", pin In, of " + Instance->GetPathName() + " dropped"));
        // Of the 1000 deliveries let through, A gets depths 1, 3, up to 999, which makes 500, and
        // B gets the other 500. The dropped one never executes.
        EXPECT_EQ(std::ranges::count(FlowTestEvents(), FString("A:Execute:In")), 500);
    }

    FFlowTestGraph Chain("FA_Chain");
    Chain.Add<UFlowNode_Start>("Start");
    FString Previous = "Start";
    for (int32 Index = 0; Index < 900; ++Index)
    {
        const FString Label = "N" + std::to_string(Index);
        // N0 is reached at depth 1 and N899 at depth 900, below the limit of 1000. The last node
        // waits, so finding it active at the end proves that the signal got through the whole
        // chain.
        Chain.Add(Label, Index == 899 ? EFlowTestAction::Wait : EFlowTestAction::PassOn);
        Chain.Connect(Previous, "Out", Label);
        Previous = Label;
    }
    FLogCapture Log;
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Chain.Asset);
    Instance->StartFlow();
    EXPECT_FALSE(Log.Contains("nested deeper"));
    EXPECT_EQ(FlowLabels(Instance->GetActiveNodes()), std::vector<FString>{"N899"});
}

namespace
{
// Passes a signal on through every output at once.
class UFlowTestFanOutNode : public UFlowNode
{
    QS_CLASS(UFlowTestFanOutNode, UFlowNode)
public:
    void ExecuteInput(const FName&) override
    {
        // Iterates over a copy because each trigger runs the following nodes before it returns,
        // and in a ring that comes back into this node. The loop then does not depend on
        // OutputPins staying unchanged meanwhile.
        for (const FFlowPin& Pin : std::vector<FFlowPin>(OutputPins))
        {
            TriggerOutput(Pin.PinName);
        }
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UFlowTestFanOutNode, "FlowTests")

// Two nodes that each pass a signal to the other through both outputs would drop 2^1000 signals: the drops are
// logged once per node and pin with their count, and the graph is stopped, named with the nodes of its cycle.
TEST_F(FlowWorldTest, AGraphThatKeepsDroppingSignalsIsReportedOncePerPinAndStoppedNamingItsCycle)
{
    FFlowTestGraph Ring("FA_FanRing");
    Ring.Add<UFlowNode_Start>("Start");
    auto* A = Ring.Add<UFlowTestFanOutNode>("A");
    auto* B = Ring.Add<UFlowTestFanOutNode>("B");
    A->OutputPins = B->OutputPins = {FFlowPin("Out"), FFlowPin("Other")};
    // Each node needs two inputs so that its follower's two outputs arrive on different pins,
    // which lets the test check that drops are counted per pin.
    B->InputPins = A->InputPins = {FFlowPin("In"), FFlowPin("Again")};
    Ring.Connect("Start", "Out", "A");
    Ring.Connect("A", "Out", "B");
    Ring.Connect("A", "Other", "B", "Again");
    Ring.Connect("B", "Out", "A");
    Ring.Connect("B", "Other", "A", "Again");
    FLogCapture Log;
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Ring.Asset);
    Instance->StartFlow();
    EXPECT_TRUE(Instance->bStoppedForRunaway);
    // The limit is 100, as the stop message below spells out. Reaching it exactly shows that no
    // further signal was counted once the graph had stopped.
    EXPECT_EQ(Instance->DroppedSignals, UFlowSubsystem::MaxDroppedSignals);
    // The 1001st nested deliveries go to A, by either of its pins.
    const FString To = "node " + Ring.In(Instance, "A")->GetName() + ", pin ";
    const FString Of = ", of " + Instance->GetPathName();
    EXPECT_EQ(Log.Count("Flow: signal to " + To + "In" + Of + " dropped: deliveries nested deeper than 1000"), 1);
    EXPECT_EQ(Log.Count("Flow: signal to " + To + "Again" + Of + " dropped"), 1);
    // B at depth 1000 fires both outputs, so drops come in pairs, one for each pin of A. 100 drops
    // make 50 per pin: the first is logged in full and the other 49 are summed up here.
    EXPECT_EQ(Log.Count("Flow: 49 more signals to " + To + "In" + Of + " dropped in this frame"), 1);
    EXPECT_EQ(Log.Count("Flow: 49 more signals to " + To + "Again" + Of + " dropped in this frame"), 1);
    EXPECT_EQ(Log.Count("Flow: " + Instance->GetPathName() + " stopped after 100 dropped signals: its nodes " + Ring.In(Instance, "A")->GetName() +
                        ", " + Ring.In(Instance, "B")->GetName() + " pass signals on to each other without end"),
              1);
    // Two first drops, two summaries and one stop message. The total also rules out any other
    // line, such as one per dropped signal.
    EXPECT_EQ(Log.GetLines().size(), 5u);
    EXPECT_TRUE(Instance->GetActiveNodes().empty());
    // Had the stopped graph accepted this signal, the ring would run again and log new drops, so
    // an unchanged line count is the proof.
    Instance->TriggerInput(Ring.In(Instance, "A")->NodeGuid, FName("In"));
    EXPECT_EQ(Log.GetLines().size(), 5u) << "a stopped graph takes no signal";
}

TEST_F(FlowWorldTest, NodeTextsForDescriptions)
{
    FGameplayTagContainer Two;
    Two.AddTag(FGameplayTag::RequestGameplayTag("A.B"));
    Two.AddTag(FGameplayTag::RequestGameplayTag("C"));
    EXPECT_EQ(UFlowNode::GetIdentityTagsDescription({}), "Missing Identity Tag");
    // Several tags are joined by a carriage return and line feed, in the order they were added and
    // with none after the last.
    EXPECT_EQ(UFlowNode::GetIdentityTagsDescription(Two), "A.B\r\nC");
    EXPECT_EQ(UFlowNode::GetNotifyTagsDescription({}), "Missing Notify Tag");
    EXPECT_EQ(UFlowNode::GetIdentityTagDescription(FGameplayTag()), "Missing Identity Tag");
    EXPECT_EQ(UFlowNode::GetClassDescription(nullptr), "Missing class");
    EXPECT_EQ(UFlowNode::GetProgressAsString(0.5f), "0.50");
}
