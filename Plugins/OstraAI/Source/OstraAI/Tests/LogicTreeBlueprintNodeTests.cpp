/*
 * Runs logic-tree nodes whose behaviour comes from an object of a class picked in a blueprint
 * reference. Small task and filter classes stand in for blueprints: they are registered with their
 * properties, so a reference's parameters can reach them by name. Most tests put one such node
 * into a fixed tree in front of a task called Held, start the service and read the shared log and
 * the reports. The alias test instead asks a node that is in no tree.
 */
#include "LogicTree/Nodes/OstraAILogicNode_BlueprintBased.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTreeServiceFixture.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Finishes with Succeeded on its Ticks-th tick; counts its events.
class ULTBlueprintCountingTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(ULTBlueprintCountingTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override { ++Begins; }
    void OnTick(float DeltaTime) override
    {
        // With Ticks at 2, the first tick compares 1 >= 2 and goes on; the second compares 2 >= 2
        // and finishes.
        if (++TicksSeen >= Ticks)
        {
            FinishExecute(EOstraAILogicTree_TaskRunStatus::Succeeded);
        }
    }
    void OnEndExecute() override { ++Ends; }
    FString GetLabel() const override { return QS::Printf("Count to %d", Ticks); }
    int32 Ticks = 1;
    int32 TicksSeen = 0;
    int32 Begins = 0;
    int32 Ends = 0;
};
// Only Ticks is registered, as it is the one value a reference sets; the counters are plain
// members that the test reads directly.
QS_IMPLEMENT_CLASS(ULTBlueprintCountingTask, "OstraAITests", [](auto& C) { QS_PROPERTY(C, Ticks); })

// Passes when its Chance is above one half.
class ULTBlueprintChanceFilter : public UOstraAILogicNode_Filter_BlueprintBase
{
    QS_CLASS(ULTBlueprintChanceFilter, UOstraAILogicNode_Filter_BlueprintBase)
public:
    // The comparison is strict, so exactly 0.5 does not pass.
    bool MeetsCriteria() override { return Chance > 0.5f; }
    float Chance = 0.0f;
};
QS_IMPLEMENT_CLASS(ULTBlueprintChanceFilter, "OstraAITests", [](auto& C) { QS_PROPERTY(C, Chance); })

// Leads into its alias by its class's answer.
class ULTBlueprintAliasTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(ULTBlueprintAliasTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    // The answer uses no state of a running object, so it can be given before the task has
    // started.
    bool CanEnterAliasedBranch() const override { return true; }
};
QS_IMPLEMENT_CLASS(ULTBlueprintAliasTask, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using namespace LTServiceFixture;

class LogicTreeBlueprintNodeTest : public LogicTreeServiceTest
{
protected:
    // Root 0 > Idle 1 > Walk 2 > [Step 3 (and its children), Held].
    FOstraAIService_LogicTree& StartStep(FInstancedStruct Step)
    {
        // Held comes right after the step under test, so "begin Held" in the log shows that the
        // step has ended and the tree has moved on.
        return Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {std::move(Step), Task("Held", EStatus::Running)})})})});
    }
    // Compares whole log entries, so the label must match exactly.
    static bool Begun(const char* Label) { return std::find(LTLog().begin(), LTLog().end(), FString("begin ") + Label) != LTLog().end(); }
};

// The task's object is made with the reference's values when the frame is pushed, hears begin, ticks and end, ends the
// task with FinishExecute, and is let go with the frame.
TEST_F(LogicTreeBlueprintNodeTest, ABlueprintTaskRunsItsObjectUntilItFinishes)
{
    FOstraAILogicNode_Task_BlueprintBased Step;
    Step.BlueprintReference.LinkedContainer = ULTBlueprintCountingTask::StaticClass();
    // The bag needs the property, with its type, before a value can be set on it.
    Step.BlueprintReference.Parameters.AddProperty(FName("Ticks"), EPropertyBagPropertyType::Int32);
    Step.BlueprintReference.Parameters.SetValueInt32(FName("Ticks"), 2);
    FOstraAIService_LogicTree& Service = StartStep(FInstancedStruct::Make(Step));
    FOstraAILogicTree_ExecutionContext& Main = *Service.Executor->GetMainContext();
    // Make copied Step into the tree, so the running node is taken from the top frame; the local
    // Step is never executed.
    const FOstraAILogicNode* Node = Main.GetTopFrame()->GetNode();
    const auto* Data = Main.GetNodeInstanceData<FOstraAILogicNode_Task_BlueprintBased_InstanceData>(*Node);
    ASSERT_NE(Data, nullptr);
    auto* Object = Cast<ULTBlueprintCountingTask>(Data->BlueprintInstance);
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->Ticks, 2);
    EXPECT_EQ(Object->Begins, 1);
    EXPECT_EQ(Object->Links.Stub, Stub);
    EXPECT_EQ(Object->Links.Node, Node);
    EXPECT_EQ(Object->GetExecutionContextHandle().ExecutionContextName, FOstraAILogicTree_ProcessingInstance::MainCoroutineName());
    EXPECT_EQ(Object->GetNodeHandle().Id, Node->Id.Id);
    // The service counts one use of the object while the frame lives. The entry is gone once the
    // task has finished, as checked below.
    EXPECT_EQ(Service.TempTrackedObjects.at(Object), 1);
    EXPECT_EQ(Node->GetDebugLabel(&Main), "Count to 2");
    EXPECT_EQ(Data->Status, EStatus::Running);
    // Begin already ran during the start, so this is the object's first tick of two. The second
    // one finishes the task and begins Held within the same tick.
    Tick();
    EXPECT_FALSE(Begun("Held"));
    Tick();
    EXPECT_TRUE(Begun("Held"));
    EXPECT_EQ(Object->Ends, 1);
    EXPECT_TRUE(Object->bFinishing);
    EXPECT_FALSE(Service.TempTrackedObjects.contains(Object));
    EXPECT_EQ(FOstraAILogicNode_Task_BlueprintBased().GetLabel(), "BP: None");
}

TEST_F(LogicTreeBlueprintNodeTest, ABlueprintNodeWithoutItsClassReportsAndMakesNoObject)
{
    FOstraAILogicNode_Filter_BlueprintBased Filter;
    // A task class in a filter's reference counts as no class at all: the report says that none
    // was selected. The 3 in its text is the node's id, after Root 0, Idle 1 and Walk 2.
    Filter.BlueprintReference.LinkedContainer = ULTBlueprintCountingTask::StaticClass();
    Filter.bNot = true;
    Filter.Children = {Task("Inside")};
    StartStep(FInstancedStruct::Make(Filter));
    EXPECT_THAT(Reports(), testing::Contains("FOstraAILogicNode_Filter_BlueprintBased::OnInitializeInstanceData: [OstraAILogicNode_Filter_BlueprintBased: 3] "
                                             "Blueprint Task class was not selected"));
    EXPECT_TRUE(Begun("Inside")) << "without an object the filter answers bNot";
    // The label is the class name without its leading U.
    EXPECT_EQ(Filter.BlueprintReference.GetLabel(), "LTBlueprintCountingTask");
    EXPECT_EQ(FOstraAIBlueprintReference().GetLabel(), "None");
}

struct FChanceCase
{
    float Chance;
    bool bNot;
    // Equals (Chance > 0.5) != bNot: 0.8 passes, 0.8 with bNot does not, and 0.2 does not.
    bool bPasses;
};

// A filter's stored "Chance " moves to the class's "Chance" on upgrade; the object's answer, inverted by bNot, gates
// the children.
TEST_F(LogicTreeBlueprintNodeTest, ABlueprintFilterGatesItsChildrenByItsObjectsAnswer)
{
    for (const FChanceCase& Case : {FChanceCase{0.8f, false, true}, FChanceCase{0.8f, true, false}, FChanceCase{0.2f, false, false}})
    {
        // The log is shared by the cases; an entry left from the first one would make
        // Begun("Inside") true for the later ones.
        LTLog().clear();
        FOstraAILogicNode_Filter_BlueprintBased Filter;
        Filter.BlueprintReference.LinkedContainer = ULTBlueprintChanceFilter::StaticClass();
        // The trailing space is part of the stored name and is what RenameParameters has to move.
        // The value must survive the move.
        Filter.BlueprintReference.Parameters.AddProperty(FName("Chance "), EPropertyBagPropertyType::Float);
        Filter.BlueprintReference.Parameters.SetValueFloat(FName("Chance "), Case.Chance);
        Filter.bNot = Case.bNot;
        Filter.Children = {Task("Inside")};
        EXPECT_TRUE(Filter.RenameParameters());
        EXPECT_EQ(Filter.BlueprintReference.Parameters.FindPropertyDescByName(FName("Chance ")), nullptr);
        EXPECT_FLOAT_EQ(Filter.BlueprintReference.Parameters.GetValueFloat(FName("Chance")).GetValue(), Case.Chance);
        EXPECT_FALSE(Filter.RenameParameters()) << "nothing left to move";
        StartStep(FInstancedStruct::Make(Filter));
        EXPECT_EQ(Begun("Inside"), Case.bPasses) << Case.Chance << " " << Case.bNot;
        // Ends this case's registration before the next round starts a new tree.
        AI()->UnregisterStub(Stub, false);
    }
}

// Tree walks ask tasks that have not started whether they lead into an alias: the class answers, and no missing frame
// is reported.
TEST_F(LogicTreeBlueprintNodeTest, ABlueprintTaskNotYetStartedAnswersTheAliasQuestionByItsClass)
{
    FOstraAIService_LogicTree& Service = StartStep(Task("First", EStatus::Running));
    FOstraAILogicTree_ExecutionContext& Main = *Service.Executor->GetMainContext();
    // Later is never put into the running tree, so Main has no frame for it although Main itself
    // is live.
    FOstraAILogicNode_Task_BlueprintBased Later;
    Later.BlueprintReference.LinkedContainer = ULTBlueprintAliasTask::StaticClass();
    EXPECT_TRUE(Later.CanEnterAliasedBranch(&Main));
    // This class does not override the question, so the base class's answer, false, comes back.
    Later.BlueprintReference.LinkedContainer = ULTBlueprintCountingTask::StaticClass();
    EXPECT_FALSE(Later.CanEnterAliasedBranch(&Main));
    EXPECT_FALSE(Later.CanEnterAliasedBranch(nullptr));
    EXPECT_THAT(Reports(), testing::Not(testing::Contains(testing::HasSubstr("Couldn't find execution stack frame"))));
}
} // namespace
