/*
 * Checks how a subtree step of the logic tree reaches the alias it names, and how MAIN's virtual
 * root picks the phase to run. The first test works on bare nodes. The other two use the
 * LogicTreeTest fixture, where a test fills the Service fields by hand before Main reads them: the
 * alias list with its name index, or the current phase.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTreeTestNodes.h"

#include <gmock/gmock.h>

namespace
{
using testing::ElementsAre;

TEST(LogicTreeSubtree, AnOldSubtreeMovesItsAliasIntoTheReferenceUnlessTheReferenceNamesOne)
{
    FOstraAILogicNode_Subtree Old;
    Old.Alias = "Patrol";
    Old.FixUpForVersion(0);
    EXPECT_EQ(Old.NodeReference.LinkedAlias, FName("Patrol"));
    EXPECT_TRUE(Old.Alias.IsNone());
    EXPECT_EQ(Old.GetLabel(), "Subtree: Patrol");

    // A reference that already names an alias wins, and the old Alias is then left in place
    // instead of being cleared.
    FOstraAILogicNode_Subtree Linked;
    Linked.Alias = "Old";
    Linked.NodeReference.LinkedAlias = "New";
    Linked.FixUpForVersion(0);
    EXPECT_EQ(Linked.NodeReference.LinkedAlias, FName("New"));
    EXPECT_EQ(Linked.Alias, FName("Old"));

    FOstraAILogicNode_Subtree Newer;
    Newer.Alias = "Kept";
    // Data of version 1 is not moved, so Alias keeps its name and the label, which takes its name
    // from the reference, shows none.
    Newer.FixUpForVersion(1);
    EXPECT_TRUE(Newer.NodeReference.LinkedAlias.IsNone());
    EXPECT_EQ(Newer.GetLabel(), "Subtree");
}

TEST_F(LogicTreeTest, ASubtreeRunsTheChildrenOfItsAlias)
{
    FOstraAILogicNode_Alias Alias;
    Alias.Name = "Patrol";
    Alias.Children = {LTNode("Walk", EOstraAILogicTree_TaskRunStatus::Succeeded), LTNode("Look", EOstraAILogicTree_TaskRunStatus::Succeeded)};
    FInstancedStruct& AliasEntry = Keep(FInstancedStruct::Make(Alias));
    // Aliases gets a pointer into the kept struct, not a copy, so the entry has to outlive the
    // run. AliasIndex below maps the name to the position in this list, here 0.
    Service.Aliases = {AliasEntry.GetPtr<FOstraAILogicNode>()};
    Service.AliasIndex = {{FName("Patrol"), 0}};

    FOstraAILogicNode_Subtree Subtree;
    Subtree.NodeReference.LinkedAlias = "Patrol";
    FInstancedStruct& Root = Keep(FInstancedStruct::Make(Subtree));
    StartMain(Root);
    EXPECT_THAT(LTLog(), ElementsAre("begin Walk", "end Walk", "begin Look", "end Look"));
    EXPECT_EQ(Main->GetTopFrame()->Status, EOstraAILogicTree_TaskRunStatus::Succeeded);
}

TEST_F(LogicTreeTest, MainsVirtualRootStartsTheCurrentPhaseAtItsOwnIndex)
{
    FOstraAILogicNode_Phase Idle;
    Idle.Name = "Idle";
    FOstraAILogicNode_Phase Combat;
    Combat.Name = "Combat";
    FInstancedStruct& Tree = Keep(LTNode("Tree", std::nullopt, {FInstancedStruct::Make(Idle), FInstancedStruct::Make(Combat)}));
    LTLinkParents(Tree.GetMutable<FOstraAILogicNode>());
    const FOstraAILogicNode* Second = Tree.Get<FOstraAILogicNode>().GetChild(1, nullptr);
    const FOstraAILogicNode_Virtual_ExecutionContext& Root = static_cast<const FOstraAILogicNode_Virtual_ExecutionContext&>(*Main->RootNode);

    Service.CurrentPhaseNode = static_cast<const FOstraAILogicNode_Phase*>(Second);
    const auto Step = Root.GetNextChild(*Main);
    EXPECT_EQ(Step.Index, 1);
    EXPECT_EQ(Step.LastSubNodeIndex, 1);
    EXPECT_EQ(Step.Node, Second);

    // No phase: the empty step, and nothing is pushed.
    Service.CurrentPhaseNode = nullptr;
    EXPECT_EQ(Root.GetNextChild(*Main).Node, nullptr);
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStep(0, Main->RootNode));
    // The one frame is the root's own; without a phase it stays Running instead of ending.
    EXPECT_EQ(Main->GetNumFrames(), 1u);
    EXPECT_EQ(Main->GetTopFrame()->Status, EOstraAILogicTree_TaskRunStatus::Running);
}
} // namespace
