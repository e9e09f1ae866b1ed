/*
 * Drives a logic-tree processing instance through starting, ticking, restarting, injecting into
 * and stopping its coroutines. The tests observe it through three channels: the log of node
 * labels, the run status and frames of the contexts, and the texts of the reports. Nodes with a
 * set answer or a set number of running ticks make the outcome of each tick predictable. Since log
 * and reports gather over a whole test, several tests clear them right before the step they check.
 * The order of calls matters throughout, as numbers, slots and owners depend on what was started
 * earlier.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Virtual.h"
#include "LogicTreeTestNodes.h"

#include <gmock/gmock.h>

#include <functional>

// Runs the test's hook on each tick and keeps running.
struct FLTTickHookNode : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTTickHookNode, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Logs before the hook runs, so that whatever the hook starts or stops appears after "tick" in
    // the log. The answer is Running each time, so the node leaves the stack by being stopped and
    // not by finishing.
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("tick " + Label);
        // Calling an empty std::function is an error, so a node without a hook just logs and keeps
        // running.
        if (Hook)
            Hook(Context);
        return EOstraAILogicTree_TaskRunStatus::Running;
    }
    std::function<void(FOstraAILogicTree_ExecutionContext&)> Hook;
};

QS_IMPLEMENT_STRUCT(FLTTickHookNode, "OstraAITests")

namespace
{
using testing::ElementsAre;
using testing::HasSubstr;


using ECoScope = EOstraAILogicTree_CoroutineScope;

// Gives "Name/Id" in the order in which the instance stores its coroutines, so a comparison with
// ElementsAre checks the slots as well as the numbers. Id 0 belongs to the main coroutine and is
// left out.
std::vector<std::string> Names(const FOstraAILogicTree_ProcessingInstance& Instance)
{
    std::vector<std::string> Out;
    for (const auto& Context : Instance.GetCoroutines())
        if (Context->Id != 0)
            Out.push_back(Context->Name.ToString() + "/" + std::to_string(Context->Id));
    return Out;
}

// Numbers are taken from the lowest free one: with 1 and 2 in use and 1 freed, the next unnamed
// coroutine is "Coroutine#1" again and not "Coroutine#3".
TEST_F(LogicTreeTest, UnnamedCoroutinesAreNumberedAndFreedNumbersAndSlotsAreReused)
{
    FOstraAILogicTree_ProcessingInstance Fresh;
    Fresh.Mode = EOstraAILogicTree_Processing_Mode::Executor;
    Fresh.CreateMainCoroutine();
    ASSERT_NE(Fresh.GetMainContext(), nullptr);
    EXPECT_EQ(Fresh.GetMainContext()->Id, 0);
    EXPECT_EQ(Fresh.DefaultCriteria->bFollowAliasLinks, std::optional<bool>(true));
    FInstancedStruct& Quick = Keep(LTNode("Quick", EOstraAILogicTree_TaskRunStatus::Succeeded));
    FInstancedStruct& Long = Keep(LTNode("Long", EOstraAILogicTree_TaskRunStatus::Running));
    // Enough ticks to keep Long alive through the two ticks below, so number 2 stays taken.
    Long.GetMutable<FLTTestNode>().RunningTicks = 100;
    auto First = Fresh.StartCoroutineFromNode(Quick.GetPtr<FOstraAILogicNode>(), NAME_None, ECoScope::Scope, &Owner);
    auto Second = Fresh.StartCoroutineFromNode(Long.GetPtr<FOstraAILogicNode>(), NAME_None, ECoScope::Scope, &Owner);
    ASSERT_TRUE(First && Second);
    EXPECT_THAT(Names(Fresh), ElementsAre("Coroutine#1/1", "Coroutine#2/2"));

    // First completes in the first tick and the next one removes it; its number and storage slot go to the next one.
    int32 Awaited = 0;
    // The work is keyed by the coroutine's name and waits for its removal, not for its completion:
    // Awaited is still 0 after the first tick, where First is already Completed, and becomes 1 in
    // the second.
    Fresh.PendingWork.emplace(FName("Coroutine#1"), [&] { ++Awaited; });
    Fresh.Tick(0.1f);
    EXPECT_EQ(First->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Completed);
    EXPECT_EQ(Awaited, 0);
    Fresh.Tick(0.1f);
    EXPECT_EQ(Awaited, 1);
    EXPECT_TRUE(Fresh.PendingWork.empty());
    EXPECT_THAT(Names(Fresh), ElementsAre("Coroutine#2/2"));
    auto Third = Fresh.StartCoroutineFromNode(Long.GetPtr<FOstraAILogicNode>(), NAME_None, ECoScope::Scope, &Owner);
    EXPECT_EQ(Third->Name, FName("Coroutine#1"));
    // Third stands before the older second coroutine because it took the freed slot; appending it
    // would give "Coroutine#2/2" first.
    EXPECT_THAT(Names(Fresh), ElementsAre("Coroutine#1/1", "Coroutine#2/2"));
    // Two Long nodes are still running here, so Teardown has to drop live coroutines as well as
    // finished ones.
    Fresh.Teardown();
    EXPECT_TRUE(Fresh.GetCoroutines().empty());
}

// A missing owner refuses the start, whereas a different owner is reported but still accepted, and
// the coroutine is handed over to it.
TEST_F(LogicTreeTest, StartingACoroutineChecksItsOwnerAndRestartsARunningOne)
{
    FInstancedStruct& A = Keep(LTNode("A", EOstraAILogicTree_TaskRunStatus::Running));
    FInstancedStruct& B = Keep(LTNode("B", EOstraAILogicTree_TaskRunStatus::Running));
    FLTTestNode Other;
    // The two ids differ so that the report can be checked for naming the new owner, 7, and the
    // old one, 3, in the right places.
    Other.Id.Id = 7;
    Owner.Id.Id = 3;
    EXPECT_EQ(Instance.StartCoroutineFromNode(A.GetPtr<FOstraAILogicNode>(), "Side", ECoScope::Scope, nullptr), nullptr);
    auto Side = Instance.StartCoroutineFromNode(A.GetPtr<FOstraAILogicNode>(), "Side", ECoScope::Scope, &Owner);
    ASSERT_NE(Side, nullptr);
    LTLog().clear();
    // The same context comes back: the running node A is ended before B begins, and owner and
    // scope are those of the second call. Code that holds the pointer from the first start
    // therefore sees the new run.
    EXPECT_EQ(Instance.StartCoroutineFromNode(B.GetPtr<FOstraAILogicNode>(), "Side", ECoScope::Behavior, &Other), Side);
    EXPECT_THAT(LTLog(), ElementsAre("end A", "begin B"));
    EXPECT_EQ(Instance.FindOwner(*Side), &Other);
    EXPECT_EQ(Side->OwnerNode, &Other);
    EXPECT_EQ(Side->Scope, ECoScope::Behavior);

    FOstraAILogicNode_Behavior Behavior;
    // MAIN is refused even to a behavior node as its owner; the report asks for a service node.
    EXPECT_EQ(Instance.StartCoroutineFromNode(A.GetPtr<FOstraAILogicNode>(), FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), ECoScope::Behavior,
                                              &Behavior),
              nullptr);
    const auto Texts = Reports();
    // One report for each irregular start, in the order of the calls: no owner, other owner, wrong
    // owner for MAIN. The first carries no Id since no coroutine existed yet.
    ASSERT_EQ(Texts.size(), 3u);
    EXPECT_THAT(Texts[0], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StartCoroutine] [Name = Side] Starting coroutine with no owner."));
    EXPECT_THAT(Texts[1], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StartCoroutine] [Id = 1, Name = Side] Starting coroutine with other owner [7] "
                                    "than coroutine is already bind to [3]."));
    EXPECT_THAT(Texts[2], HasSubstr("Main coroutine can be only started with service node as an owner."));

    // The owner's frame ends the coroutines it owns.
    EXPECT_EQ(Instance.StopCoroutine("Side"), nullptr);
    EXPECT_EQ(Side->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Stopped);
    EXPECT_EQ(Instance.FindOwner(*Side), nullptr);
    // The first stop returned null although it stopped Side and removed its owner; a stop of the
    // ownerless context returns that context. A null result therefore does not mean that nothing
    // was stopped.
    EXPECT_EQ(Instance.StopCoroutine("Side"), Side);
}

// Follows the frame count and the top label through a chain of injects. Each step builds on the
// stack left by the one before, so the steps cannot be reordered on their own.
TEST_F(LogicTreeTest, InjectsReplaceEarlierInjectsAndNeverABehavior)
{
    FOstraAILogicNode_Behavior Behavior;
    Behavior.Name = "Walk";
    Behavior.Children = {LTNode("Step", EOstraAILogicTree_TaskRunStatus::Running)};
    FInstancedStruct& Root = Keep(FInstancedStruct::Make(Behavior));
    FInstancedStruct& Alarm = Keep(LTNode("Alarm", EOstraAILogicTree_TaskRunStatus::Running));
    FInstancedStruct& Shout = Keep(LTNode("Shout", EOstraAILogicTree_TaskRunStatus::Running));
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    Service.CurrentBehaviorNode = Root.GetPtr<FOstraAILogicNode_Behavior>();
    Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
    auto Top = [this] { return Main->GetTopFrame()->GetNode()->GetLabel(); };
    ASSERT_EQ(Top(), "Step");
    const FName MainName = FOstraAILogicTree_ProcessingInstance::MainCoroutineName();
    // Makes a newly started node for each inject, so that Alarm can be injected several times.
    auto Step = [](const FInstancedStruct& Node) { return FOstraAILogicComplexNode::MakeStarted(Node.GetPtr<FOstraAILogicNode>()); };

    // Replace pops the running step; the behaviour below stays.
    ASSERT_TRUE(Instance.StartInject(Step(Alarm), "Alert", MainName, EOstraAILogicTree_InjectMode::ReplaceStackFrame));
    EXPECT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Top(), "Alarm");
    ASSERT_TRUE(Instance.StartInject(Step(Shout), "Alert", MainName, EOstraAILogicTree_InjectMode::PushStackFrame));
    // The count stays at 2 even though the mode is Push: the frame already injected as "Alert" is
    // removed first, which leaves Walk and Shout.
    EXPECT_EQ(Main->GetNumFrames(), 2u);
    EXPECT_EQ(Top(), "Shout");
    ASSERT_TRUE(Instance.StartInject(Step(Alarm), "Other", MainName, EOstraAILogicTree_InjectMode::PushStackFrame));
    // Another inject name removes nothing, so the stack is now Walk, Shout as "Alert" and Alarm as
    // "Other".
    EXPECT_EQ(Main->GetNumFrames(), 3u);

    EXPECT_FALSE(Instance.StopInject("Absent", MainName));
    EXPECT_EQ(Main->GetNumFrames(), 3u);
    // Stopping the lower inject pops the one above it too.
    EXPECT_TRUE(Instance.StopInject("Alert", MainName));
    EXPECT_EQ(Main->GetNumFrames(), 1u);
    EXPECT_EQ(Top(), "Walk");
    ASSERT_TRUE(Instance.StartInject(Step(Alarm), "Over", MainName, EOstraAILogicTree_InjectMode::ReplaceStackFrame));
    // With the behavior itself on top, Replace has no step to pop and acts like a push: one frame
    // becomes two.
    EXPECT_EQ(Main->GetNumFrames(), 2u);

    // Drops what the steps above may have reported, so that indexes 0 to 3 match the four refused
    // calls below.
    Module()->ClearReports();
    EXPECT_FALSE(Instance.StartInject(Step(Alarm), "Alert", "Nobody", EOstraAILogicTree_InjectMode::PushStackFrame));
    EXPECT_FALSE(Instance.StartInject(Step(Alarm), NAME_None, MainName, EOstraAILogicTree_InjectMode::PushStackFrame));
    EXPECT_FALSE(Instance.StopInject("Alert", "Nobody"));
    EXPECT_FALSE(Instance.StopInject(NAME_None, MainName));
    const auto Texts = Reports();
    ASSERT_EQ(Texts.size(), 4u);
    EXPECT_THAT(Texts[0], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StartInject] [Name = Nobody] Trying to inject Alert to non existing coroutine: Nobody."));
    EXPECT_THAT(Texts[1], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StartInject] [Name = "));
    EXPECT_THAT(Texts[1], HasSubstr("] Inject name must be not empty."));
    EXPECT_THAT(Texts[2], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StopInject] [Name = Nobody] Trying stop inject Alert on non existing coroutine: Nobody."));
    EXPECT_THAT(Texts[3], HasSubstr("[FOstraAILogicTree_ProcessingInstance::StopInject] [Name = "));
}

// The hook changes the list of coroutines while the instance is walking it. It acts in the first
// and fourth tick of MAIN; the second and third leave the list alone.
TEST_F(LogicTreeTest, ATickVisitsTheCoroutinesItBeganWithAndKeepsMainWholeWhenItsEntryIsReplaced)
{
    FInstancedStruct& Side = Keep(LTNode("Side", EOstraAILogicTree_TaskRunStatus::Running));
    Side.GetMutable<FLTTestNode>().RunningTicks = 100;
    FLTTickHookNode Looping;
    Looping.Label = "Main";
    Looping.BeginAnswer = EOstraAILogicTree_TaskRunStatus::Running;
    int32 Ticks = 0;
    // A weak pointer can tell whether the old context is still alive without keeping it alive. The
    // hook captures it by reference and so sees the value assigned later.
    std::weak_ptr<FOstraAILogicTree_ExecutionContext> First;
    bool bKeptWhileTicking = false;
    Looping.Hook = [&](FOstraAILogicTree_ExecutionContext&) {
        if (++Ticks == 1)
        {
            Instance.StartCoroutineFromNode(Side.GetPtr<FOstraAILogicNode>(), "Side", ECoScope::Scope, &Owner);
        }
        else if (Ticks == 4)
        {
            Instance.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), ECoScope::Service, &Owner);
            // Read right after the replacement, still inside the old context's own tick:
            // destroying it here would free the node and hook that are executing.
            bKeptWhileTicking = !First.expired();
        }
    };
    FInstancedStruct& Root = Keep(FInstancedStruct::Make(Looping));
    StartMain(Root);
    // Only the instance holds MAIN now: its replacement below must not end it while it ticks.
    First = Main;
    Main.reset();
    LTLog().clear();

    // MAIN alone starts Side, which begins at once and is first ticked by the next tick.
    Instance.Tick(0.1f);
    EXPECT_THAT(LTLog(), ElementsAre("tick Main", "begin Side"));
    LTLog().clear();
    Instance.Tick(0.1f);
    EXPECT_THAT(LTLog(), ElementsAre("tick Main", "tick Side"));

    // Alone again, MAIN replaces its own entry while it ticks: the old one is stopped, and the tick ends on it.
    Instance.StopCoroutine("Side");
    Instance.Tick(0.1f);
    // The stopped Side has left the list after this tick, so the fourth tick starts with MAIN
    // alone.
    ASSERT_EQ(Instance.GetCoroutines().size(), 1u);
    LTLog().clear();
    Instance.Tick(0.1f);
    // The hook's node answered Running, yet it is ended once and the replacement is not ticked in
    // its place.
    EXPECT_THAT(LTLog(), ElementsAre("tick Main", "end Main"));
    EXPECT_TRUE(bKeptWhileTicking);
    EXPECT_TRUE(First.expired());
    ASSERT_NE(Instance.GetMainContext(), nullptr);
    // The replacement was created but not started, hence Unset.
    EXPECT_EQ(Instance.GetMainContext()->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Unset);
}
} // namespace
