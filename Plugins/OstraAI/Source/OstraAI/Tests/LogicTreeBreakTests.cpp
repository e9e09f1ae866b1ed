/*
 * Checks how break nodes unwind a coroutine's frame stack, and how the related await and
 * stop-coroutine nodes treat other coroutines. Most tests build a tree, keep it alive with Keep,
 * start it in Main or in a side coroutine, and then read the log, the statuses the root saw and
 * the frames left. The last tree tests run a whole service, because phases and behaviours take
 * part there. Label texts are checked without running anything.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Break.h"
#include "LogicTree/Nodes/OstraAILogicNode_Loop.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTreeServiceFixture.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"

#include <gmock/gmock.h>

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace LTServiceFixture;

// Without a name the node keeps None, which a Scope break takes as "this scope" and an Inject
// break as invalid.
FInstancedStruct Break(EOstraAILogicNode_Break_Scope Scope, FName Name = FName())
{
    FOstraAILogicNode_Break Node;
    Node.Scope = Scope;
    Node.Name = Name;
    return FInstancedStruct::Make(Node);
}

// Wraps children in a node of type T that otherwise keeps its defaults.
template <typename T>
FInstancedStruct Parent(std::vector<FInstancedStruct> Children)
{
    T Node;
    Node.Children = std::move(Children);
    return FInstancedStruct::Make(Node);
}

TEST_F(LogicTreeTest, ADefaultBreakPopsTheNearestSequenceAndLeavesTheLoopAbove)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                         {Parent<FOstraAILogicNode_Loop>({Parent<FOstraAILogicNode_Sequence>({Break(EOstraAILogicNode_Break_Scope::Default),
                                                                                                              LTNode("After", EStatus::Succeeded)})})}));
    StartMain(Root);
    EXPECT_THAT(LTLog(), ElementsAre("begin Root")) << "the sequence's next child never ran";
    // Root and the loop are left; the frames of the sequence and the break are gone. The check
    // comes before any tick, so the loop has not started its child again.
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_TRUE(Main->GetTopFrame()->GetNode()->IsA<FOstraAILogicNode_Loop>());
}

TEST_F(LogicTreeTest, ABreakWithoutItsTargetFailsAndChangesNothing)
{
    // Nothing above the breaks is a sequence or loop, no scope is called "Nowhere", and the inject
    // break has no name. The last child is a different node, which answers Failed instead of
    // Stopped.
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                         {Break(EOstraAILogicNode_Break_Scope::Default), Break(EOstraAILogicNode_Break_Scope::Scope, FName("Nowhere")),
                                          Break(EOstraAILogicNode_Break_Scope::Inject), Parent<FOstraAILogicNode_StopPerformedAttack>({})}));
    StartMain(Root);
    // Each break failed in place (a break's own end answers Stopped), and the root went on with its next child.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Stopped, EStatus::Stopped, EStatus::Stopped, EStatus::Failed));
    // Only the root's own frame is left, so no failed break unwound anything above itself.
    EXPECT_EQ(Main->GetNumFrames(), 1u);
}

TEST_F(LogicTreeTest, ANamedScopeBreakUnwindsToTheFrameOfThatScope)
{
    FOstraAILogicNodeDecorator_Scope Other;
    Other.Name = "Inner";
    FOstraAILogicNodeDecorator_Scope Fight;
    Fight.Name = "Fight";
    FInstancedStruct Outer = LTNode("Outer", std::nullopt, {LTNode("Mid", std::nullopt, {Break(EOstraAILogicNode_Break_Scope::Scope, FName("Fight"))})});
    // Fight sits on Outer and Inner on Mid, so the break has to pass a scope with another name
    // before it meets its target.
    Outer.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Fight)};
    Outer.GetMutable<FOstraAILogicNode>().Children[0].GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Other)};
    // Outer is copied into the root's children here, so its decorators must be set before this
    // line.
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {Outer, LTNode("Next", EStatus::Running)}));
    StartMain(Root);
    // Frames end from the inside out. Outer, the frame that carries the scope, ends too, and the
    // root goes on with Next after seeing one Stopped.
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "begin Outer", "begin Mid", "end Mid", "end Outer", "begin Next"));
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Stopped));
}

TEST_F(LogicTreeTest, ABehaviorBreakOutsideMainIsRefused)
{
    FInstancedStruct& Work = Keep(LTNode("Work", std::nullopt, {Break(EOstraAILogicNode_Break_Scope::Behavior)}));
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    // The node is the same as in a normal run; only the coroutine differs. The refusal names that
    // coroutine by id and name.
    Side->Start(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("[FOstraAILogicNode_Break::OnBeginExecute] [Id = " + std::to_string(Side->Id) +
                                                 ", Name = Side] Cannot use Break Behavior on other than '" +
                                                 FOstraAILogicTree_ProcessingInstance::MainCoroutineName().ToString() +
                                                 "' coroutine. Use Break Coroutine instead.")));
}

TEST_F(LogicTreeTest, ACoroutineBreakStopsItsCoroutineAndStopCoroutineStopsOneByName)
{
    FInstancedStruct& Work = Keep(LTNode("Work", std::nullopt, {LTNode("Held", EStatus::Running), Break(EOstraAILogicNode_Break_Scope::Coroutine)}));
    // One running tick keeps Held busy at first, so the coroutine is really under way; the two
    // ticks below let Held end and the break run.
    LTChild(Work, 0).RunningTicks = 1;
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    Side->Start(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));
    Side->Tick(0.1f);
    Side->Tick(0.1f);
    EXPECT_EQ(Side->RunStatus, ERunStatus::Stopped);

    FOstraAILogicNode_StopCoroutine Stop;
    Stop.Name = "Other";
    EXPECT_EQ(Stop.GetLabel(), "Stop Coroutine: Other");
    FInstancedStruct& Held = Keep(LTNode("Held2", EStatus::Running));
    auto Other = Instance.CreateCoroutine("Other", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    Other->Start(FOstraAILogicComplexNode::MakeStarted(Held.GetPtr<FOstraAILogicNode>()));
    // Called directly, without a frame of its own. The node finds the coroutine by name through
    // Main's context and answers Stopped whether or not there is one.
    EXPECT_EQ(Stop.OnBeginExecute(*Main), EStatus::Stopped);
    EXPECT_EQ(Other->RunStatus, ERunStatus::Stopped);
    Stop.Name = "Nobody";
    EXPECT_EQ(Stop.OnBeginExecute(*Main), EStatus::Stopped) << "silent for a missing coroutine";
}

TEST_F(LogicTreeTest, AnAwaitWaitsForItsNamedCoroutinesAndSucceedsAtOnceWithoutChildren)
{
    FOstraAILogicNode_Await Await;
    // No coroutine is ever created as "NeverStarted"; the name must not block the wait.
    Await.CoroutineNames = {FName("Side"), FName("NeverStarted")};
    EXPECT_EQ(Await.GetLabel(), "Await: (Owned, Side, NeverStarted)");
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Await)}));
    StartMain(Root);
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Succeeded)) << "no children: done on begin";
    // Frees Main of the first tree so that it can be started again with the second one below.
    Main->Stop();

    FInstancedStruct& Held = Keep(LTNode("Held", EStatus::Running));
    Held.GetMutable<FLTTestNode>().RunningTicks = 1;
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    Side->Start(FOstraAILogicComplexNode::MakeStarted(Held.GetPtr<FOstraAILogicNode>()));
    // Children run at once; the wait counts once the await's own frame is on top again.
    Await.Children = {LTNode("Slow", EStatus::Running)};
    // Make copies Await as it is now, with its child; the copy in the first tree had none.
    FInstancedStruct& Waiting = Keep(LTNode("Root2", std::nullopt, {FInstancedStruct::Make(Await)}));
    StartMain(Waiting);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->GetTopFrame()->GetNode()->GetLabel(), Await.GetLabel()) << "Side still runs";
    // Side has one running tick, so two ticks finish it. The next tick of Main then finds nothing
    // left to wait for, and the await and its root complete.
    Side->Tick(0.1f);
    Side->Tick(0.1f);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
}

TEST_F(LogicTreeServiceTest, AnUnnamedScopeBreakUnderABehaviourIsRefusedAtTheBehaviourFrame)
{
    // An unnamed scope break would take the nearest frame it can, which here is the behaviour's
    // own. It is refused, and Walk stays the current behaviour.
    Start({LTNode("Root", std::nullopt, {Phase("Idle", true, {Behavior("Walk", true, {Break(EOstraAILogicNode_Break_Scope::Scope), Task("Held", EStatus::Running)})})})});
    EXPECT_THAT(Reports(), testing::Contains(HasSubstr("Cannot use Break Scope to break Phase or Behavior! (Scope Name: None)")));
    EXPECT_EQ(Board()->CurrentBehaviorName, FName("Walk"));
}

TEST_F(LogicTreeServiceTest, ABehaviorBreakInMainStartsTheBehaviourAgain)
{
    // The break sits inside a sequence, so it has to unwind past that frame to reach the
    // behaviour. Never stands behind it and must not begin.
    Start({LTNode("Root", std::nullopt,
                  {Phase("Idle", true, {Behavior("Walk", true, {Task("A"), Parent<FOstraAILogicNode_Sequence>({Task("B"), Break(EOstraAILogicNode_Break_Scope::Behavior)}), Task("Never")})})})});
    const std::vector<std::string> Log = LTLog();
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "begin Never"), 0);
    // A lower bound, because every new run of the behaviour comes to the same break again.
    EXPECT_GE(std::count(Log.begin(), Log.end(), "begin A"), 2) << "started again from its first child";
    EXPECT_THAT(Reports(), testing::Not(testing::Contains(HasSubstr("never happen"))));
}

TEST(LogicTreeBreakTexts, BreakLabelsNameWhatTheyBreak)
{
    using EScope = EOstraAILogicNode_Break_Scope;
    // A null name stands for None. The value 9 lies outside the scopes listed here and must fall
    // back to the plain "Break".
    const std::vector<std::tuple<EScope, const char*, std::string>> Cases = {
        {EScope::Default, nullptr, "Break"},
        {EScope::Scope, nullptr, "Break: This Scope"},
        {EScope::Scope, "Fight", "Break: Fight Scope"},
        {EScope::Behavior, nullptr, "Break: This Behavior"},
        {EScope::Coroutine, nullptr, "Break: This Coroutine"},
        {EScope::Inject, nullptr, "Break: Invalid Inject"},
        {EScope::Inject, "Dodge", "Break: Dodge Inject"},
        {EScope(9), nullptr, "Break"}};
    for (const auto& [Scope, Name, Label] : Cases)
    {
        FOstraAILogicNode_Break Node;
        Node.Scope = Scope;
        Node.Name = Name ? FName(Name) : FName();
        EXPECT_EQ(Node.GetLabel(), Label);
    }
    // Without coroutine names the label drops the whole bracketed list, "Owned" included.
    EXPECT_EQ(FOstraAILogicNode_Await{}.GetLabel(), "Await");
    EXPECT_EQ(FOstraAILogicNode_StopCoroutine{}.GetLabel(), "Stop Coroutine");
}
} // namespace
