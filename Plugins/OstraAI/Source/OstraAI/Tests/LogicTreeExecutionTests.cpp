/*
 * Drives the logic tree's execution contexts through hand-built trees and checks the order of
 * calls, the frame stack and the run status they leave. The tests build nodes with LTNode, hold
 * them through Keep, start them with StartMain and compare what the nodes wrote to the shared
 * LTLog, which is cleared wherever earlier steps should not count. The leaf types defined first
 * misbehave on purpose: they push, pop, stop or tick the context from inside their own begin or
 * tick. The tests that follow cover the child loop, ticking, suspension, coroutines, reporting,
 * behaviour changes, decorators and filters.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Experimental_IgnoreSuspension.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTreeTestNodes.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIConsoleVariables.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <utility>

// A leaf whose tick takes its own frame off the stack and pushes Next in its place before it answers.
struct FLTReplacingNode : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTReplacingNode, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // The pop has to come first, because it takes whatever frame is on top; after the push that
    // would be Next's frame. The Succeeded answer therefore comes from a node whose frame no
    // longer exists, and the context must not write it to the frame that is on top by then.
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        Context.PopExecutionStackFrame();
        Context.PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Next));
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    // A plain pointer that keeps nothing alive, so the node must outlive the frame that runs it.
    const FOstraAILogicNode* Next = nullptr;
};

QS_IMPLEMENT_STRUCT(FLTReplacingNode, "OstraAITests")

// A leaf whose tick pushes Inner's step and pops it again before it answers, and records the data it reads then. With
// bTickAgain its first tick then ticks the context again, inside its own tick, which pushes nothing.
struct FLTInnerTickNode : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTInnerTickNode, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("tick " + Label);
        // OnTick is const, but this leaf keeps its counters and records on the node itself, so it
        // writes through a cast. They belong to the node and carry over from tick to tick.
        auto* Self = const_cast<FLTInnerTickNode*>(this);
        // The nested Context.Tick reaches this same node again, since its frame is back on top.
        // The flag makes that inner call skip the push and go straight to its answer.
        if (!Self->bInTick)
        {
            Self->bInTick = true;
            // The pop is tied to a Succeeded push, when Inner's frame is still on the stack above
            // this one. Popping after a push that left no frame would take this leaf's own frame
            // away.
            if (Context.PushExecutionStackFrame(InnerStep) == EOstraAILogicTree_TaskRunStatus::Succeeded)
            {
                Context.PopExecutionStackFrame();
            }
            // The flag is cleared before the nested tick starts, so the context is ticked again
            // from here once at most, however many ticks follow.
            if (std::exchange(Self->bTickAgain, false))
            {
                Context.Tick(DeltaSeconds);
            }
            Self->bInTick = false;
        }
        // The data is looked up after the push and the pop, so the recorded address shows whether
        // the lookup still finds this frame's own data once the stack has grown and shrunk.
        Self->DataSeen.push_back(Context.GetNodeInstanceData(*this));
        // The first RunningTicks calls answer Running and the next one gives TickAnswer: with
        // RunningTicks = 2, calls 1 and 2 are Running and call 3 ends the node. A nested call
        // counts too, and counts before the outer one.
        return ++Self->TicksSeen <= RunningTicks ? EOstraAILogicTree_TaskRunStatus::Running : TickAnswer;
    }
    // The same step object is pushed on each tick. Being shared, its use count also tells whether
    // a popped frame still holds on to it.
    std::shared_ptr<FOstraAILogicComplexNode> InnerStep;
    bool bTickAgain = false;
    bool bInTick = false;
    std::vector<const FInstancedStruct*> DataSeen;
};

QS_IMPLEMENT_STRUCT(FLTInnerTickNode, "OstraAITests")

// A leaf without data or an end of its own, which the child loop pushes and pops quietly. Its begin records what its
// frame holds, and pushes and pops Inner first when it has one, or stops the context when bStop.
struct FLTQuietNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTQuietNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        // The frame is read before Inner is pushed, because a child that runs and is popped may
        // change the statuses of the frame below it. The values are copied, so they stay valid
        // after the frame is gone.
        const FOstraAILogicTree_ExecutionFrame* Own = Context.GetTopFrame();
        const_cast<FLTQuietNode*>(this)->SeenAtBegin = {Own->Status, Own->LastChildStatus};
        if (Inner && Context.PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Inner)) == EOstraAILogicTree_TaskRunStatus::Succeeded)
        {
            Context.PopExecutionStackFrame();
        }
        if (bStop)
        {
            // Stop pops the whole stack, this leaf's own frame included, while its begin is still
            // running. The code after it must not touch Own, and the Succeeded below is answered
            // without a frame.
            Context.Stop();
        }
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    const FOstraAILogicNode* Inner = nullptr;
    bool bStop = false;
    std::pair<EOstraAILogicTree_TaskRunStatus, EOstraAILogicTree_TaskRunStatus> SeenAtBegin;
};

QS_IMPLEMENT_STRUCT(FLTQuietNode, "OstraAITests")

// A leaf without an end of its own, whose frame the tick loop pops quietly: Running at begin, Succeeded at its Ticks-th
// tick, counted in its data.
struct FLTLeanRunningNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTLeanRunningNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return FLTTestData::StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext&) const override { return EOstraAILogicTree_TaskRunStatus::Running; }
    EOstraAILogicTree_TaskRunStatus OnTick(float, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        // The count lives in the frame's instance data and not on the node, so a new push starts a
        // new count. Without data the leaf answers Running each time and would not finish.
        FLTTestData* Data = Context.GetNodeInstanceData<FLTTestData>(*this);
        // The count is raised before the comparison: with Ticks = 2 the first tick makes it 1 and
        // answers Running, the second makes it 2 and answers Succeeded.
        return Data && ++Data->Int >= Ticks ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Running;
    }
    int32 Ticks = 1;
};

QS_IMPLEMENT_STRUCT(FLTLeanRunningNode, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using ERunStatus = EOstraAILogicTree_ExecutionContextRunStatus;
using testing::ElementsAre;

struct FImmediateChildrenCase
{
    // Becomes part of the generated test's name, so it must be unique among the cases and hold
    // nothing but letters, digits and underscores.
    const char* Name;
    std::vector<std::pair<bool, EStatus>> Children; // enabled, begin answer
    std::vector<std::string> Log;
    // What the parent reads each time it is asked for a child, so there is one entry more than
    // there are children. The first is Unset because nothing has run yet. With B disabled the
    // third entry is still A's Succeeded, since B left no status behind.
    std::vector<EStatus> SeenByParent;
};

class LogicTreeChildLoopTest : public LogicTreeTest, public testing::WithParamInterface<FImmediateChildrenCase>
{
};

// The children all finish in their begin, so the parent's loop runs through them during the one
// push that StartMain makes, before any tick.
TEST_P(LogicTreeChildLoopTest, ChildrenThatFinishAtOnceRunInOnePush)
{
    const FImmediateChildrenCase& Case = GetParam();
    std::vector<FInstancedStruct> Children;
    for (size_t I = 0; I < Case.Children.size(); ++I)
    {
        // Labels are letters counted up from A, which is what the expected logs spell out.
        Children.push_back(LTNode(std::string(1, char('A' + I)), Case.Children[I].second));
        Children.back().GetMutable<FLTTestNode>().bEnabled = Case.Children[I].first;
    }
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, std::move(Children)));
    StartMain(Root);

    EXPECT_EQ(LTLog(), Case.Log);
    EXPECT_EQ(Root.Get<FLTTestNode>().SeenChildStatuses, Case.SeenByParent);
    // Root has finished but is still on the stack after the push. It takes a tick to pop it and
    // turn the context Completed.
    ASSERT_EQ(Main->GetNumFrames(), 1u);
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Succeeded);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
    EXPECT_EQ(Main->GetNumFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogicTreeChildLoopTest,
    testing::Values(FImmediateChildrenCase{"ThreeSucceed",
                                           {{true, EStatus::Succeeded}, {true, EStatus::Succeeded}, {true, EStatus::Succeeded}},
                                           {"begin Root", "begin A", "end A", "begin B", "end B", "begin C", "end C"},
                                           {EStatus::Unset, EStatus::Succeeded, EStatus::Succeeded, EStatus::Succeeded}},
                    FImmediateChildrenCase{"FailedLandsInLastChildStatus",
                                           {{true, EStatus::Succeeded}, {true, EStatus::Failed}, {true, EStatus::Succeeded}},
                                           {"begin Root", "begin A", "end A", "begin B", "end B", "begin C", "end C"},
                                           {EStatus::Unset, EStatus::Succeeded, EStatus::Failed, EStatus::Succeeded}},
                    // A disabled child makes no frame (it neither begins nor ends) and the next child runs.
                    FImmediateChildrenCase{"DisabledIsSkipped",
                                           {{true, EStatus::Succeeded}, {false, EStatus::Succeeded}, {true, EStatus::Succeeded}},
                                           {"begin Root", "begin A", "end A", "begin C", "end C"},
                                           {EStatus::Unset, EStatus::Succeeded, EStatus::Succeeded, EStatus::Succeeded}}),
    [](const testing::TestParamInfo<FImmediateChildrenCase>& Info) { return Info.param.Name; });

TEST_F(LogicTreeTest, ARunningChildEndsThePassAndTheNextTickTicksItThenGoesOn)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("A", EStatus::Running), LTNode("B", EStatus::Succeeded)}));
    // With one running tick, the first Tick leaves A running and the second finishes it.
    LTChild(Root, 0).RunningTicks = 1;
    StartMain(Root);
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "begin A"));
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetFrame(0)->Status, EStatus::Running);

    LTLog().clear();
    Main->Tick(0.1f);
    // Only the top frame is ticked while it runs.
    EXPECT_THAT(LTLog(), ElementsAre("tick A"));
    LTLog().clear();
    Main->Tick(0.1f);
    // One tick carries several steps: A finishes and is popped, Root is ticked and its loop takes
    // B, B finishes in its begin, and Root then ends as well.
    EXPECT_THAT(LTLog(), ElementsAre("tick A", "end A", "tick Root", "begin B", "end B", "end Root"));
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
}

TEST_F(LogicTreeTest, AQuietChildBeginsOnAFrameAsNewThoughItsSiblingsBeginPoppedAChildThere)
{
    FInstancedStruct& Inner = Keep(LTNode("Inner", EStatus::Succeeded));
    LTLinkParents(Inner.GetMutable<FOstraAILogicNode>());
    FLTQuietNode Quiet;
    Quiet.Inner = Inner.GetPtr<FOstraAILogicNode>();
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Quiet), FInstancedStruct::Make(FLTQuietNode{})}));
    StartMain(Root);

    EXPECT_EQ(LTLog(), (std::vector<std::string>{"begin Root", "begin Inner", "end Inner"}));
    const auto& Second = Root.Get<FLTTestNode>().Children[1].Get<FLTQuietNode>();
    // The first quiet child pushed and popped Inner, which finished Succeeded. If the second child
    // were begun on that frame without a reset, it could read that Succeeded as its own last child
    // status, so both values must be Unset.
    EXPECT_EQ(Second.SeenAtBegin, std::make_pair(EStatus::Unset, EStatus::Unset));
    EXPECT_EQ(Root.Get<FLTTestNode>().SeenChildStatuses, (std::vector<EStatus>{EStatus::Unset, EStatus::Succeeded, EStatus::Succeeded}));
}

TEST_F(LogicTreeTest, AQuietChildWhoseBeginTookItsParentsFrameAwayEndsTheParentsLoop)
{
    // The begin answers Succeeded from a frame that is gone: no sibling runs on the popped parent's behalf.
    FLTQuietNode Stopping;
    Stopping.bStop = true;
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Stopping), LTNode("B", EStatus::Succeeded)}));
    StartMain(Root);

    // Root's end comes from the Stop inside the child's begin. B must not show up here, because
    // the loop has to notice that its own frame is gone before it asks for another child.
    EXPECT_EQ(LTLog(), (std::vector<std::string>{"begin Root", "end Root"}));
    EXPECT_EQ(Main->RunStatus, ERunStatus::Stopped);
    EXPECT_EQ(Main->GetNumFrames(), 0u);
    // Ticking a stopped context must run nothing, so the log stays as it was.
    Main->Tick(0.1f);
    EXPECT_EQ(LTLog(), (std::vector<std::string>{"begin Root", "end Root"}));
}

TEST_F(LogicTreeTest, ATickThatReplacesItsOwnFrameLeavesTheNewFramesStatusAlone)
{
    // The new frame takes the old one's place, and from the pool most likely its address.
    FInstancedStruct& Next = Keep(LTNode("Next", EStatus::Running));
    Next.GetMutable<FLTTestNode>().RunningTicks = 5;
    FLTReplacingNode Replacing;
    Replacing.Label = "Replacing";
    // The begin must answer Running, so that the frame is still there to be ticked and the
    // replacement happens inside OnTick.
    Replacing.BeginAnswer = EStatus::Running;
    Replacing.Next = Next.GetPtr<FOstraAILogicNode>();
    FInstancedStruct& Root = Keep(FInstancedStruct::Make(Replacing));
    StartMain(Root);
    Main->Tick(0.1f);
    ASSERT_EQ(Main->GetNumFrames(), 1u);
    EXPECT_EQ(Main->GetTopFrame()->GetNode(), Next.GetPtr<FOstraAILogicNode>());
    // Replacing answered Succeeded. Had that been written to whatever frame lies on top, or to the
    // old frame's address, Next would be marked finished here though it still has running ticks
    // left.
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Running);
    EXPECT_EQ(Main->RunStatus, ERunStatus::Running);
    // The same tick goes on with the new top frame, hence the tick of Next at the end. Replacing
    // logs no tick, because its own OnTick writes nothing.
    EXPECT_THAT(LTLog(), ElementsAre("begin Replacing", "end Replacing", "begin Next", "tick Next"));
}

TEST_F(LogicTreeTest, EachTickTicksTheFrameOnTopNowThoughTheFrameBelowRanSteadilyBefore)
{
    FInstancedStruct& Root = Keep(LTNode("A", EStatus::Running));
    Root.GetMutable<FLTTestNode>().RunningTicks = 100;
    FInstancedStruct& Pushed = Keep(LTNode("B", EStatus::Running));
    Pushed.GetMutable<FLTTestNode>().RunningTicks = 100;
    StartMain(Root);
    // Two ticks with A on top come first, so that a context which remembered the frame it last
    // ticked would be caught when B is pushed above it.
    Main->Tick(0.1f);
    Main->Tick(0.1f);
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Pushed.GetPtr<FOstraAILogicNode>()));
    LTLog().clear();
    Main->Tick(0.1f);
    Main->PopExecutionStackFrame();
    Main->Tick(0.1f);
    EXPECT_THAT(LTLog(), ElementsAre("tick B", "end B", "tick A"));
    Main->Stop();

    // A tick that pushed and popped a child keeps its answer on its frame, which reads its own data throughout.
    FInstancedStruct& Inner = Keep(LTNode("Inner", EStatus::Succeeded));
    FLTInnerTickNode Pushing;
    Pushing.Label = "P";
    Pushing.BeginAnswer = EStatus::Running;
    Pushing.RunningTicks = 2;
    Pushing.InnerStep = FOstraAILogicComplexNode::MakeStarted(Inner.GetPtr<FOstraAILogicNode>());
    FInstancedStruct& Other = Keep(FInstancedStruct::Make(Pushing));
    StartMain(Other);
    const FOstraAILogicNode& Node = *Other.GetPtr<FOstraAILogicNode>();
    ASSERT_NE(Main->GetTopFrame()->InstanceData.Find(&Node), nullptr);
    // The address is taken before any tick and compared with what the node finds in three later
    // ticks. It must not move while Inner's frame comes and goes.
    const FInstancedStruct* Own = &Main->GetTopFrame()->InstanceData.Find(&Node)->Data;
    LTLog().clear();
    for (int32 Tick = 0; Tick < 3; ++Tick)
    {
        Main->Tick(0.1f);
    }
    // Inner runs anew in each tick from the same step. The third tick passes RunningTicks = 2, so
    // P answers its final status and ends in that tick.
    EXPECT_THAT(LTLog(), ElementsAre("tick P", "begin Inner", "end Inner", "tick P", "begin Inner", "end Inner", "tick P", "begin Inner", "end Inner", "end P"));
    EXPECT_THAT(Other.Get<FLTInnerTickNode>().DataSeen, ElementsAre(Own, Own, Own));
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
}

TEST_F(LogicTreeTest, ATickInsideATickThatPoppedAFrameLeavesItsReleaseToTheOutermostTick)
{
    FInstancedStruct& Inner = Keep(LTNode("Inner", EStatus::Succeeded));
    FLTInnerTickNode Again;
    Again.Label = "T";
    Again.BeginAnswer = EStatus::Running;
    Again.RunningTicks = 100;
    Again.bTickAgain = true;
    FInstancedStruct& Root = Keep(FInstancedStruct::Make(Again));
    // The step is set on the stored node and not on the local Again before the copy. Otherwise
    // Again would hold a second reference and the use count checked below could not come down to
    // 1.
    Root.GetMutable<FLTInnerTickNode>().InnerStep = FOstraAILogicComplexNode::MakeStarted(Inner.GetPtr<FOstraAILogicNode>());
    StartMain(Root);
    LTLog().clear();
    Main->Tick(0.1f);
    // T is ticked twice by one call to Tick, the second time from inside the first. Inner runs
    // once, because the nested tick finds bInTick set.
    EXPECT_THAT(LTLog(), ElementsAre("tick T", "begin Inner", "end Inner", "tick T"));
    // The popped frame let go of the step when the outer tick ended.
    EXPECT_EQ(Root.Get<FLTInnerTickNode>().InnerStep.use_count(), 1);
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Running);
}

TEST_F(LogicTreeTest, AFrameTheTickPopsMayTakeTheNextChildInTheSameTickUnderANewHandle)
{
    FLTLeanRunningNode First;
    FLTLeanRunningNode Second;
    Second.Ticks = 2;
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(First), FInstancedStruct::Make(Second)}));
    StartMain(Root);
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    // A handle is kept instead of a frame pointer, because the slot is about to be reused and the
    // test must be able to tell the old frame from the new one.
    const FOstraAILogicTree_FrameHandle FirstHandle = Main->GetTopFrameHandle();

    Main->Tick(0.1f);
    ASSERT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Main->GetTopFrame()->GetNode(), Root.Get<FLTTestNode>().Children[1].GetPtr<FOstraAILogicNode>());
    // The first leaf's frame went back as it was popped, and the second leaf's push took it.
    EXPECT_EQ(Main->GetTopFrameHandle().Slot, FirstHandle.Slot);
    // The slot is the same but now belongs to another frame, so the old handle must resolve to
    // nothing and not to the second leaf's frame.
    EXPECT_EQ(Main->ResolveFrame(FirstHandle), nullptr);
    EXPECT_EQ(Main->ResolveFrame(Main->GetTopFrameHandle()), Main->GetTopFrame());
    // The second leaf counts its ticks from a new value, not from the first one's.
    Main->Tick(0.1f);
    EXPECT_EQ(Main->RunStatus, ERunStatus::Running);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
    // Root is ticked once after each leaf finishes: the first time it starts the second leaf, the
    // second time it has no child left and ends. The leaves themselves write nothing to the log.
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "tick Root", "tick Root", "end Root"));
}

TEST_F(LogicTreeTest, StopPopsEveryFrameWithStoppedAndLeavesTheContextStopped)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("A", EStatus::Running)}));
    StartMain(Root);
    Main->Stop();
    // Frames are popped from the top down, so the child ends before its parent.
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "begin A", "end A", "end Root"));
    EXPECT_EQ(Main->RunStatus, ERunStatus::Stopped);
    EXPECT_EQ(Main->GetNumFrames(), 0u);
    EXPECT_FALSE(Main->UsesHeapForFrames());
}

// The numbers are written out so that a value inserted or moved is noticed. A new entry between
// Running and Sleep, for example, would push Sleep from 6 to 7 and change the meaning of numbers
// already stored.
TEST_F(LogicTreeTest, TheStatusEnumerationsKeepTheirStoredNumbers)
{
    EXPECT_EQ(int(EStatus::Running), 0);
    EXPECT_EQ(int(EStatus::Sleep), 6);
    EXPECT_EQ(int(EStatus::Unset), 7);
    EXPECT_EQ(int(ERunStatus::Unset), 0);
    EXPECT_EQ(int(ERunStatus::Stopped), 3);
    EXPECT_EQ(int(EOstraAILogicTree_InstanceDataScope::StackFrame), 0);
    EXPECT_EQ(int(EOstraAILogicTree_InstanceDataScope::Service), 5);
    // The coroutine scopes run the other way.
    EXPECT_EQ(int(EOstraAILogicTree_CoroutineScope::Service), 0);
    EXPECT_EQ(int(EOstraAILogicTree_CoroutineScope::Unset), 4);
}

TEST_F(LogicTreeTest, TheFiftyFirstNestedBeginSleepsAndReportsAFreeze)
{
    // 52 nested nodes, each begun inside its parent's begin.
    FInstancedStruct Chain = LTNode("N52", EStatus::Succeeded);
    // The chain is built from the inside out: level 51 wraps N52, level 50 wraps that, and N1 ends
    // up as the root.
    for (int32 Level = 51; Level >= 1; --Level)
    {
        Chain = LTNode("N" + std::to_string(Level), std::nullopt, {Chain});
    }
    StartMain(Keep(std::move(Chain)));
    EXPECT_EQ(Main->BeginDepth, 0);
    // N1 to N51 each have a frame, but N51's own begin is not called: it is put to Sleep instead,
    // so the last begin logged is N50's and N52 gets no frame. The depth count must be back at 0
    // once the nested begins have returned.
    EXPECT_EQ(Main->GetNumFrames(), 51u);
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Sleep);
    EXPECT_EQ(LTLog().back(), "begin N50");
    EXPECT_THAT(Reports(), ElementsAre("[FOstraAILogicTree_ExecutionContext::BeginExecute] Potential freeze detected. Check logic around: N51"));
}

TEST_F(LogicTreeTest, AStoppedTopFrameEndsOneTickAndIsPoppedByTheNext)
{
    FInstancedStruct& Root = Keep(LTNode("Root", EStatus::Stopped));
    StartMain(Root);
    ASSERT_EQ(Main->GetTopFrame()->Status, EStatus::Stopped);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->GetNumFrames(), 1u);
    Main->Tick(0.1f);
    EXPECT_EQ(Main->GetNumFrames(), 0u);
    // A node that answers Stopped does not stop its context. Once its frame is popped the run
    // counts as Completed, unlike after a call to Stop.
    EXPECT_EQ(Main->RunStatus, ERunStatus::Completed);
}

TEST_F(LogicTreeTest, WhileSuspendedOnlyABranchThatIgnoresSuspensionStartsChildren)
{
    FOstraAILogicNode_Experimental_IgnoreSuspension Ignore;
    Ignore.Children.push_back(LTNode("Inside", EStatus::Succeeded));
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Ignore), LTNode("Other", EStatus::Succeeded)}));
    // The variable is global to the process, so it is set just around the start and put back to 0
    // before the checks. Left at 1, it would suspend the tests that run afterwards.
    CVarOstraAILTSetSuspension.AsVariable()->Set("1");
    StartMain(Root);
    CVarOstraAILTSetSuspension.AsVariable()->Set("0");
    // The ignoring node's step runs and so do its children; the next sibling waits.
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "begin Inside", "end Inside"));
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Suspended);
}

// While a behaviour change is pending, coroutines of Service and Phase scope go on, and those of
// Behavior and Scope hold. MAIN holds too, as the last check shows.
TEST_F(LogicTreeTest, APendingBehaviourChangeSuspendsOnlyCoroutinesOfBehaviourScopeOrBelow)
{
    Service.PendingBehavior = "Combat";
    const std::pair<EOstraAILogicTree_CoroutineScope, bool> Cases[] = {{EOstraAILogicTree_CoroutineScope::Service, false},
                                                                       {EOstraAILogicTree_CoroutineScope::Phase, false},
                                                                       {EOstraAILogicTree_CoroutineScope::Behavior, true},
                                                                       {EOstraAILogicTree_CoroutineScope::Scope, true}};
    for (const auto& [Scope, bSuspended] : Cases)
    {
        auto Coroutine = Instance.CreateCoroutine("Side", Scope, &Owner);
        EXPECT_EQ(Coroutine->IsSuspended(), bSuspended) << int(Scope);
    }
    EXPECT_TRUE(Main->IsSuspended());
}

TEST_F(LogicTreeTest, StartRefusesACoroutineWithoutOwnerAndAPhaseAsStartNode)
{
    FInstancedStruct& Root = Keep(LTNode("Root", EStatus::Succeeded));
    FInstancedStruct& Phase = Keep(FInstancedStruct::Make(FOstraAILogicNode_Phase{}));
    const FString Self = "[Id = 0, Name = " + Main->Name.ToString() + "]";
    struct FCase
    {
        const FLTTestNode* Owner;
        const FInstancedStruct* Start;
        FString Report;
    } Cases[] = {{nullptr, &Root, "[FOstraAILogicTree_ExecutionContext::Start] " + Self + " Cannot start coroutine without bound owner."},
                 {&Owner, &Phase,
                  "[FOstraAILogicTree_ExecutionContext::Start] " + Self + " Cannot start execution from Phase node. Please specify behavior or other node."}};
    for (const FCase& Case : Cases)
    {
        // Reports pile up in the module, so they are cleared for each case and the list can be
        // compared as a whole.
        Module()->ClearReports();
        // Each case breaks one rule alone: the first has a valid start node but no owner, the
        // second an owner but a phase to start from. The refusal can then be traced to that rule.
        Main->OwnerNode = Case.Owner;
        Main->Start(FOstraAILogicComplexNode::MakeStarted(Case.Start->GetPtr<FOstraAILogicNode>()));
        EXPECT_EQ(Main->GetNumFrames(), 0u);
        EXPECT_THAT(Reports(), ElementsAre(Case.Report));
    }
}

TEST_F(LogicTreeTest, ACoroutineBesideMainRunsItsStartNodeUnderItsVirtualRoot)
{
    FInstancedStruct& Work = Keep(LTNode("Work", EStatus::Running));
    auto Side = Instance.CreateCoroutine("Side", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    Side->Start(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));
    // Frame 0 belongs to the coroutine's own virtual root and Work runs above it, so a coroutine
    // started on one node has two frames.
    ASSERT_EQ(Side->GetNumFrames(), 2u);
    EXPECT_EQ(Side->GetFrame(0)->GetNode(), Side->RootNode);
    EXPECT_EQ(Side->RootNode->GetLabel(), "(V)Coroutine");
    EXPECT_EQ(Side->RootNode->GetDebugLabel(Side.get()), "\u2600 (V)Coroutine: Side (Running)");

    Instance.Tick(0.1f);
    EXPECT_THAT(LTLog(), ElementsAre("begin Work", "tick Work", "end Work"));
    // Completed in this tick and dropped by the next one; MAIN stays.
    ASSERT_NE(Instance.FindCoroutine("Side"), nullptr);
    EXPECT_EQ(Instance.FindCoroutine("Side")->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Completed);
    Instance.Tick(0.1f);
    EXPECT_EQ(Instance.FindCoroutine("Side"), nullptr);
    EXPECT_NE(Instance.GetMainContext(), nullptr);
}
} // namespace

namespace
{
TEST(LogicTreeReporting, ReportsReachTheModuleFoundAgainAfterTheModuleSetChanged)
{
    FModuleManager& Manager = FModuleManager::Get();
    auto* Module = static_cast<FOstraAIModule*>(Manager.LoadModule("OstraAI"));
    Module->ClearReports();
    // With false as second argument the message is not recorded, while the call without it is.
    // That leaves one report of the two.
    OstraAILogicTree::ReportMessage("[F::G] dropped", false);
    OstraAILogicTree::ReportMessage("[F::G] kept");
    ASSERT_EQ(Module->GetReports().size(), 1u);
    EXPECT_EQ(Module->GetReports().back(), "[F::G] kept");

    // A new module object after an unload: the cached one is not used again.
    Manager.UnloadAllModules();
    // No module is loaded by the test after the unload, so the report itself has to bring it back.
    // The earlier Module pointer must not be used from here on.
    OstraAILogicTree::ReportMessagef("[%s] after %d", "F::G", 2);
    auto* Reloaded = static_cast<FOstraAIModule*>(Manager.GetModule("OstraAI"));
    ASSERT_NE(Reloaded, nullptr);
    ASSERT_EQ(Reloaded->GetReports().size(), 1u);
    EXPECT_EQ(Reloaded->GetReports().back(), "[F::G] after 2");
}
} // namespace

namespace
{
TEST_F(LogicTreeTest, ChangeBehaviorPopsDownToTheCurrentPhaseAndPushesTheCurrentBehaviour)
{
    FOstraAILogicNode_Phase Phase;
    Phase.Name = "Idle";
    FInstancedStruct& PhaseEntry = Keep(FInstancedStruct::Make(Phase));
    FOstraAILogicNode_Behavior Next;
    Next.Name = "Rest";
    Next.Children = {LTNode("Sit", EStatus::Running)};
    FInstancedStruct& NextEntry = Keep(FInstancedStruct::Make(Next));
    // The service's current nodes must be set before the pushes and the change: the phase is
    // pushed from here, and ChangeBehavior takes its target from here, not from the null passed to
    // it.
    Service.CurrentPhaseNode = PhaseEntry.GetPtr<FOstraAILogicNode_Phase>();
    Service.CurrentBehaviorNode = NextEntry.GetPtr<FOstraAILogicNode_Behavior>();
    FInstancedStruct& Work = Keep(LTNode("Work", EStatus::Running));
    // A phase frame that holds (its child loop runs nothing) with a task above it.
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Service.CurrentPhaseNode));
    Main->PushExecutionStackFrame(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));
    Module()->ClearReports();
    LTLog().clear();

    Main->ChangeBehavior(nullptr);
    EXPECT_THAT(LTLog(), ElementsAre("end Work", "begin Sit"));
    // Work is gone and the phase frame stayed, with the behaviour above it and its running child
    // Sit on top.
    ASSERT_EQ(Main->GetNumFrames(), 3u);
    EXPECT_EQ(Main->GetFrame(1)->GetNode(), Service.CurrentBehaviorNode);
    EXPECT_FALSE(Main->bChangingBehavior);
    // Popping a behaviour outside a change is a fault of its own.
    Main->PopExecutionStackFrame();
    // The first pop took Sit and this one takes the behaviour. As no change is under way, it is
    // this pop that must produce the single report.
    Main->PopExecutionStackFrame();
    EXPECT_THAT(Reports(), ElementsAre(testing::EndsWith("] This should never happen!")));
}
} // namespace

namespace
{
TEST_F(LogicTreeTest, DecoratorsAreCalledAtPushBeginAndPopAndMayPopTheFrameBeingPushed)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("A", EStatus::Succeeded), LTNode("B", EStatus::Succeeded)}));
    FLTHookDecorator Popping;
    Popping.bPopAtPreProcess = true;
    LTChild(Root, 0).Decorators = {FInstancedStruct::Make(Popping)};
    LTChild(Root, 1).Decorators = {FInstancedStruct::Make(FLTHookDecorator{})};
    StartMain(Root);
    // A's frame is gone before it begins: the push answers Stopped and the parent goes on with B.
    EXPECT_THAT(LTLog(), ElementsAre("begin Root", "pre-process A", "end A", "post-end A", "pre-process B", "pre-begin B", "begin B", "end B", "post-end B"));
    // The second Unset is what Root reads after A: a push whose frame was popped early leaves no
    // child status behind. The Succeeded after it is B's.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, ElementsAre(EStatus::Unset, EStatus::Unset, EStatus::Succeeded));
    EXPECT_EQ(Main->GetTopFrame()->Status, EStatus::Succeeded);
}

// H heads the chain and S joins it through an Or or And decorator, so H may begin when the
// combined filters pass. With head false and sub true, Or lets it begin; with head true and sub
// false, And refuses it.
TEST_F(LogicTreeTest, AChainsFiltersCombineThroughItsLogicalOperators)
{
    struct FCase
    {
        bool bHead;
        bool bSub;
        bool bOr;
        bool bBegins;
    } Cases[] = {{false, true, true, true}, {true, false, true, true}, {true, false, false, false}, {true, true, false, true}, {false, false, true, false}};
    for (const FCase& Case : Cases)
    {
        LTLog().clear();
        // The previous round's Root is still on the stack and has to go before the next start. Its
        // end may land in the log that was just cleared, which does no harm, because the check
        // looks for H's begin alone.
        Main->Stop();
        FInstancedStruct Sub = LTNode("S", EStatus::Succeeded, {LTNode("S1")});
        Sub.GetMutable<FLTTestNode>().bPasses = Case.bSub;
        if (Case.bOr)
            Sub.GetMutable<FLTTestNode>().Decorators.push_back(FInstancedStruct::Make(FOstraAILogicNodeDecorator_Or{}));
        else
            Sub.GetMutable<FLTTestNode>().Decorators.push_back(FInstancedStruct::Make(FOstraAILogicNodeDecorator_And{}));
        FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("H", EStatus::Succeeded), Sub}));
        LTChild(Root, 0).bPasses = Case.bHead;
        StartMain(Root);
        const bool bBegan = std::find(LTLog().begin(), LTLog().end(), "begin H") != LTLog().end();
        EXPECT_EQ(bBegan, Case.bBegins) << Case.bHead << Case.bSub << Case.bOr;
        // A refused chain is popped by its parent as Failed.
        EXPECT_EQ(Root.Get<FLTTestNode>().SeenChildStatuses.back(), Case.bBegins ? EStatus::Succeeded : EStatus::Failed);
    }
}
} // namespace

namespace
{
TEST_F(LogicTreeTest, PoppingANodeStopsTheCoroutinesBoundToIt)
{
    FInstancedStruct& Holder = Keep(LTNode("Holder", EStatus::Running));
    StartMain(Holder);
    FInstancedStruct& Work = Keep(LTNode("Work", EStatus::Running));
    auto Bound = Instance.CreateCoroutine("Bound", EOstraAILogicTree_CoroutineScope::Scope, Holder.GetPtr<FOstraAILogicNode>());
    auto Free = Instance.CreateCoroutine("Free", EOstraAILogicTree_CoroutineScope::Scope, &Owner);
    Bound->Start(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));
    // Both coroutines run the same Work node with the same scope, so the owner they were created
    // with is what sets them apart.
    Free->Start(FOstraAILogicComplexNode::MakeStarted(Work.GetPtr<FOstraAILogicNode>()));

    // Popping Holder's frame must stop Bound and clear its stack at once, without a tick. Free is
    // owned by another node and keeps running.
    Main->PopExecutionStackFrame();
    EXPECT_EQ(Bound->RunStatus, ERunStatus::Stopped);
    EXPECT_EQ(Bound->GetNumFrames(), 0u);
    EXPECT_EQ(Free->RunStatus, ERunStatus::Running);
}
} // namespace
