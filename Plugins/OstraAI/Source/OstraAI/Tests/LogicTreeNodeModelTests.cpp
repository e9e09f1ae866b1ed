/*
 * Tests the node model of the logic tree and the execution stack that runs it: how children are
 * grouped into steps, which hooks a node type is recorded as overriding, where instance data is
 * kept, and when frames, handles and data entries are made, reused and released. Most tests build
 * a small tree, hand it to Keep so that the nodes' addresses hold, push it on MAIN and then
 * inspect the frames, the shared log and the module's reports. Several run one situation along a
 * shortcut and along the general path and demand the same answer.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Loop.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTreeTestNodes.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>

// A node type with its own structure and no hooks of its own, and one derived from it that filters but reports its
// parent's structure.
struct FLTPlainNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTPlainNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
};

// The false answer turns a push into Failed, which shows from outside that the filter was really
// asked.
struct FLTFailingFilterNode : FLTPlainNode
{
    QS_DERIVED_STRUCT(FLTFailingFilterNode, FLTPlainNode)
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return false; }
};

// An instant task without data: it notes the frame it begins on and whether the frame noted before it still resolves.
struct FLTInstantNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTInstantNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Without a data type the node leaves nothing on its frame to release.
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        // The earlier handle is resolved before this begin adds its own; the other way round,
        // back() would be the current frame, which does resolve.
        auto& Seen = SeenFrames();
        // The empty check comes first, since back() on an empty vector is undefined; the first
        // begin thus notes false.
        PreviousResolved().push_back(!Seen.empty() && Context.ResolveFrame(Seen.back()) != nullptr);
        Seen.push_back(Context.GetTopFrameHandle());
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    // Shared by all nodes of the type, because the hook is const and trees hold copies of nodes.
    // The records outlive a run, so a test must clear them before it starts.
    static std::vector<FOstraAILogicTree_FrameHandle>& SeenFrames()
    {
        static std::vector<FOstraAILogicTree_FrameHandle> Frames;
        return Frames;
    }
    static std::vector<bool>& PreviousResolved()
    {
        static std::vector<bool> Resolved;
        return Resolved;
    }
};

// Instant tasks without data, logging their begin and, for the end-hook kind, their end.
struct FLTLoggedInstantNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTLoggedInstantNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    FString GetLabel() const override { return Label; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("begin " + Label);
        return Answer;
    }
    FString Label;
    // The status OnBeginExecute returns, so a test can make an instant child fail.
    EOstraAILogicTree_TaskRunStatus Answer = EOstraAILogicTree_TaskRunStatus::Succeeded;
};

// Differs from its base by overriding OnEndExecute, so the step table has something to ask at its
// pop; the base still supplies the returned status.
struct FLTLoggedEndNode : FLTLoggedInstantNode
{
    QS_DERIVED_STRUCT(FLTLoggedEndNode, FLTLoggedInstantNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("end " + Label);
        return FLTLoggedInstantNode::OnEndExecute(Context);
    }
};

QS_IMPLEMENT_STRUCT(FLTPlainNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTFailingFilterNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTInstantNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTLoggedInstantNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTLoggedEndNode, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using EScope = EOstraAILogicTree_InstanceDataScope;
using testing::ElementsAre;

FNativeGameplayTag TagBehaviorState(QS_PLUGIN_NAME, "OstraAITests", "Test.LTColor.BehaviorState.Idle", "");
FNativeGameplayTag TagBehavior(QS_PLUGIN_NAME, "OstraAITests", "Test.LTColor.Behavior.Idle", "");
FNativeGameplayTag TagGroupMove(QS_PLUGIN_NAME, "OstraAITests", "Test.LTColor.MOVE.Group", "");
FNativeGameplayTag TagPlain(QS_PLUGIN_NAME, "OstraAITests", "Test.LTColor.Plain", "");

// Puts a logical operator on a node, which joins it to the sibling before it. In A, B(or), C(and),
// D the operators sit on B and C, so A to C form one step and D, having none, starts the next.
FInstancedStruct Chained(FInstancedStruct Node, bool bOr)
{
    FOstraAILogicNode& Target = Node.GetMutable<FOstraAILogicNode>();
    if (bOr)
        Target.Decorators.push_back(FInstancedStruct::Make(FOstraAILogicNodeDecorator_Or{}));
    else
        Target.Decorators.push_back(FInstancedStruct::Make(FOstraAILogicNodeDecorator_And{}));
    return Node;
}

// --- steps and chains ---

TEST_F(LogicTreeTest, AChainOfLogicalOperatorsIsOneStepWhoseLastMemberHoldsTheChildren)
{
    // Child indices are A 0, B 1, C 2 and D 3; C alone has children, as the last member of its
    // step.
    FInstancedStruct& Parent = Keep(LTNode("P", EStatus::Running,
                                           {LTNode("A", EStatus::Succeeded), Chained(LTNode("B", EStatus::Succeeded), true),
                                            Chained(LTNode("C", std::nullopt, {LTNode("C1", EStatus::Succeeded)}), false), LTNode("D", EStatus::Succeeded)}));
    StartMain(Parent);
    const FLTTestNode& P = Parent.Get<FLTTestNode>();

    const auto First = P.GetNextChild(*Main);
    // The step starts at A and its last member is C, so Index is 0 and LastSubNodeIndex 2. Node is
    // the first member; SubNodes lists the ones after it.
    EXPECT_EQ(First.Index, 0);
    EXPECT_EQ(First.LastSubNodeIndex, 2);
    EXPECT_EQ(First.Node, P.GetChild(0, Main.get()));
    EXPECT_THAT(First.SubNodes, ElementsAre(P.GetChild(1, Main.get()), P.GetChild(2, Main.get())));
    EXPECT_TRUE(First.IsUsable());

    auto* Data = Main->GetNodeInstanceData<FOstraAILogicNode_InstanceData>(P);
    ASSERT_NE(Data, nullptr);
    // The test moves the cursor by hand, as the child loop would. The search goes on after
    // LastSubNodeIndex, so 2 leads to child 3, not to B at 1.
    Data->CurrentChildIndex = First.Index;
    Data->LastSubNodeIndex = First.LastSubNodeIndex;
    const auto Second = P.GetNextChild(*Main);
    EXPECT_EQ(Second.Index, 3);
    EXPECT_TRUE(Second.SubNodes.empty());
    // 3 is the last child, so nothing follows and the step returned is the end marker.
    Data->CurrentChildIndex = Data->LastSubNodeIndex = 3;
    EXPECT_TRUE(P.GetNextChild(*Main).IsEnd());
    // Reset to before the first: child 0 again.
    Data->CurrentChildIndex = Data->LastSubNodeIndex = FOstraAILogicNode_InstanceData::BeforeFirst;
    EXPECT_EQ(P.GetNextChild(*Main).Index, 0);
}

TEST_F(LogicTreeTest, MalformedStepsAreReportedAndEndTheParent)
{
    // The reports on malformed chains print the parent's Guid after the first member's label, so
    // it is fixed here to make the text predictable.
    const FGuid ParentGuid{1, 2, 3, 4};
    struct FCase
    {
        const char* Name;
        std::vector<FInstancedStruct> Children;
        bool bNoData;
        FString Report;
    };
    // Filled by push_back and not const, because the loop below moves each case's children into
    // its parent.
    std::vector<FCase> Cases;
    Cases.push_back({"TwoMembersWithChildren",
                     {LTNode("A", std::nullopt, {LTNode("A1")}), Chained(LTNode("B"), true), Chained(LTNode("C", std::nullopt, {LTNode("C1")}), false)},
                     false,
                     "A {" + ParentGuid.ToString() + "} Invalid complex node structure. Children should be only in last sub-node."});
    Cases.push_back({"NoMemberWithChildren",
                     {LTNode("A"), Chained(LTNode("B"), true)},
                     false,
                     "A {" + ParentGuid.ToString() + "} Complex node should have at least one child node."});
    Cases.push_back({"ParentWithoutData", {LTNode("A")}, true, "P Node with children must have instance data deriving from base instance data."});
    for (FCase& Case : Cases)
    {
        // Reports gather in the module, so they are cleared for ElementsAre to see this case's
        // report alone.
        Module()->ClearReports();
        FInstancedStruct& Parent = Keep(LTNode("P", EStatus::Running, std::move(Case.Children)));
        Parent.GetMutable<FLTTestNode>().Id.Guid = ParentGuid;
        // Without data the parent has no place for its child cursor, which the third case expects
        // to be reported.
        Parent.GetMutable<FLTTestNode>().bNoData = Case.bNoData;
        Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Parent.GetPtr<FOstraAILogicNode>()));
        // A malformed step comes back as the end, so a parent stops there instead of running half
        // a chain.
        EXPECT_TRUE(Parent.Get<FLTTestNode>().GetNextChild(*Main).IsEnd()) << Case.Name;
        EXPECT_THAT(Reports(), ElementsAre(Case.Report)) << Case.Name;
    }
}

// --- step tables and recorded hooks ---

TEST(LogicTreeNodeModel, EachNodeTypeRecordsTheProtocolHooksItOverrides)
{
    using FNode = FOstraAILogicNode;
    // The bits in Overridden must all be set and those in Kept all clear; a hook in neither mask
    // is left unchecked.
    struct FCase
    {
        const UScriptStruct* Struct;
        uint16 Overridden;
        uint16 Kept;
    };
    const FCase Cases[] = {
        {FOstraAILogicNode_Loop::StaticStruct(), FNode::HookNextChildIndex | FNode::HookCanContinue, FNode::HookNextChild | FNode::HookEndExecute},
        {FOstraAILogicNode_Phase::StaticStruct(), FNode::HookNextChild, FNode::HookFilter},
        {FLTTestNode::StaticStruct(), FNode::HookEndExecute | FNode::HookPreExecuteChild | FNode::HookFilter | FNode::HookDeinitializeData,
         FNode::HookNextChild | FNode::HookNextChildIndex | FNode::HookChildExecuted | FNode::HookTriggerRegistrar},
        // A derived type that reports its parent's structure adds its hooks to the parent's record.
        {FLTPlainNode::StaticStruct(), FNode::HookFilter, FNode::HookEndExecute},
        // Never recorded: every hook is called.
        {FLTTestData::StaticStruct(), FNode::AllHooks, 0},
    };
    for (const FCase& Case : Cases)
    {
        const uint16 Hooks = FNode::GetOverriddenHooks(Case.Struct);
        // Comparing the masked value with the mask demands every bit of it; a plain non-zero test
        // would pass with one of two hooks missing.
        EXPECT_EQ(Hooks & Case.Overridden, Case.Overridden) << Case.Struct->GetName();
        EXPECT_EQ(Hooks & Case.Kept, 0) << Case.Struct->GetName();
    }
    // Unprepared, a node calls every hook.
    EXPECT_TRUE(FLTPlainNode().OverridesHook(FNode::HookEndExecute));
}

TEST_F(LogicTreeTest, APreparedNodeOfATypeReportingItsParentsStructureStillFilters)
{
    FInstancedStruct& Node = Keep(FInstancedStruct::Make(FLTFailingFilterNode{}));
    // Prepares the node, so the push consults the recorded hooks. The record is looked up under
    // FLTPlainNode's structure; were the derived filter missing there, PassesFilter would be
    // skipped and the push would not fail.
    LTLinkParents(Node.GetMutable<FOstraAILogicNode>());
    EXPECT_EQ(Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Node.GetPtr<FOstraAILogicNode>())), EStatus::Failed);
}

struct FRunRecord
{
    std::vector<std::string> Log;
    std::vector<FString> Reports;
    bool operator==(const FRunRecord&) const = default;
};

// The same trees, run unprepared (every answer asked of the node) and prepared (answered by the facts, the hooks and
// the step tables): the runs are alike tick by tick.
TEST_F(LogicTreeTest, APreparedTreeRunsAsTheUnpreparedOne)
{
    struct FCase
    {
        const char* Name;
        // A function rather than a finished tree: the unprepared and the prepared run need a new
        // one each, as preparing changes the nodes.
        std::function<FInstancedStruct()> Make;
        // The run reports (alike in both) and may end at once.
        bool bReports = false;
    };
    // A leaf that begins as Running with its own RunningTicks, so children end on different ticks
    // and a shift by one tick shows in the log.
    const auto Running = [](const std::string& Label, int32 Ticks) {
        FInstancedStruct Node = LTNode(Label, EStatus::Running);
        Node.GetMutable<FLTTestNode>().RunningTicks = Ticks;
        return Node;
    };
    const FCase Cases[] = {
        {"Chain",
         [&] {
             return LTNode("P", std::nullopt,
                           {LTNode("A", EStatus::Succeeded), Chained(LTNode("B", EStatus::Succeeded), true),
                            Chained(LTNode("C", std::nullopt, {Running("C1", 1)}), false), Running("D", 2)});
         }},
        {"DisabledAndNested",
         [&] {
             // Disabled B sits between two usable children, so both ways of walking must step over
             // it.
             FInstancedStruct Disabled = LTNode("B", EStatus::Succeeded);
             Disabled.GetMutable<FLTTestNode>().bEnabled = false;
             return LTNode("P", std::nullopt,
                           {LTNode("A", EStatus::Failed), std::move(Disabled), LTNode("Q", std::nullopt, {Running("Q1", 1), LTNode("Q2", EStatus::Succeeded)}),
                            Running("D", 1)});
         }},
        {"MalformedChain",
         [&] {
             // A is a step of its own; B, C and D form the next, with children on both B and D.
             // The run thus starts well and meets the malformed step midway.
             return LTNode("P", std::nullopt,
                           {LTNode("A", EStatus::Succeeded), LTNode("B", std::nullopt, {LTNode("B1")}), Chained(LTNode("C"), true),
                            Chained(LTNode("D", std::nullopt, {LTNode("D1")}), false)});
         }},
        {"Loop",
         [&] {
             // Three rounds over the same two children, so the cursor must go back to the start
             // with and without a step table.
             FOstraAILogicNode_Loop Loop;
             Loop.LoopMode = EOstraAILogicNode_Loop_Mode::Count;
             Loop.LoopCount = 3;
             Loop.Children = {LTNode("A", EStatus::Succeeded), Running("B", 1)};
             return FInstancedStruct::Make(Loop);
         }},
        // The parent's child-loop data lives on a behaviour frame that is not there: no child runs, and it says so.
        {"MissingLoopData",
         [&] {
             FInstancedStruct Parent = LTNode("P", std::nullopt, {LTNode("A", EStatus::Succeeded), Running("B", 1)});
             Parent.GetMutable<FLTTestNode>().Scope = EScope::Behavior;
             return Parent;
         },
         true},
    };
    for (const FCase& Case : Cases)
    {
        FRunRecord Runs[2];
        // The flag doubles as the index below: run 0 is unprepared, run 1 prepared.
        for (const bool bPrepared : {false, true})
        {
            LTLog().clear();
            Module()->ClearReports();
            StartMain(Keep(Case.Make()), bPrepared);
            for (int32 Tick = 0; Tick < 8; ++Tick)
            {
                // A mark before each tick pins every logged event to its tick, so equal logs mean
                // equal timing as well as equal order.
                LTLog().push_back("--");
                Main->Tick(0.1f);
            }
            // Stopped before the log is copied, so what the stop itself logs is compared too.
            Main->Stop();
            Runs[bPrepared] = {LTLog(), Reports()};
        }
        EXPECT_EQ(Runs[0].Log, Runs[1].Log) << Case.Name;
        EXPECT_EQ(Runs[0].Reports, Runs[1].Reports) << Case.Name;
        if (Case.bReports)
        {
            EXPECT_FALSE(Runs[1].Reports.empty()) << Case.Name;
        }
        else
        {
            // The eight tick marks are there in any case; more than 8 lines proves that some node
            // logged something, so two empty runs cannot pass as equal.
            EXPECT_GT(Runs[1].Log.size(), 8u) << Case.Name;
        }
    }
}

TEST_F(LogicTreeTest, AStepTableServesOnlyTheNodeAndChildrenItWasMadeFor)
{
    FInstancedStruct& Original = Keep(LTNode("P", std::nullopt, {LTNode("A", EStatus::Succeeded), LTNode("B", EStatus::Running)}));
    // B must still be running after the one tick below, so it gets two.
    LTChild(Original, 1).RunningTicks = 2;
    StartMain(Original);
    const FOstraAILogicNode& P = Original.Get<FOstraAILogicNode>();
    ASSERT_TRUE(P.HasStepTable());
    // The running child's frame runs its own copy of the table's step, which preparing the tree again leaves whole.
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    const FOstraAILogicComplexNode* Running = Main->GetTopFrame()->ComplexNode;
    // The frame must own its step: RecordWalkFacts below makes the table anew, and a frame
    // pointing into it could be left with a dangling or changed step.
    EXPECT_NE(Running, &P.ChildSteps[1]);
    EXPECT_EQ(Running->Node, P.ChildSteps[1].Node);
    EXPECT_EQ(Running->Index, 1);
    // Prepares the tree again while B is on the stack; Running must still be readable afterwards
    // and name the same child.
    Original.GetMutable<FOstraAILogicNode>().RecordWalkFacts();
    ASSERT_TRUE(P.HasStepTable());
    EXPECT_EQ(Running->Node, Original.Get<FOstraAILogicNode>().Children[1].GetPtr<FOstraAILogicNode>());
    Main->Tick(0.1f);
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetTopFrame()->GetNode(), P.ChildSteps[1].Node);
    Main->Stop();

    // A copy runs its own children, not those its original's table names.
    FInstancedStruct& Copy = Keep(FInstancedStruct(Original));
    // The copy has children at new addresses, while a copied table would still point at
    // Original's. It must not count as a table of this node.
    EXPECT_FALSE(Copy.Get<FOstraAILogicNode>().HasStepTable());
    StartMain(Copy, false);
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetTopFrame()->GetNode(), Copy.Get<FOstraAILogicNode>().Children[1].GetPtr<FOstraAILogicNode>());
    Main->Stop();

    // A child added after the preparation runs too.
    FInstancedStruct& Grown = Keep(LTNode("G", std::nullopt, {LTNode("A", EStatus::Succeeded)}));
    // The table is made for one child. The push_back after it makes two and may also move A in
    // memory, so the old table must be dropped for a walk over the real children.
    LTLinkParents(Grown.GetMutable<FOstraAILogicNode>());
    Grown.GetMutable<FOstraAILogicNode>().Children.push_back(LTNode("E", EStatus::Running));
    LTLog().clear();
    // The false leaves the tree as it is: preparing it here would make a new table and hide a
    // stale one.
    StartMain(Grown, false);
    EXPECT_THAT(LTLog(), ElementsAre("begin G", "begin A", "end A", "begin E"));
}

TEST(LogicTreeNodeModel, ANodeWithoutChildrenHasNoNextSibling)
{
    FLTTestNode Leaf;
    // The answers below show 0xFFFE as the position before the first child and 0xFFFF as the
    // answer for no sibling. Without children even the first position has no next.
    EXPECT_EQ(Leaf.GetNextSiblingIndex(0xFFFE, 0xFFFE, nullptr), 0xFFFF);
    FLTTestNode Parent;
    Parent.Children = {LTNode("A"), LTNode("B")};
    EXPECT_EQ(Parent.GetNextSiblingIndex(0xFFFE, 0xFFFE, nullptr), 0);
    EXPECT_EQ(Parent.GetNextSiblingIndex(0, 0, nullptr), 1);
    EXPECT_EQ(Parent.GetNextSiblingIndex(1, 1, nullptr), 0xFFFF);
    // The current index 0 would lead to 1, but the last sub-node index decides, and 0xFFFF has
    // nothing after it.
    EXPECT_EQ(Parent.GetNextSiblingIndex(0, 0xFFFF, nullptr), 0xFFFF);
}

// --- handles, colours, labels ---

TEST(LogicTreeNodeModel, HandlesAreEqualByIdOrByANonZeroGuid)
{
    const FGuid Guid{0, 0, 0, 7};
    // Equal ids are enough, whatever the Guids. Equality does not carry over: {5, none} equals {5,
    // G} and {5, G} equals {6, G}, yet {5, none} and {6, G} differ in id and share no Guid.
    EXPECT_EQ((FOstraAINodeHandle{5, FGuid()}), (FOstraAINodeHandle{5, Guid}));
    EXPECT_EQ((FOstraAINodeHandle{5, Guid}), (FOstraAINodeHandle{6, Guid}));
    // Two zero Guids are no match; otherwise all handles without a Guid would be equal.
    EXPECT_FALSE((FOstraAINodeHandle{5, FGuid()}) == (FOstraAINodeHandle{6, FGuid()}));
    // Whether a handle refers to a node depends on its id: a Guid does not make up for InvalidId,
    // and 0 is an ordinary id.
    EXPECT_FALSE((FOstraAINodeHandle{FOstraAINodeHandle::InvalidId, Guid}).RefersToNode());
    EXPECT_TRUE((FOstraAINodeHandle{0, FGuid()}).RefersToNode());
}

TEST(LogicTreeNodeModel, ColoursFollowTheirTagsAndTextFollowsLuminance)
{
    FOstraAILogicNode Base;
    EXPECT_EQ(Base.GetBackgroundColor(), (FColor{0, 255, 255, 255}));
    // 0.7152 x 255 + 0.0722 x 255 = 200.8: black text.
    EXPECT_EQ(Base.GetTextColor(), (FColor{0, 0, 0, 255}));
    EXPECT_EQ(Base.GetLabel(), "Unimplemented!");
    // 0.2126 x 16 + 0.7152 x 160 + 0.0722 x 32 = 120.1: white text, so the switch to black lies
    // somewhere between this and the 200.8 above.
    EXPECT_EQ(OstraAILogicTree::TextColorFor(FColor{0x10, 0xA0, 0x20, 255}), (FColor{255, 255, 255, 255}));

    // "BehaviorState" begins with "Behavior", so the longer name has to be told apart from the
    // shorter for these two lines to give different colours.
    EXPECT_EQ(OstraAILogicTree::GetDebugColorForTag(TagBehaviorState.GetTag()), (FColor{0xF0, 0xF0, 0x40, 255}));
    EXPECT_EQ(OstraAILogicTree::GetDebugColorForTag(TagBehavior.GetTag()), (FColor{0x10, 0xA0, 0x20, 255}));
    // ".Group" is tried before ".Move", case ignored.
    EXPECT_EQ(OstraAILogicTree::GetDebugColorForTag(TagGroupMove.GetTag()), (FColor{0x34, 0x6A, 0xB4, 255}));
    // A tag that matches no known part gets white.
    EXPECT_EQ(OstraAILogicTree::GetDebugColorForTag(TagPlain.GetTag()), (FColor{255, 255, 255, 255}));

    FOstraAILogicNode_Behavior Behavior;
    Behavior.Name = "Patrol";
    EXPECT_EQ(Behavior.GetBackgroundColor(), (FColor{0xF0, 0xF0, 0x40, 255}));
    EXPECT_EQ(Behavior.GetLabel(), "Patrol");
    // The default mark is added when the label is asked for; Name itself stays "Patrol".
    Behavior.bDefault = true;
    EXPECT_EQ(Behavior.GetLabel(), "Patrol [Default]");
    FOstraAILogicNode_Phase Phase;
    Phase.Name = "Idle";
    Phase.bDefault = true;
    EXPECT_EQ(Phase.GetBackgroundColor(), (FColor{0x04, 0x22, 0x04, 255}));
    EXPECT_EQ(Phase.GetLabel(), "Idle [Default]");
    EXPECT_EQ(FOstraAILogicNode_Virtual_ExecutionContext().GetDebugLabel(nullptr), "(V)Coroutine");
    EXPECT_EQ(FOstraAILogicNode_Virtual_LTService().GetLabel(), "(V)LTService");
}

TEST(LogicTreeNodeModel, FindNodeByGuidSearchesChildrenAndAZeroGuidFindsNothing)
{
    FLTTestNode Root;
    Root.Children = {LTNode("A", std::nullopt, {LTNode("A1")})};
    // The Guid sits two levels below Root, so a search of the direct children alone would miss it.
    LTChild(Root.Children[0], 0).Id.Guid = FGuid{9, 9, 9, 9};
    const FOstraAILogicNode* Found = Root.FindNodeByGuid(FGuid{9, 9, 9, 9});
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(Found->GetLabel(), "A1");
    // Nodes without a Guid hold zero, so a plain comparison would answer with the first such node.
    EXPECT_EQ(Root.FindNodeByGuid(FGuid()), nullptr);
}

// --- instance data and frame search ---

TEST_F(LogicTreeTest, BehaviourScopedDataLivesOnMainsBehaviourFrameAndItsDecoratorsDataGoesWithTheNode)
{
    FOstraAILogicNode_Behavior Behavior;
    Behavior.Children = {LTNode("Hold", EStatus::Running)};
    FInstancedStruct& BehaviorEntry = Keep(FInstancedStruct::Make(Behavior));
    // Points into the kept entry and is set before the start, so the service already names this
    // behaviour when its frame is pushed.
    Service.CurrentBehaviorNode = BehaviorEntry.GetPtr<FOstraAILogicNode_Behavior>();
    StartMain(BehaviorEntry);
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    // Frame 0 is the bottom one, the behaviour's own; Hold runs above it and keeps it on the
    // stack.
    const auto BehaviorFrame = Main->GetFrame(0);

    FInstancedStruct& Scoped = Keep(LTNode("Scoped", EStatus::Running));
    Scoped.GetMutable<FLTTestNode>().Scope = EScope::Behavior;
    Scoped.GetMutable<FLTTestNode>().Decorators.push_back(FInstancedStruct::Make(FLTTestDecorator{}));
    const FLTTestNode& Node = Scoped.Get<FLTTestNode>();
    const auto* Decorator = Node.Decorators[0].GetPtr<FOstraAILogicNodeDecorator>();
    // Scoped runs on a second coroutine while the behaviour's frame belongs to MAIN, so its data
    // has to cross from one context to the other.
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Behavior, BehaviorEntry.GetPtr<FOstraAILogicNode>());
    Side->Start(FOstraAILogicComplexNode::MakeStarted(&Node));
    ASSERT_EQ(Side->GetNumFrames(), 2u);
    // The data is looked for on MAIN's frame although Side ran the node: the scope picks the
    // frame, not the coroutine.
    ASSERT_NE(BehaviorFrame->InstanceData.Find(&Node), nullptr);
    EXPECT_NE(BehaviorFrame->DecoratorInstanceData.Find(Decorator), nullptr);
    // Each entry names the coroutine it was made for: MAIN's own on MAIN's frame, the side coroutine's there too.
    const FOstraAILogicTree_InstanceDataEntry* MainOwn = BehaviorFrame->InstanceData.Find(BehaviorEntry.GetPtr<FOstraAILogicNode>());
    ASSERT_NE(MainOwn, nullptr);
    EXPECT_EQ(MainOwn->GetOwnerContext(*Main), Main.get());
    EXPECT_EQ(BehaviorFrame->InstanceData.Find(&Node)->GetOwnerContext(*Main), Side.get());
    EXPECT_EQ(BehaviorFrame->DecoratorInstanceData.Find(Decorator)->GetOwnerContext(*Main), Side.get());

    // The pop ends the node but not the behaviour. The node's entry stays valid for a later push,
    // while the decorator's entry is removed at once.
    Side->PopExecutionStackFrame();
    const FOstraAILogicTree_InstanceDataEntry* Kept = BehaviorFrame->InstanceData.Find(&Node);
    ASSERT_NE(Kept, nullptr);
    EXPECT_TRUE(Kept->Data.IsValid());
    EXPECT_EQ(BehaviorFrame->DecoratorInstanceData.Find(Decorator), nullptr);

    Main->Stop();
    // When the behaviour's own frame goes, the node's entry is emptied, not removed, so Find still
    // gives an entry, without data.
    EXPECT_FALSE(BehaviorFrame->InstanceData.Find(&Node)->Data.IsValid());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeTest, AParentScopedNodePushedTwiceKeepsOneDataObjectOnItsParentsFrame)
{
    FInstancedStruct& Parent = Keep(LTNode("P", EStatus::Running, {LTNode("C", EStatus::Succeeded)}));
    // Sends C's data to the frame of P instead of C's own.
    LTChild(Parent, 0).Scope = EScope::ParentScope;
    StartMain(Parent);
    const FOstraAILogicNode* Child = Parent.Get<FLTTestNode>().GetChild(0, Main.get());
    // C succeeds at once, so P's frame is back on top after the start.
    const auto ParentFrame = Main->GetTopFrame();

    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Child));
    // Only the address is noted; finding the same one after the second push shows that the data
    // was taken up again and not made anew beside it.
    const void* First = ParentFrame->InstanceData.Find(Child)->Data.GetMemory();
    Main->PopExecutionStackFrame();
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Child));
    EXPECT_EQ(ParentFrame->InstanceData.Find(Child)->Data.GetMemory(), First);
    Main->PopExecutionStackFrame();
    // C's pop leaves the entry, as its lifetime is that of P's frame.
    ASSERT_NE(ParentFrame->InstanceData.Find(Child), nullptr);

    // The parent's pop releases its own entry (removed) before what its child left (emptied).
    Main->PopExecutionStackFrame();
    EXPECT_EQ(ParentFrame->InstanceData.Find(Parent.GetPtr<FOstraAILogicNode>()), nullptr);
    EXPECT_FALSE(ParentFrame->InstanceData.Find(Child)->Data.IsValid());
}

TEST_F(LogicTreeTest, AQueryInstanceKeepsEveryNodesDataInItsQueryStorage)
{
    // An instance of the test's own, since the mode decides where data goes and the fixture's
    // instance serves as an executor.
    FOstraAILogicTree_ProcessingInstance Query;
    Query.Mode = EOstraAILogicTree_Processing_Mode::Query;
    auto Context = Query.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, &Owner);
    FInstancedStruct& Node = Keep(LTNode("Q", EStatus::Running));
    // No phase frame exists here. In query mode the scope is not followed, so the data is still
    // made, in the query storage.
    Node.GetMutable<FLTTestNode>().Scope = EScope::Phase;
    Context->Start(FOstraAILogicComplexNode::MakeStarted(Node.GetPtr<FOstraAILogicNode>()));
    ASSERT_NE(Context->QueryStorage, nullptr);
    EXPECT_NE(Context->QueryStorage->InstanceData.Find(Node.GetPtr<FOstraAILogicNode>()), nullptr);
    EXPECT_TRUE(Context->GetTopFrame()->InstanceData.IsEmpty());
    // The fixture knows nothing of this local instance, so the test tears it down itself.
    Query.Teardown();
}

// The running node's data is read straight from its frame; every other case, and every change that moves or removes
// that entry, must still get the answer of the search.
// The child loop gives a finished plain child's frame back at once: the next sibling begins in the same slot, and the
// handle of the earlier child names no frame there.
TEST_F(LogicTreeTest, APlainChildsFrameServesItsNextSiblingAndItsHandleNamesNoFrameThen)
{
    // The records are static and would still hold what an earlier run of the node type left.
    FLTInstantNode::SeenFrames().clear();
    FLTInstantNode::PreviousResolved().clear();
    // R stays running at the end, which leaves two frames to inspect after the three instant
    // children are gone.
    StartMain(Keep(LTNode("P", std::nullopt,
                          {FInstancedStruct::Make(FLTInstantNode{}), FInstancedStruct::Make(FLTInstantNode{}), FInstancedStruct::Make(FLTInstantNode{}),
                           LTNode("R", EStatus::Running)})));
    const auto& Seen = FLTInstantNode::SeenFrames();
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_EQ(Seen[1].Slot, Seen[0].Slot);
    EXPECT_EQ(Seen[2].Slot, Seen[0].Slot);
    // The slot is the same, so the serial is what tells one use of it from the next.
    EXPECT_NE(Seen[1].Serial, Seen[0].Serial);
    // The first is false because nothing was noted before it; the other two because the earlier
    // child's frame was already given back when its sibling began.
    EXPECT_THAT(FLTInstantNode::PreviousResolved(), ElementsAre(false, false, false));
    // The running child took the slot after them; the parent's frame below is untouched.
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetTopFrame()->Slot, Seen[0].Slot);
    EXPECT_EQ(Main->GetFrame(0)->LastChildStatus, EStatus::Succeeded);
    // The slot is now in use by R, and the third child's handle must not resolve to R's frame.
    EXPECT_EQ(Main->ResolveFrame(Seen[2]), nullptr);
    EXPECT_EQ(LTLog(), (std::vector<std::string>{"begin P", "begin R"}));
    EXPECT_TRUE(Reports().empty());
}

// The child loop pops a finished child without asking it only when its step table found nothing to ask: a child with
// an end of its own, or with decorators, is still asked at its pop, in the order of the general pop, and each child's
// status reaches the parent.
TEST_F(LogicTreeTest, AFinishedChildIsPoppedWithoutAskingOnlyWhenNothingAsksToBeTold)
{
    const auto Instant = [](const char* Label, EStatus Answer = EStatus::Succeeded) {
        FLTLoggedInstantNode Node;
        Node.Label = Label;
        Node.Answer = Answer;
        return FInstancedStruct::Make(Node);
    };
    // E has an end hook, D a decorator; A and F have neither, so theirs are the pops that may go
    // without asking.
    FLTLoggedEndNode WithEnd;
    WithEnd.Label = "E";
    FInstancedStruct Decorated = Instant("D");
    Decorated.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(FLTHookDecorator{})};
    FInstancedStruct& Root = Keep(LTNode("P", std::nullopt, {Instant("A"), FInstancedStruct::Make(WithEnd), Decorated, Instant("F", EStatus::Failed), LTNode("R", EStatus::Running)}));
    Root.GetMutable<FLTTestNode>().bNoData = false;
    StartMain(Root);
    // A and F show a begin and no more. E's end and D's post-end must come before the next child
    // begins, which proves that they were asked at their own pop.
    EXPECT_EQ(LTLog(), (std::vector<std::string>{"begin P", "begin A", "begin E", "end E", "pre-process D", "pre-begin D", "begin D", "post-end D", "begin F",
                                                "begin R"}));
    // One status per child, as the parent saw it before that child: Unset before A, then the
    // results of A, E, D and F. F's Failed reaches the parent and R still begins after it.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Succeeded, EStatus::Succeeded, EStatus::Succeeded, EStatus::Failed));
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetTopFrame()->GetNode()->GetLabel(), "R");
    EXPECT_TRUE(Reports().empty());
}

// An entry names the coroutine of its context's name: once another coroutine took the name, a context still running
// makes entries for that one, whatever it found for itself before.
TEST_F(LogicTreeTest, ANewEntryNamesTheCoroutineNowHoldingItsContextsName)
{
    FInstancedStruct& Leaf = Keep(LTNode("Leaf", EStatus::Running));
    LTLinkParents(Leaf.GetMutable<FOstraAILogicNode>(), true);
    const FOstraAILogicNode* Node = Leaf.GetPtr<FOstraAILogicNode>();
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Service, &Owner);
    Side->Start(FOstraAILogicComplexNode::MakeStarted(Node));
    ASSERT_GT(Side->GetNumFrames(), 0u);
    const FOstraAILogicTree_InstanceDataEntry* First = Side->GetTopFrame()->InstanceData.Find(Node);
    ASSERT_NE(First, nullptr);
    // So far the name "Side" leads to the coroutine that made the entry.
    EXPECT_EQ(First->GetOwnerContext(*Side), Side.get());

    // The name goes to a new coroutine in the same storage slot.
    auto Successor = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Service, &Owner);
    // Both objects are alive, since the test holds a shared pointer to each; only the name has
    // moved on.
    ASSERT_NE(Successor, Side);
    // Pushing the same node again makes a new entry on Side's new top frame. An owner remembered
    // from the first push would now be the wrong one.
    Side->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Node));
    const FOstraAILogicTree_InstanceDataEntry* Later = Side->GetTopFrame()->InstanceData.Find(Node);
    ASSERT_NE(Later, nullptr);
    // The flag would say that the owner is the context whose frame stores the entry. Here the
    // frame is Side's and the owner is Successor, so it must be false.
    EXPECT_FALSE(Later->bOwnedByStorageContext);
    EXPECT_EQ(Later->GetOwnerContext(*Side), Successor.get());
    Side->Stop();
}

TEST_F(LogicTreeTest, TheRunningNodesDataIsTheEntryTheSearchWouldFind)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("Kid", EStatus::Running)}));
    // Puts two entries on the root's frame, its own and Kid's, which the steps below rely on.
    LTChild(Root, 0).Scope = EScope::ParentScope;
    StartMain(Root);
    const FOstraAILogicNode& RootNode = Root.Get<FOstraAILogicNode>();
    const FOstraAILogicNode* Kid = RootNode.GetChild(0, Main.get());
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    const auto RootFrame = Main->GetFrame(0);
    // The child keeps its data on the root's frame: not the top frame's own, so searched for.
    EXPECT_EQ(Main->GetNodeInstanceData(*Kid), &RootFrame->InstanceData.Find(Kid)->Data);
    Main->PopExecutionStackFrame();
    ASSERT_EQ(Main->GetTopFrame(), RootFrame);
    // Addresses are compared, not values: the shortcut must give the very entry on the frame, not
    // an equal copy.
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), &RootFrame->InstanceData.Find(&RootNode)->Data);

    // One node on two frames answers from the top one, then from the lower one once that is back on top.
    const FOstraAILogicNode& Leaf = Keep(LTNode("Leaf", EStatus::Running)).Get<FOstraAILogicNode>();
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(&Leaf));
    const auto Lower = Main->GetTopFrame();
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(&Leaf));
    const auto Upper = Main->GetTopFrame();
    ASSERT_EQ(Main->GetNumFrames(), 3u);
    ASSERT_NE(Upper->InstanceData.Find(&Leaf), nullptr);
    EXPECT_EQ(Main->GetNodeInstanceData(Leaf), &Upper->InstanceData.Find(&Leaf)->Data);
    Main->PopExecutionStackFrame();
    // After the upper frame is gone the shortcut must follow to the lower one; a remembered
    // pointer would still lead to the popped frame's data.
    EXPECT_EQ(Main->GetNodeInstanceData(Leaf), &Lower->InstanceData.Find(&Leaf)->Data);
    Main->PopExecutionStackFrame();

    // Its entry removed, the node has no data, though another node's entry is now first on the frame; made again,
    // it is found where it was added.
    Main->DeinitializeNodeInstanceData(RootNode, RootFrame->InstanceData.Find(&RootNode), true);
    ASSERT_EQ(RootFrame->InstanceData.Find(&RootNode), nullptr);
    ASSERT_NE(RootFrame->InstanceData.Find(Kid), nullptr);
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), nullptr);
    // The new entry is added behind Kid's, so the root's own data is no longer first on its own
    // frame.
    Main->EnsureNodeInstanceData(RootNode);
    ASSERT_NE(RootFrame->InstanceData.Find(&RootNode), nullptr);
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), &RootFrame->InstanceData.Find(&RootNode)->Data);

    // An instance that turns to queries keeps every node's data in its query storage from then on.
    Instance.Mode = EOstraAILogicTree_Processing_Mode::Query;
    // The entry on the root's frame still exists, but in query mode the search looks in the query
    // storage, which has none for this node yet.
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), nullptr);
    Main->EnsureNodeInstanceData(RootNode);
    ASSERT_NE(Main->QueryStorage, nullptr);
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), &Main->QueryStorage->InstanceData.Find(&RootNode)->Data);
    Instance.Mode = EOstraAILogicTree_Processing_Mode::Executor;
    // Back in executor mode the frame's entry answers again, untouched by the one made for
    // queries.
    EXPECT_EQ(Main->GetNodeInstanceData(RootNode), &RootFrame->InstanceData.Find(&RootNode)->Data);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeTest, APopReleasesTheFramesOwnDataOnceThenWhatOthersLeftOnIt)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("Kid", EStatus::Running)}));
    // Lets the log show each release and its order, next to the node's end.
    Root.GetMutable<FLTTestNode>().bLogRelease = true;
    LTChild(Root, 0).Scope = EScope::ParentScope;
    LTChild(Root, 0).bLogRelease = true;
    const FOstraAILogicNode& RootNode = Root.Get<FOstraAILogicNode>();
    const FOstraAILogicNode* Kid = &LTChild(Root, 0);

    // The first round has the root's entry in first place, the second has it behind Kid's; the
    // release order must be the same in both.
    for (const bool bOwnEntryMadeAgain : {false, true})
    {
        SCOPED_TRACE(bOwnEntryMadeAgain ? "the root's entry made again behind the child's" : "the root's entry first");
        StartMain(Root);
        ASSERT_EQ(Main->GetNumFrames(), 2u);
        const auto RootFrame = Main->GetFrame(0);
        // Takes Kid off the stack. Its entry stays on the root's frame, as its scope is the
        // parent's.
        Main->PopExecutionStackFrame();
        if (bOwnEntryMadeAgain)
        {
            // Removing the root's entry and making it again reverses the order on the frame, as
            // the check of At(0) confirms.
            Main->DeinitializeNodeInstanceData(RootNode, RootFrame->InstanceData.Find(&RootNode), true);
            Main->EnsureNodeInstanceData(RootNode);
            ASSERT_EQ(RootFrame->InstanceData.At(0).first, Kid);
        }
        // Drops the lines of the start and of Kid's pop, so the log holds the root's pop alone.
        LTLog().clear();
        Main->PopExecutionStackFrame();
        // The node ends first, while its data is still there. Its own data follows, then Kid's,
        // with one release for each.
        EXPECT_EQ(LTLog(), (std::vector<std::string>{"end Root", "release Root", "release Kid"}));
        EXPECT_EQ(RootFrame->InstanceData.Find(&RootNode), nullptr);
        ASSERT_NE(RootFrame->InstanceData.Find(Kid), nullptr);
        // The frame's own entry is removed, while one left by another node stays and is merely
        // emptied.
        EXPECT_FALSE(RootFrame->InstanceData.Find(Kid)->Data.IsValid());
    }
    EXPECT_TRUE(Reports().empty());
}

// A node without hooks or decorators whose frame holds only its own data: its pop recycles that data as a default
// value, hands its (final) status to the frame below, and still stops a coroutine bound to the node.
TEST_F(LogicTreeTest, AHooklessNodesPopRecyclesItsOwnDataAndStillStopsItsBoundCoroutines)
{
    StartMain(Keep(LTNode("Bottom", EStatus::Running)));
    FInstancedStruct& Plain = Keep(FInstancedStruct::Make(FLTPlainNode{}));
    LTLinkParents(Plain.GetMutable<FOstraAILogicNode>(), true);
    const FOstraAILogicNode* Node = Plain.GetPtr<FOstraAILogicNode>();
    // The type is noted when the node is prepared, so this must follow LTLinkParents; the spare
    // data is compared with it below.
    const UScriptStruct* DataType = Node->GetRecordedInstanceDataType();
    ASSERT_NE(DataType, nullptr);

    for (const bool bBound : {false, true})
    {
        SCOPED_TRACE(bBound ? "a coroutine bound to the node" : "nothing bound");
        ASSERT_EQ(Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Node)), EStatus::Succeeded);
        FOstraAILogicTree_ExecutionFrame* Frame = Main->GetTopFrame();
        ASSERT_NE(Frame->InstanceData.Find(Node), nullptr);
        // 5 differs from the default, so data put among the spares without a reset would show up
        // below.
        Main->GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*Node)->CurrentChildIndex = 5;
        std::shared_ptr<FOstraAILogicTree_ExecutionContext> Side;
        if (bBound)
        {
            // Scoped to Node, so Node's pop has to stop it. SideLeaf keeps it running until then,
            // and the status check makes sure that the pop is what ends it.
            Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Scope, Node);
            Side->Start(FOstraAILogicComplexNode::MakeStarted(&Keep(LTNode("SideLeaf", EStatus::Running)).Get<FOstraAILogicNode>()));
            ASSERT_EQ(Side->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Running);
        }
        const size_t Spares = Main->SpareNodeData.Num();
        // Passes a status other than the one the push returned, to show that the final one reaches
        // the frame below.
        Main->PopExecutionStackFrame(EStatus::Failed);
        ASSERT_EQ(Main->GetNumFrames(), 1u);
        EXPECT_EQ(Main->GetTopFrame()->LastChildStatus, EStatus::Failed);
        // Frame is read after its pop: the slot's storage remains, and its data has been moved out
        // to the spares.
        EXPECT_TRUE(Frame->InstanceData.IsEmpty());
        // One spare more, unless the list was already at MaxSpareNodeData; then the count stays
        // there.
        ASSERT_EQ(Main->SpareNodeData.Num(), std::min(Spares + 1, FOstraAILogicTree_ExecutionContext::MaxSpareNodeData));
        ASSERT_EQ(Main->SpareNodeData.Last().GetScriptStruct(), DataType);
        // The spare must equal a newly made value, since the next node to take it expects default
        // data.
        EXPECT_EQ(static_cast<const FOstraAILogicNode_InstanceData*>(Main->SpareNodeData.Last().GetMemory())->CurrentChildIndex,
                  FOstraAILogicNode_InstanceData{}.CurrentChildIndex);
        if (Side)
        {
            EXPECT_EQ(Side->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Stopped);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeTest, FrameSearchFindsTheImmediateParentAndLooksAtTheHintFirst)
{
    FInstancedStruct& Bottom = Keep(LTNode("Bottom", EStatus::Running));
    FInstancedStruct& Again = Keep(LTNode("Again", EStatus::Running));
    FOstraAILogicNodeDecorator_Scope Scope;
    Scope.Name = "Fight";
    // Names the bottom frame "Fight", for the search by scope further down.
    Bottom.GetMutable<FLTTestNode>().Decorators.push_back(FInstancedStruct::Make(Scope));
    StartMain(Bottom);
    const FOstraAILogicNode* AgainNode = Again.GetPtr<FOstraAILogicNode>();
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(AgainNode));
    // The same node twice on purpose: frames 1 and 2 differ only in position, so finding the node
    // is not enough to tell them apart.
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(AgainNode));
    ASSERT_EQ(Main->GetNumFrames(), 3u);
    // Three frames are more than the stack keeps inline, so the searches below also run on heap
    // storage.
    EXPECT_TRUE(Main->UsesHeapForFrames());

    FOstraAILogicTree_FrameQuery Parent;
    Parent.StartAfter = Main->GetTopFrameHandle();
    Parent.bImmediateParent = true;
    // Starting after the top frame, the immediate parent is frame 1, though it runs the same node.
    EXPECT_EQ(Main->FindExecutionFrame(Parent), Main->GetFrame(1)->GetHandle());
    FOstraAILogicTree_FrameQuery ByScope;
    ByScope.ScopeName = FName("Fight");
    EXPECT_EQ(Main->FindExecutionFrame(ByScope), Main->GetFrame(0)->GetHandle());
    FOstraAILogicTree_FrameQuery Nothing;
    // A query without any condition finds nothing, rather than the first frame it meets.
    EXPECT_FALSE(Main->FindExecutionFrame(Nothing));

    // The same node on two frames: the hint's own frame is the one answered; without a hint the top-most.
    EXPECT_EQ(Main->GetDataStorageExecutionFramePtr(*AgainNode, Main->GetFrame(1)), Main->GetFrame(1));
    EXPECT_EQ(Main->GetDataStorageExecutionFramePtr(*AgainNode, nullptr), Main->GetFrame(2));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeTest, AHandleOfAPoppedFrameNamesNoFrameEvenOnceItsSlotIsPushedAgain)
{
    FInstancedStruct& Bottom = Keep(LTNode("Bottom", EStatus::Running));
    const FOstraAILogicNode& Leaf = Keep(LTNode("Leaf", EStatus::Running)).Get<FOstraAILogicNode>();
    StartMain(Bottom);
    const FOstraAILogicTree_FrameHandle BottomHandle = Main->GetTopFrameHandle();
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(&Leaf));
    const FOstraAILogicTree_ExecutionFrame* First = Main->GetTopFrame();
    const FOstraAILogicTree_FrameHandle Stale = Main->GetTopFrameHandle();
    ASSERT_EQ(Main->ResolveFrame(Stale), First);
    Main->PopExecutionStackFrame();
    EXPECT_EQ(Main->ResolveFrame(Stale), nullptr);

    // The next push takes the popped frame's slot: the old handle still names nothing, the new one the new frame.
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(&Leaf));
    // The new frame has the address of the old one, so comparing pointers could not tell them
    // apart; the handle has to.
    ASSERT_EQ(Main->GetTopFrame(), First);
    EXPECT_NE(Main->GetTopFrameHandle(), Stale);
    EXPECT_EQ(Main->ResolveFrame(Stale), nullptr);
    EXPECT_EQ(Main->ResolveFrame(Main->GetTopFrameHandle()), First);
    FOstraAILogicTree_FrameQuery Below;
    Below.StartAfter = Stale;
    Below.bImmediateParent = true;
    // A search that starts at a stale handle finds nothing. Resolving it by slot alone would give
    // Bottom, as if the old frame were still there.
    EXPECT_FALSE(Main->FindExecutionFrame(Below));
    Below.StartAfter = Main->GetTopFrameHandle();
    EXPECT_EQ(Main->FindExecutionFrame(Below), BottomHandle);

    // Another context's frame in the same slot is not this one's, nor is no handle at all.
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Service, &Owner);
    Side->Start(FOstraAILogicComplexNode::MakeStarted(&Leaf));
    ASSERT_GT(Side->GetNumFrames(), 0u);
    // A slot number means something only within its own context, so the handle must carry more
    // than the slot.
    EXPECT_EQ(Main->ResolveFrame(Side->GetFrame(0)->GetHandle()), nullptr);
    EXPECT_EQ(Main->ResolveFrame({}), nullptr);
    Main->Stop();
    // Stopping pops the bottom frame too, which ends its handle although no later push has used
    // the slot.
    EXPECT_EQ(Main->ResolveFrame(BottomHandle), nullptr);
    EXPECT_TRUE(Reports().empty());
}

TEST(LogicTreeFrame, KeepsFourNodeAndEightDecoratorEntriesWithoutTheHeap)
{
    FOstraAILogicTree_ExecutionFrame Frame;
    FLTTestNode Nodes[5];
    FLTTestDecorator Decorators[9];
    // The map is keyed by the nodes' addresses, so bare nodes that were never pushed are enough.
    for (int32 I = 0; I < 4; ++I)
        Frame.InstanceData.Add(&Nodes[I]);
    for (int32 I = 0; I < 8; ++I)
        Frame.DecoratorInstanceData.Add(&Decorators[I]);
    EXPECT_FALSE(Frame.InstanceData.UsesHeap());
    EXPECT_FALSE(Frame.DecoratorInstanceData.UsesHeap());
    // The fifth node entry and the ninth decorator entry are the first that no longer fit inline.
    Frame.InstanceData.Add(&Nodes[4]);
    Frame.DecoratorInstanceData.Add(&Decorators[8]);
    EXPECT_TRUE(Frame.InstanceData.UsesHeap());
    EXPECT_TRUE(Frame.DecoratorInstanceData.UsesHeap());
    // Removing keeps the others' order.
    Frame.InstanceData.Remove(&Nodes[1]);
    // With node 1 gone, node 2 moves from place 2 to place 1. Filling the gap with the last entry
    // would put node 4 there.
    EXPECT_EQ(Frame.InstanceData.At(1).first, &Nodes[2]);
    EXPECT_EQ(Frame.InstanceData.Num(), 4u);
}

TEST(LogicTreeFrame, TheInlineArrayHoldsEachElementExactlyAsLongAsItIsIn)
{
    // Shared values count their holders: a value the array still holds after it left, or lost while in, shows here.
    const auto A = std::make_shared<int>(1), B = std::make_shared<int>(2), C = std::make_shared<int>(3);
    // Room for two, so adding C moves A and B to the heap.
    TOstraAIInlineArray<std::shared_ptr<int>, 2> Array;
    Array.Add(A);
    Array.Add(B);
    Array.Add(C);
    EXPECT_TRUE(Array.UsesHeap());
    // B and C shift down by one. The place freed at the end must let go of its pointer, or a count
    // would stay too high.
    Array.RemoveAt(0);
    ASSERT_EQ(Array.Num(), 2u);
    EXPECT_EQ(Array[0], B);
    EXPECT_EQ(Array[1], C);
    // Only the local A is left as holder.
    EXPECT_EQ(A.use_count(), 1);
    {
        TOstraAIInlineArray<std::shared_ptr<int>, 2> Copy = Array;
        // The local B, Array and Copy make 3: copying shares the values and leaves Array its own.
        EXPECT_EQ(B.use_count(), 3);
        TOstraAIInlineArray<std::shared_ptr<int>, 2> Moved = std::move(Copy);
        // A move leaves its source empty, so the count is still 3, now with Moved in the place of
        // Copy.
        EXPECT_TRUE(Copy.IsEmpty());
        EXPECT_EQ(B.use_count(), 3);
        Moved.Pop();
        // Pop drops C from Moved at once; the local C and Array remain.
        EXPECT_EQ(C.use_count(), 2);
    }
    // Leaving the block destroyed Moved and with it one holder of B.
    EXPECT_EQ(B.use_count(), 2);
    Array.Empty();
    EXPECT_EQ(B.use_count(), 1);
    EXPECT_EQ(C.use_count(), 1);
    // Empty also gives the heap storage back, so the array is inline again.
    EXPECT_FALSE(Array.UsesHeap());
}

TEST(LogicTreeFrame, ALargeInstanceDataMapFindsEveryEntryThroughRemovalsAndAdditions)
{
    // Past a handful of entries (the query storage) the map finds through an index; a removal moves the entries after it.
    FOstraAILogicTree_ExecutionFrame Frame;
    // The addresses serve as keys. Nodes 32 to 39 are not added at all, so Check also covers
    // lookups of keys the map has not seen.
    FLTTestNode Nodes[40];
    // The expected content in insertion order, changed in step with the map.
    std::vector<const FOstraAILogicNode*> Held;
    // Compares map and list both ways: held nodes must be found and the rest must not. A failed
    // ASSERT leaves this lambda, not the test, so the later steps still run.
    auto Check = [&](const char* Step) {
        for (const FLTTestNode& Node : Nodes)
        {
            const bool bHeld = std::find(Held.begin(), Held.end(), &Node) != Held.end();
            const FOstraAILogicTree_InstanceDataEntry* Entry = Frame.InstanceData.Find(&Node);
            ASSERT_EQ(Entry != nullptr, bHeld) << Step << " node " << (&Node - Nodes);
            if (Entry)
            {
                // A lookup through a stale index could land on a neighbour. The entry's own Node
                // shows which one it really is.
                EXPECT_EQ(Entry->Node, &Node) << Step;
            }
        }
        ASSERT_EQ(Frame.InstanceData.Num(), Held.size()) << Step;
        for (size_t I = 0; I < Held.size(); ++I)
            EXPECT_EQ(Frame.InstanceData.At(I).first, Held[I]) << Step << " order";
    };
    auto Add = [&](int32 I) {
        // Written by hand, as Check reads Node to identify the entry.
        Frame.InstanceData.Add(&Nodes[I]).Node = &Nodes[I];
        Held.push_back(&Nodes[I]);
    };
    for (int32 I = 0; I < 30; ++I)
        Add(I);
    Check("added");
    // The first, a middle and the last entry, then one near the front. After 0 is gone, 17 stands
    // at place 16, so an index not renewed by a removal would miss it. 26 entries remain.
    for (int32 I : {0, 17, 29, 5})
    {
        Frame.InstanceData.Remove(&Nodes[I]);
        std::erase(Held, &Nodes[I]);
    }
    Check("removed");
    // 30 and 31 are new; 17 returns and must stand at the end, not at its old place. That makes 29
    // entries.
    for (int32 I : {30, 31, 17})
        Add(I);
    Check("added again");
}
} // namespace
