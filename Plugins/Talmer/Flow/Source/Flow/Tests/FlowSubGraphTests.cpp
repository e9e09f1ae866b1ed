// Sub-graphs, start and finish nodes, custom inputs and outputs.
#include "Core/Log.h"
#include "FlowTestFixture.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_CustomOutput.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"

namespace
{
// Parent: Start -> Sub(child) ; Sub."Lit" -> Lamp ; Sub."Finish" -> After. Sub has the child's custom input "Poke".
// Child: Start -> Report (custom output "Lit") ; custom input "Poke" -> Poked ; custom input "Done" -> End (finish)
// ; custom input "DoneAgain" -> EndAgain (finish).
class FlowSubGraphTest : public FlowWorldTest
{
protected:
    // The pins of Sub are written by hand and must repeat the child's custom input and output
    // names beside Start and Finish; a custom output reaches the parent through the pin with the
    // same name.
    void SetUp() override
    {
        FlowWorldTest::SetUp();
        Child.Asset->CustomOutputs = {"Lit"};
        Child.Asset->CustomInputs = {"Poke", "Done"};
        Child.Add<UFlowNode_Start>("Start");
        Child.Add<UFlowNode_CustomOutput>("Report")->EventName = "Lit";
        Child.Add<UFlowNode_CustomInput>("PokeIn")->EventName = "Poke";
        Child.Add("Poked");
        Child.Add<UFlowNode_CustomInput>("DoneIn")->EventName = "Done";
        Child.Add<UFlowNode_Finish>("End");
        Child.Connect("Start", "Out", "Report");
        Child.Connect("PokeIn", "Out", "Poked");
        Child.Connect("DoneIn", "Out", "End");

        Parent.Add<UFlowNode_Start>("Start");
        Sub = Parent.Add<UFlowNode_SubGraph>("Sub");
        Sub->Asset = Child.Asset;
        Sub->InputPins = {FFlowPin("Start"), FFlowPin("Poke"), FFlowPin("Done")};
        Sub->OutputPins = {FFlowPin("Finish"), FFlowPin("Lit")};
        Parent.Add("Lamp");
        Parent.Add("After");
        Parent.Connect("Start", "Out", "Sub", "Start");
        Parent.Connect("Sub", "Lit", "Lamp");
        Parent.Connect("Sub", "Finish", "After");
    }
    // The nodes run inside StartFlow, so when this returns the sub-flow exists and the child's
    // first custom output has already reached Lamp.
    UFlowAsset* StartParent()
    {
        UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Parent.Asset);
        Instance->StartFlow();
        return Instance;
    }
    UFlowAsset* SubFlowOf(const UFlowAsset* Instance) const
    {
        const auto& SubFlows = Subsystem->GetInstancedSubFlows();
        // Looks up the instance's copy of the node, since the map does not know the template's.
        // Gives null when no sub-flow is registered, which the tests use to see that it was
        // removed.
        const auto Found = SubFlows.find(static_cast<UFlowNode_SubGraph*>(Parent.In(Instance, "Sub")));
        return Found != SubFlows.end() ? Found->second : nullptr;
    }

    FFlowTestGraph Child{"FA_Child"};
    FFlowTestGraph Parent{"FA_Parent"};
    // The template's node. Its guid is shared by the copies in the instances, so tests use it to
    // address a copy through TriggerInput.
    UFlowNode_SubGraph* Sub = nullptr;
};
} // namespace

TEST_F(FlowSubGraphTest, StartRunsTheSubFlowAndItsCustomOutputFiresTheParentsOutputEachTime)
{
    UFlowAsset* Instance = StartParent();
    UFlowAsset* SubFlow = SubFlowOf(Instance);
    ASSERT_NE(SubFlow, nullptr);
    EXPECT_EQ(SubFlow->NodeOwningThisAssetInstance.Get(), Parent.In(Instance, "Sub"));
    EXPECT_EQ(SubFlow->GetOwner(), World()) << "the sub-flow runs for the parent's owner";
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Lamp:Activate", "Lamp:Execute:In"}));

    // Triggers the report node again directly. Lamp is still active from the first time, so it
    // only executes and does not activate again.
    SubFlow->TriggerInput(Child.ByLabel.at("Report")->NodeGuid, "In");
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Lamp:Activate", "Lamp:Execute:In", "Lamp:Execute:In"}));
    EXPECT_EQ(FlowLabels(Instance->GetActiveNodes()), (std::vector<FString>{"FlowNode_SubGraph", "Lamp"}));
    // The custom output node stays active after firing, which the count of active nodes shows.
    EXPECT_EQ(FlowLabels(SubFlow->GetActiveNodes()), std::vector<FString>{"FlowNode_CustomOutput"});
}

TEST_F(FlowSubGraphTest, ACustomInputPinRunsTheSubFlowsCustomInputNodes)
{
    UFlowAsset* Instance = StartParent();
    // The pin name is the only link to the child: it is passed on as the name of the custom input
    // to trigger there.
    Instance->TriggerInput(Sub->NodeGuid, "Poke");
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Lamp:Activate", "Lamp:Execute:In", "Poked:Activate", "Poked:Execute:In"}));
    const auto Recorded = FlowLabels(SubFlowOf(Instance)->GetRecordedNodes());
    EXPECT_NE(std::ranges::find(Recorded, FString("FlowNode_CustomInput")), Recorded.end()) << "the custom input is recorded";
}

TEST_F(FlowSubGraphTest, AFinishInsideTheSubFlowFinishesTheSubGraphNodeOnceAndRemovesTheSubFlow)
{
    // Added before the parent starts, because the sub-flow is copied from the child template.
    // DoneAgain is not among the child's listed inputs and needs no pin, as the test triggers it
    // on the sub-flow itself.
    Child.Add<UFlowNode_CustomInput>("DoneAgainIn")->EventName = "DoneAgain";
    Child.Add<UFlowNode_Finish>("EndAgain");
    Child.Connect("DoneAgainIn", "Out", "EndAgain");
    UFlowAsset* Instance = StartParent();
    // Fetched before Done is triggered; afterwards the subsystem no longer lists the sub-flow and
    // the lookup gives null.
    UFlowAsset* SubFlow = SubFlowOf(Instance);
    Instance->TriggerInput(Sub->NodeGuid, "Done");
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Lamp:Activate", "Lamp:Execute:In", "After:Activate", "After:Execute:In"}));
    EXPECT_EQ(Parent.In(Instance, "Sub")->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(SubFlowOf(Instance), nullptr);
    EXPECT_FALSE(SubFlow->NodeOwningThisAssetInstance.IsValid());
    // Report was still active when the sub-flow ended, so it ends as Completed here and not as
    // Aborted.
    EXPECT_EQ(Child.In(SubFlow, "Report")->ActivationState, EFlowNodeState::Completed) << "removed with Keep";

    // The removed sub-flow no longer has an owning node to report to, so After still counts one
    // execution.
    SubFlow->TriggerCustomInput("DoneAgain");
    EXPECT_EQ(std::ranges::count(FlowTestEvents(), FString("After:Execute:In")), 1) << "the second finish does nothing";
}

TEST_F(FlowSubGraphTest, StartTwiceRelinksAndRestartsTheSameSubFlow)
{
    UFlowAsset* Instance = StartParent();
    UFlowAsset* SubFlow = SubFlowOf(Instance);
    Instance->TriggerInput(Sub->NodeGuid, "Start");
    EXPECT_EQ(SubFlowOf(Instance), SubFlow);
    // One execution from the first start and one from the second; a second sub-flow object would
    // have failed the comparison above.
    EXPECT_EQ(std::ranges::count(FlowTestEvents(), FString("Lamp:Execute:In")), 2) << "restarted from its entry node";
}

TEST_F(FlowSubGraphTest, FinishingTheParentEndsTheSubFlowWithKeep)
{
    UFlowAsset* Instance = StartParent();
    UFlowAsset* SubFlow = SubFlowOf(Instance);
    // The abort applies to the parent's own nodes only: Sub ends Aborted, while the child's Report
    // ends Completed.
    Subsystem->FinishRootFlow(World(), Parent.Asset, EFlowFinishPolicy::Abort);
    EXPECT_EQ(Parent.In(Instance, "Sub")->ActivationState, EFlowNodeState::Aborted);
    EXPECT_EQ(Child.In(SubFlow, "Report")->ActivationState, EFlowNodeState::Completed);
    EXPECT_TRUE(Subsystem->GetInstancedSubFlows().empty());
    // The child template must drop its instance as well, not just the subsystem's map.
    EXPECT_TRUE(Child.Asset->ActiveInstances.empty());
}

TEST_F(FlowSubGraphTest, ASubGraphOfItsOwnGraphOrOfNoneFinishesAtOnceWithItsError)
{
    struct FCase
    {
        bool bOwnAsset;
        FString Error;
    };
    // The same graph runs once with itself as the sub-graph's asset and once with none; the two
    // runs differ only in the error they log.
    for (const FCase& Case : {FCase{true, "Asset /Game/Flow/FA_Self.FA_Self cannot be instance, probably is the same as the asset owning this SubGraph node."},
                              FCase{false, "Missing Flow Asset"}})
    {
        // Built anew for each case, so the second run does not inherit nodes or instances from the
        // first.
        FFlowTestGraph Self("FA_Self");
        Self.Add<UFlowNode_Start>("Start");
        auto* Loop = Self.Add<UFlowNode_SubGraph>("Loop");
        Loop->Asset = Case.bOwnAsset ? Self.Asset : nullptr;
        Self.Add("After");
        Self.Connect("Start", "Out", "Loop", "Start");
        Self.Connect("Loop", "Finish", "After");
        FLogCapture Log;
        UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Self.Asset);
        Instance->StartFlow();
        EXPECT_TRUE(Log.Contains(Case.Error)) << Case.Error;
        // The sub-graph node finishes without firing its Finish output, so After is never reached
        // and nothing remains active.
        EXPECT_TRUE(Instance->GetActiveNodes().empty());
        EXPECT_TRUE(FlowTestEvents().empty()) << "no output fires";
        EXPECT_TRUE(Subsystem->GetInstancedSubFlows().empty());
        auto* Copy = static_cast<UFlowNode_SubGraph*>(Self.In(Instance, "Loop"));
        // Set on the copy after its failed start, so only the answer of the check changes. With
        // its own graph as asset the answer becomes true; without an asset the flag makes no
        // difference.
        Copy->bCanInstanceIdenticalAsset = true;
        EXPECT_EQ(Copy->CanBeAssetInstanced(), Case.bOwnAsset) << "allowed to run its own graph";
        // Nothing in the graph ends the root flow, so it is ended here before the next case
        // creates another.
        Subsystem->AbortActiveFlows();
    }
}

TEST_F(FlowSubGraphTest, CustomOutputErrorsNameTheNodeTheAssetAndTheListedOutputs)
{
    FFlowTestGraph Graph("FA_Reports");
    // The order matters, because the error prints the outputs in the order they are listed.
    Graph.Asset->CustomOutputs = {"Lit", "Dim"};
    Graph.Add<UFlowNode_Start>("Start");
    Graph.Add<UFlowNode_CustomOutput>("Unnamed");
    Graph.Add<UFlowNode_CustomOutput>("Unlisted")->EventName = "Gone";
    // Only the unnamed output is connected to Start; the other is triggered by guid below, so each
    // error has its own cause.
    Graph.Connect("Start", "Out", "Unnamed");
    FLogCapture Log;
    UFlowAsset* Instance = Subsystem->CreateRootFlow(World(), Graph.Asset);
    Instance->StartFlow();
    Instance->TriggerInput(Graph.ByLabel.at("Unlisted")->NodeGuid, "In");
    // The errors name the running instance and its copies of the nodes, not the template, so the
    // path and names are taken from there.
    const FString Path = Instance->GetPathName();
    EXPECT_TRUE(Log.Contains("Attempted to trigger a CustomOutput (Node " + Graph.In(Instance, "Unnamed")->GetName() + ", Asset " + Path +
                             "), with no EventName"));
    EXPECT_TRUE(Log.Contains("Attempted to trigger a CustomOutput (Node " + Graph.In(Instance, "Unlisted")->GetName() + ", Asset " + Path +
                             "), with EventName Gone, which is not a listed CustomOutput { Lit, Dim }"));
    EXPECT_EQ(Instance->GetActiveNodes().size(), 2u) << "both stay active";
}

TEST_F(FlowSubGraphTest, EffectivePinNamesDefaultToInAndCompleted)
{
    auto* Start = NewObject<UFlowNode_Start>();
    auto* Finish = NewObject<UFlowNode_Finish>();
    EXPECT_EQ(Start->GetEffectivePinName(), FName("In"));
    EXPECT_EQ(Finish->GetEffectivePinName(), FName("Completed"));
    // A custom name replaces the default; with none set, the effective name falls back to
    // Completed.
    Finish->CustomPinName = "Failed";
    EXPECT_EQ(Finish->GetEffectivePinName(), FName("Failed"));
    // A start node offers no inputs and a finish node no outputs, so nothing can be connected into
    // the one or out of the other.
    EXPECT_TRUE(Start->GetInputNames().empty());
    EXPECT_TRUE(Finish->GetOutputNames().empty());
}
