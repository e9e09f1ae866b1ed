// A behaviour tree run by its component: the search through composites and decorators, aborts on blackboard
// changes, services, latent finishes, node memory per run, stopping and pausing, subtrees, the blackboard's observers
// and assets from content, and the controller that runs a tree.
#include "AI/AIController.h"
#include "AI/BTNode.h"
#include "AI/BTTask_RunBehavior.h"
#include "AI/BTTask_Wait.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "GeneratedContent.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using testing::ElementsAre;

namespace
{
// One log of every call the test nodes get, in order.
std::vector<std::string> GCalls;

// The scripted task of these tests: ExecuteResult, AbortResult, OnExecute and bFinishInsideExecute
// say how it behaves, and each call is written to the shared log as its name and the event. The
// counts are kept in the node memory, since one task object can be run by several components.
class UBTRunTask : public UBTTaskNode
{
    QS_CLASS(UBTRunTask, UBTTaskNode)
public:
    UBTRunTask()
    {
        // The component makes the tick and finish calls only for nodes that ask for them.
        bNotifyTick = true;
        bNotifyTaskFinished = true;
    }
    struct FMemory
    {
        int32 Executions = 0;
        int32 Ticks = 0;
    };
    uint16 GetInstanceMemorySize() const override { return sizeof(FMemory); }
    // Only logged. The counters aren't set here, so the counts that the tests expect rest on
    // memory that starts out zeroed.
    void InitializeMemory(UBehaviorTreeComponent&, uint8*) const override { GCalls.push_back(NodeName + ".init"); }
    void CleanupMemory(UBehaviorTreeComponent&, uint8*) const override { GCalls.push_back(NodeName + ".cleanup"); }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override
    {
        // Counted and logged before anything else, because OnExecute may restart or stop the very
        // tree that is executing this task.
        ++reinterpret_cast<FMemory*>(NodeMemory)->Executions;
        GCalls.push_back(NodeName + ".execute");
        if (OnExecute)
        {
            // The function is moved out of the member before it is called. If it makes the tree
            // execute this task again, that execution finds no function and behaves normally.
            std::exchange(OnExecute, nullptr)(OwnerComp);
        }
        if (bFinishInsideExecute)
        {
            // The task reports its end and then still answers InProgress. The component has to
            // take the report as the result and must not regard the task as running because of the
            // answer.
            FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
            return EBTNodeResult::InProgress;
        }
        return ExecuteResult;
    }
    EBTNodeResult AbortTask(UBehaviorTreeComponent&, uint8*) override
    {
        GCalls.push_back(NodeName + ".abort");
        return AbortResult;
    }
    void TickTask(UBehaviorTreeComponent&, uint8* NodeMemory, float) override
    {
        ++reinterpret_cast<FMemory*>(NodeMemory)->Ticks;
        // Ticks are counted always but logged only on request, as most tests compare the whole log
        // and would otherwise have to list a tick for every update.
        if (bLogTicks)
        {
            GCalls.push_back(NodeName + ".tick");
        }
    }
    void OnTaskFinished(UBehaviorTreeComponent&, uint8*, EBTNodeResult Result) override
    {
        // Anything that is neither Succeeded nor Aborted is logged as failed.
        GCalls.push_back(NodeName + ".finished." + std::string(Result == EBTNodeResult::Succeeded ? "ok" : Result == EBTNodeResult::Aborted ? "aborted" : "failed"));
    }
    EBTNodeResult ExecuteResult = EBTNodeResult::InProgress;
    EBTNodeResult AbortResult = EBTNodeResult::Aborted;
    // What the next execution does to the tree, once.
    std::function<void(UBehaviorTreeComponent&)> OnExecute;
    bool bFinishInsideExecute = false;
    bool bLogTicks = false;
};

class UBTRunService : public UBTService
{
    QS_CLASS(UBTRunService, UBTService)
public:
    UBTRunService()
    {
        // Asks for the two calls that log when the service's branch is entered and left.
        bNotifyBecomeRelevant = true;
        bNotifyCeaseRelevant = true;
    }
    void OnBecomeRelevant(UBehaviorTreeComponent&, uint8*) override { GCalls.push_back(NodeName + ".become"); }
    void OnCeaseRelevant(UBehaviorTreeComponent&, uint8*) override { GCalls.push_back(NodeName + ".cease"); }
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override
    {
        // The base tick runs first, then the log entry, then OnTick. Whatever OnTick does to the
        // tree therefore shows in the log after this service's own tick.
        UBTService::TickNode(OwnerComp, NodeMemory, DeltaSeconds);
        GCalls.push_back(NodeName + ".tick");
        // Unlike a task's OnExecute, this stays set and runs at each tick until the test clears
        // it.
        if (OnTick)
        {
            OnTick(OwnerComp);
        }
    }
    // What the tick does to the tree besides logging.
    std::function<void(UBehaviorTreeComponent&)> OnTick;
};

// A decorator whose answer the test sets.
class UBTRunCondition : public UBTDecorator
{
    QS_CLASS(UBTRunCondition, UBTDecorator)
public:
    // A plain member read: changing bPass tells the tree nothing, so the new answer counts only
    // when the tree next evaluates the decorator.
    bool CalculateRawConditionValue(UBehaviorTreeComponent&, uint8*) const override { return bPass; }
    // Only with bNotifyTick.
    void TickNode(UBehaviorTreeComponent&, uint8*, float) override { GCalls.push_back(NodeName + ".tick"); }
    // This and the deactivation call come only if the test has set bNotifyActivation or
    // bNotifyDeactivation.
    void OnNodeActivation(FBehaviorTreeSearchData&) override { GCalls.push_back(NodeName + ".activated"); }
    void OnNodeDeactivation(FBehaviorTreeSearchData&, EBTNodeResult Result) override
    {
        GCalls.push_back(NodeName + ".deactivated." + std::string(Result == EBTNodeResult::Succeeded ? "ok" : Result == EBTNodeResult::Aborted ? "aborted" : "failed"));
    }
    // Turns a failed branch into a success (bNotifyProcessed).
    void OnNodeProcessed(FBehaviorTreeSearchData&, EBTNodeResult& Result) override
    {
        // The result is passed by reference, so what is written here is what the parent sees. An
        // aborted or successful branch is left as it is.
        if (Result == EBTNodeResult::Failed)
        {
            Result = EBTNodeResult::Succeeded;
        }
    }
    bool bPass = true;
};

// A composite of the game's own: its children from the last to the first, while they succeed.
class UBTRunBackwards : public UBTCompositeNode
{
    QS_CLASS(UBTRunBackwards, UBTCompositeNode)
public:
    // With three children this gives 2, then 1, then 0 as long as each succeeds, and then returns
    // to the parent. INDEX_NONE as the last child means that the composite has just been entered.
    int32 GetNextChild(int32 LastChild, EBTNodeResult LastResult) const override
    {
        if (LastChild == INDEX_NONE)
        {
            // Without the check, an empty composite would give 0 - 1, an index that names no
            // child.
            return Children.empty() ? BTSpecialChild::ReturnToParent : int32(Children.size()) - 1;
        }
        // Both conditions are needed: a failure ends the branch at once, and after child 0 there
        // is nothing left to go on to.
        return LastResult == EBTNodeResult::Succeeded && LastChild > 0 ? LastChild - 1 : BTSpecialChild::ReturnToParent;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UBTRunTask, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTRunService, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTRunCondition, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTRunBackwards, "PlatformAITests")

class BehaviorTreeRunTest : public FEngineTest
{
protected:
    // The log is global and outlives a test, so it is emptied for each one.
    void SetUp() override
    {
        FEngineTest::SetUp();
        GCalls.clear();
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        // The positions give the ids: Flag is 0 and Other is 1.
        Asset->BlackboardAsset->Keys = {{"Flag", EBlackboardKeyType::Bool}, {"Other", EBlackboardKeyType::Bool}};
        Controller = World()->SpawnActor<AAIController>();
    }
    // The node is made inside whatever Asset points to at the moment. Tests that build several
    // trees have to replace Asset before they call this.
    template <typename T>
    T* Node(const char* Name)
    {
        T* Made = NewObject<T>(Asset);
        Made->NodeName = Name;
        return Made;
    }
    // The guard passes while Flag is set. Only the key's name is given here; its kind and id are
    // resolved when the tree is initialised.
    UBTDecorator_Blackboard* FlagGuard(EBTFlowAbortMode Mode)
    {
        auto* Guard = Node<UBTDecorator_Blackboard>("Guard");
        Guard->BlackboardKey.SelectedKeyName = "Flag";
        Guard->FlowAbortMode = Mode;
        return Guard;
    }
    UBehaviorTreeComponent* Run()
    {
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void. The call starts the tree, but no task runs before the first update.
        EXPECT_TRUE(Controller->RunBehaviorTree(Asset));
        return Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());
    }
    // For use after Run: the controller's blackboard is set up when it starts a tree that has one.
    UBlackboardComponent* Board() const { return Controller->GetBlackboardComponent(); }
    // Ticks the component directly, so that a test decides exactly how many updates there are and
    // how long each is.
    void TickTree(UBehaviorTreeComponent& Tree, float Delta = 0.1f) { Tree.TickComponent(Delta, ELevelTick::LEVELTICK_All); }
    // Reads the count from the memory of this component's current run, so the same task gives
    // different numbers for different components.
    static int32 Executions(UBehaviorTreeComponent& Tree, const UBTRunTask& Task)
    {
        return reinterpret_cast<UBTRunTask::FMemory*>(Tree.GetTreeNodeMemory(Task))->Executions;
    }

    UBehaviorTree* Asset = nullptr;
    AAIController* Controller = nullptr;
};

TEST_F(BehaviorTreeRunTest, TheSearchEntersTheFirstBranchWhoseDecoratorsPassAndGoesOnAsTasksFinish)
{
    auto* Root = Node<UBTComposite_Selector>("Root");
    auto* Blocked = Node<UBTRunTask>("Blocked");
    auto* Guard = Node<UBTRunCondition>("Guard");
    // The first child is refused, so the selector must go on to the second.
    Guard->bPass = false;
    Blocked->Decorators = {Guard};
    auto* Steps = Node<UBTComposite_Sequence>("Steps");
    auto* First = Node<UBTRunTask>("First");
    First->ExecuteResult = EBTNodeResult::Succeeded;
    auto* Second = Node<UBTRunTask>("Second");
    auto* Inverted = Node<UBTRunCondition>("Inverted");
    Inverted->bPass = false;
    // The condition is false and inverted, so this guard lets the search through.
    Inverted->bInverseCondition = true;
    Second->Decorators = {Inverted};
    auto* Never = Node<UBTRunTask>("Never");
    Steps->Children = {First, Second, Never};
    Root->Children = {Blocked, Steps};
    Asset->RootNode = Root;

    UBehaviorTreeComponent* Tree = Run();
    ASSERT_NE(Tree, nullptr);
    EXPECT_TRUE(Tree->IsTreeRunning());
    EXPECT_EQ(Tree->GetActiveTask(), nullptr) << "the first search comes with the first update";
    GCalls.clear();
    TickTree(*Tree);
    // One update goes through several steps: First succeeds at once, the sequence goes on, and
    // Second stays in progress, which ends the search.
    EXPECT_THAT(GCalls, ElementsAre("First.execute", "First.finished.ok", "Second.execute"));
    EXPECT_EQ(Tree->GetActiveTask(), Second);

    // A failing task fails the sequence, and the selector with it: the tree starts again from the root at the
    // next update, not in the same one.
    GCalls.clear();
    // The finish is logged right here. What it means for the branch is worked out at the next
    // update.
    Second->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Second.finished.failed"));
    GCalls.clear();
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("First.execute", "First.finished.ok", "Second.execute"));
    // The third step is reached only if Second succeeds, which it never does here.
    EXPECT_EQ(Executions(*Tree, *Never), 0);
}

TEST_F(BehaviorTreeRunTest, ACompositeOfItsOwnPicksItsChildrenThroughLatentFinishesAndRestarts)
{
    auto* Root = Node<UBTRunBackwards>("Root");
    auto* First = Node<UBTRunTask>("First");
    auto* Middle = Node<UBTRunTask>("Middle");
    Middle->ExecuteResult = EBTNodeResult::Succeeded;
    auto* Last = Node<UBTRunTask>("Last");
    // Run from the back: Last, then Middle, which succeeds at once, then First.
    Root->Children = {First, Middle, Last};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    GCalls.clear();
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Last.execute"));

    GCalls.clear();
    Last->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    TickTree(*Tree);
    // A single finish leads through two more children: the composite is asked again after Middle,
    // in the same update.
    EXPECT_THAT(GCalls, ElementsAre("Last.finished.ok", "Middle.execute", "Middle.finished.ok", "First.execute"));
    EXPECT_EQ(Tree->GetActiveTask(), First);

    // The composite's branch is done: the tree starts again from the root at the next update, in its order.
    GCalls.clear();
    // The result makes no difference at this point, since First is child 0 and the composite has
    // nothing before it.
    First->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("First.finished.failed"));
    EXPECT_EQ(Tree->GetActiveTask(), nullptr);
    GCalls.clear();
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Last.execute"));
    EXPECT_EQ(Tree->GetActiveTask(), Last);
}

TEST_F(BehaviorTreeRunTest, AChildOverrideDecidesTheNextChildOnceAtAStepOrAtTheRestart)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* First = Node<UBTRunTask>("First");
    auto* Second = Node<UBTRunTask>("Second");
    Root->Children = {First, Second};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), First);

    // After a task: First again instead of Second, and then the sequence's own order.
    Root->SetChildOverride(*Tree, 0);
    GCalls.clear();
    First->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("First.finished.ok", "First.execute"));
    GCalls.clear();
    // The override is gone by now, so this success leads on to Second.
    First->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("First.finished.ok", "Second.execute"));

    // Set while the root waits for its restart: the restart enters Second first.
    GCalls.clear();
    Second->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    TickTree(*Tree);
    // Between these two updates no task is active and the root waits to start again. The override
    // is kept until the restart asks for the first child.
    Root->SetChildOverride(*Tree, 1);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Second.finished.failed", "Second.execute"));
    // Using the override clears it, so the restart after this one would begin with First.
    EXPECT_EQ(Root->GetChildOverride(*Tree), INDEX_NONE);
}

TEST_F(BehaviorTreeRunTest, ATaskThatEndsAbortedOfItsOwnEndsItsSequencesBranchBetweenUpdatesOrInsideOne)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Service = Node<UBTRunService>("Service");
    Service->Interval = 0.0f;
    Service->RandomDeviation = 0.0f;
    // Switches the service's tick between doing nothing and ending the task, so that the end can
    // come from inside an update.
    bool bFinishFromTick = false;
    auto* First = Node<UBTRunTask>("First");
    // The flag and the task are captured by reference and declared before this function, so both
    // are still there at each tick below.
    Service->OnTick = [&](UBehaviorTreeComponent& OwnerComp) {
        if (bFinishFromTick)
        {
            First->FinishLatentTask(OwnerComp, EBTNodeResult::Aborted);
        }
    };
    Root->Services = {Service};
    Root->Children = {First, Node<UBTRunTask>("Second")};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    // An end that comes between updates is taken up before the ticks of the next one; an end
    // inside a service's tick is taken up after it. In both cases the branch has to end.
    for (const bool bInsideUpdate : {false, true})
    {
        SCOPED_TRACE(bInsideUpdate ? "inside an update" : "between updates");
        GCalls.clear();
        if (bInsideUpdate)
        {
            bFinishFromTick = true;
            TickTree(*Tree);
            bFinishFromTick = false;
        }
        else
        {
            First->FinishLatentTask(*Tree, EBTNodeResult::Aborted);
            TickTree(*Tree);
        }
        // The task's own Aborted ends the sequence like a failure: Second isn't tried, and the
        // root waits for the next update.
        EXPECT_EQ(Tree->GetActiveTask(), nullptr);
        TickTree(*Tree);
        const char* Finished = "First.finished.aborted";
        // The two cases differ only in whether the finish comes before or after the first service
        // tick. The service ticks in both updates, even while the root has no active task.
        EXPECT_THAT(GCalls, ElementsAre(bInsideUpdate ? "Service.tick" : Finished, bInsideUpdate ? Finished : "Service.tick", "First.execute", "Service.tick"));
    }
}

TEST_F(BehaviorTreeRunTest, DecoratorsHearTheirBranchEnterAndEndAndMayTurnItsResult)
{
    auto* Root = Node<UBTComposite_Selector>("Root");
    auto* Guarded = Node<UBTComposite_Sequence>("Guarded");
    auto* Watch = Node<UBTRunCondition>("Watch");
    // Each of the three calls has its own flag; bNotifyProcessed is the one that lets the
    // decorator change the result.
    Watch->bNotifyActivation = Watch->bNotifyDeactivation = Watch->bNotifyProcessed = true;
    Guarded->Decorators = {Watch};
    auto* Work = Node<UBTRunTask>("Work");
    Guarded->Children = {Work};
    auto* Fallback = Node<UBTRunTask>("Fallback");
    Root->Children = {Guarded, Fallback};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    // The log hasn't been cleared since the tree started, so it also holds entries for setting up
    // memory; only these two matter here.
    EXPECT_THAT(GCalls, testing::IsSupersetOf({"Watch.activated", "Work.execute"}));
    GCalls.clear();
    Work->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    TickTree(*Tree);
    // The result is changed before the deactivation is told, so the decorator hears "ok" although
    // the task failed.
    EXPECT_THAT(GCalls, ElementsAre("Work.finished.failed", "Watch.deactivated.ok")) << "the failure turned into a success: no fallback";

    // A restart leaves the branch aborted.
    TickTree(*Tree);
    // The update before this line entered the branch again, so the restart has a running task to
    // abort.
    GCalls.clear();
    // Only a request. The entries checked below come from the update that follows.
    Tree->RestartLogic();
    TickTree(*Tree);
    // The decorator turns failures alone into successes, so the aborted result reaches it
    // unchanged.
    EXPECT_THAT(GCalls, ElementsAre("Work.abort", "Work.finished.aborted", "Watch.deactivated.aborted", "Watch.activated", "Work.execute"));
}

TEST_F(BehaviorTreeRunTest, AGuardOfAnEarlierChildWatchesEveryLaterChildAndAGuardedTaskHearsOfItsLatentEnd)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* First = Node<UBTRunTask>("First");
    First->ExecuteResult = EBTNodeResult::Succeeded;
    auto* Watch = Node<UBTRunCondition>("Watch");
    // A guard of this mode keeps watching after its own child has ended, for as long as the search
    // stays among the later children.
    Watch->FlowAbortMode = EBTFlowAbortMode::LowerPriority;
    Watch->bNotifyDeactivation = true;
    First->Decorators = {Watch};
    auto* Middle = Node<UBTRunTask>("Middle");
    auto* Inner = Node<UBTRunCondition>("Inner");
    // This guard's abort mode isn't changed, so it serves as the contrast: it is relevant only
    // while its own child runs.
    Inner->bNotifyDeactivation = true;
    Middle->Decorators = {Inner};
    auto* Last = Node<UBTRunTask>("Last");
    auto* AfterLast = Node<UBTRunTask>("AfterLast");
    Root->Children = {First, Middle, Last, AfterLast};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    GCalls.clear();
    TickTree(*Tree);
    // The branch's end is told to the guard at once, even though the guard stays relevant
    // afterwards. The two are separate things.
    EXPECT_THAT(GCalls, ElementsAre("First.execute", "First.finished.ok", "Watch.deactivated.ok", "Middle.execute"));
    EXPECT_TRUE(Tree->IsRelevant(*Watch));
    EXPECT_TRUE(Tree->IsRelevant(*Inner));

    // Each latent finish moves on to the next child: the earlier child's guard keeps watching, the finished
    // child's guard hears of its end and ceases.
    GCalls.clear();
    Middle->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    // The finish is worked out here, so Inner ceases in this update and not already at the call
    // above.
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Middle.finished.ok", "Inner.deactivated.ok", "Last.execute"));
    EXPECT_TRUE(Tree->IsRelevant(*Watch));
    EXPECT_FALSE(Tree->IsRelevant(*Inner));
    GCalls.clear();
    Last->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Last.finished.ok", "AfterLast.execute"));
    // After two steps to the right, the guard of the first child is still listed.
    EXPECT_TRUE(Tree->IsRelevant(*Watch));
}

TEST_F(BehaviorTreeRunTest, ATaskFinishingInsideItsOwnExecutionRunsOnceAndTheSearchGoesOn)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Quick = Node<UBTRunTask>("Quick");
    // The finish arrives while the component is still inside the call that executes the task.
    Quick->bFinishInsideExecute = true;
    auto* Next = Node<UBTRunTask>("Next");
    Root->Children = {Quick, Next};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    GCalls.clear();
    TickTree(*Tree);
    // The second update would show a finish that was handled twice: Quick or Next would then
    // appear again in the log.
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Quick.execute", "Quick.finished.ok", "Next.execute"));
    EXPECT_EQ(Executions(*Tree, *Quick), 1);
    EXPECT_EQ(Tree->GetActiveTask(), Next);
}

TEST_F(BehaviorTreeRunTest, ADecoratorAbortsItsOwnBranchWhenItsKeyChangesAndTheTreeSearchesAgainInTheSameUpdate)
{
    struct FCase
    {
        // What the task answers to an abort: either it is over at once, or it takes time.
        EBTNodeResult AbortResult;
        bool bAbortPendingAfterChange;
    };
    for (const FCase Case : {FCase{EBTNodeResult::Aborted, false}, FCase{EBTNodeResult::InProgress, true}})
    {
        SCOPED_TRACE(Case.bAbortPendingAfterChange ? "latent abort" : "abort at once");
        // Each case gets a new asset and a new controller, because the helpers use whatever these
        // two members hold and the controller of the case before still runs its tree.
        GCalls.clear();
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        Asset->BlackboardAsset->Keys = {{"Flag", EBlackboardKeyType::Bool}};
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Selector>("Root");
        auto* Work = Node<UBTRunTask>("Work");
        Work->AbortResult = Case.AbortResult;
        Work->Decorators = {FlagGuard(EBTFlowAbortMode::Self)};
        auto* Fallback = Node<UBTRunTask>("Fallback");
        Root->Children = {Work, Fallback};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        // The blackboard exists only once the tree runs, and the flag must be set before the first
        // update for the guard to let Work in.
        Board()->SetValueAsBool("Flag", true);
        TickTree(*Tree);
        ASSERT_EQ(Tree->GetActiveTask(), Work);

        GCalls.clear();
        // Writing the value that is already there tells no observer, so nothing is evaluated
        // again.
        Board()->SetValueAsBool("Flag", true);
        TickTree(*Tree);
        EXPECT_THAT(GCalls, testing::IsEmpty()) << "a set to the same value is no change";

        // The change only notes that the guard has to be looked at. The task isn't aborted from
        // inside the setter.
        Board()->SetValueAsBool("Flag", false);
        EXPECT_THAT(GCalls, testing::IsEmpty()) << "the abort waits for the tree's update";
        TickTree(*Tree);
        EXPECT_EQ(Tree->IsAbortPending(), Case.bAbortPendingAfterChange);
        if (Case.bAbortPendingAfterChange)
        {
            EXPECT_THAT(GCalls, ElementsAre("Work.abort"));
            EXPECT_EQ(Tree->GetActiveTask(), Work) << "the aborting task stays active and ticks";
            TickTree(*Tree);
            // Four updates have ticked the task: the one that started it, the one without a
            // change, the one that began the abort, and the one just made.
            EXPECT_EQ(reinterpret_cast<UBTRunTask::FMemory*>(Tree->GetTreeNodeMemory(*Work))->Ticks, 4);
            GCalls.clear();
            // The finish is logged here, and the next update goes on to the search that the abort
            // had held up.
            Work->FinishLatentAbort(*Tree);
            TickTree(*Tree);
            EXPECT_THAT(GCalls, ElementsAre("Work.finished.aborted", "Fallback.execute"));
        }
        else
        {
            EXPECT_THAT(GCalls, ElementsAre("Work.abort", "Work.finished.aborted", "Fallback.execute"));
        }
        EXPECT_EQ(Tree->GetActiveTask(), Fallback);
        // Work was started once only: the search after the abort found its guard failing and
        // passed it by.
        EXPECT_EQ(Executions(*Tree, *Work), 1);
    }
}

TEST_F(BehaviorTreeRunTest, ALowerPriorityAbortEntersTheGuardedBranchOnceItPassesAndOnlyThen)
{
    auto* Root = Node<UBTComposite_Selector>("Root");
    auto* Urgent = Node<UBTRunTask>("Urgent");
    // The flag isn't set yet, so the first search goes past Urgent to Routine, while the guard
    // keeps watching from the left.
    Urgent->Decorators = {FlagGuard(EBTFlowAbortMode::LowerPriority)};
    auto* Routine = Node<UBTRunTask>("Routine");
    Root->Children = {Urgent, Routine};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    ASSERT_EQ(Tree->GetActiveTask(), Routine);

    GCalls.clear();
    // A key that the guard doesn't name must not make the tree search again.
    Board()->SetValueAsBool("Other", true);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, testing::IsEmpty()) << "another key";
    Board()->SetValueAsBool("Flag", true);
    TickTree(*Tree);
    // The running task is aborted first, and only then does the guarded branch start, all in one
    // update.
    EXPECT_THAT(GCalls, ElementsAre("Routine.abort", "Routine.finished.aborted", "Urgent.execute"));

    // LowerPriority alone never aborts the branch it guards.
    GCalls.clear();
    // The guard now fails while its own branch is running. In this mode that has no effect.
    Board()->SetValueAsBool("Flag", false);
    TickTree(*Tree);
    EXPECT_THAT(GCalls, testing::IsEmpty());
    EXPECT_EQ(Tree->GetActiveTask(), Urgent);
}

TEST_F(BehaviorTreeRunTest, ServicesTickBeforeTheTaskAtTheirIntervalAndCeaseInReverseOrder)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* RootService = Node<UBTRunService>("RootService");
    // Not a multiple of the 0.1 s update, so the service ticks at the first update that reaches
    // its interval, which is the third.
    RootService->Interval = 0.25f;
    RootService->RandomDeviation = 0.0f;
    Root->Services = {RootService};
    auto* Inner = Node<UBTComposite_Sequence>("Inner");
    auto* InnerService = Node<UBTRunService>("InnerService");
    InnerService->Interval = 1.0f;
    InnerService->RandomDeviation = 0.0f;
    Inner->Services = {InnerService};
    auto* Work = Node<UBTRunTask>("Work");
    Inner->Children = {Work};
    Root->Children = {Inner};
    Asset->RootNode = Root;

    UBehaviorTreeComponent* Tree = Run();
    // The root's service is entered when the tree starts, ahead of the first update. The inner one
    // has to wait for the search.
    EXPECT_THAT(GCalls, testing::Contains("RootService.become"));
    GCalls.clear();
    TickTree(*Tree);
    // Within an update the search comes first, then the services from the root inwards. The task's
    // tick comes last but isn't logged here.
    EXPECT_THAT(GCalls, ElementsAre("InnerService.become", "Work.execute", "RootService.tick", "InnerService.tick"));
    GCalls.clear();
    for (int32 Frame = 0; Frame < 12; ++Frame)
    {
        TickTree(*Tree);
    }
    // The service ticked in the update before the loop, so it is due in updates 3, 6, 9 and 12.
    // The inner one needs a full second and gets 1.2 s in all, enough for a single tick.
    EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "RootService.tick"), 4) << "every third update of 0.1 s";
    EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "InnerService.tick"), 1);

    GCalls.clear();
    Controller->GetBrainComponent()->StopLogic("Test");
    // The task is aborted first, while its services are still relevant; then the services cease
    // from the inside out; the memory is cleaned up last, when no node needs it any more.
    EXPECT_THAT(GCalls, ElementsAre("Work.abort", "Work.finished.aborted", "InnerService.cease", "RootService.cease", "Work.cleanup"));
    EXPECT_FALSE(Tree->IsTreeRunning());

    // Starting the logic again runs the same asset from a fresh memory.
    GCalls.clear();
    Tree->StartLogic();
    TickTree(*Tree);
    EXPECT_THAT(GCalls, testing::IsSupersetOf({"Work.init", "Work.execute"}));
    // A count of 1 and not 2: stopping gave up the old memory. A restart, by contrast, keeps it.
    EXPECT_EQ(Executions(*Tree, *Work), 1);
}

TEST_F(BehaviorTreeRunTest, AServiceIntervalDeviatesByTheSharedGenerator)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Service = Node<UBTRunService>("Service");
    Service->Interval = 1.0f;
    // The interval is drawn anew between 0.5 and 1.5 s.
    Service->RandomDeviation = 0.5f;
    Root->Services = {Service};
    Root->Children = {Node<UBTRunTask>("Work")};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    // The seed is set twice: first to work out what the tree will draw, then again so that the
    // tree draws that very number. Anything else that drew from the generator in between would
    // break the comparison.
    FMath::SRand(7);
    const float Expected = 1.0f + FMath::FRandRange(-0.5f, 0.5f);
    FMath::SRand(7);
    // An update without time starts the task and ticks the service, which draws the interval
    // without using any of it up.
    TickTree(*Tree, 0.0f);
    GCalls.clear();
    float Elapsed = 0.0f;
    while (GCalls.empty() || GCalls.back() != "Service.tick")
    {
        TickTree(*Tree, 0.01f);
        Elapsed += 0.01f;
        // Ends the loop if the service never ticks; no interval can be longer than 1.5 s.
        ASSERT_LT(Elapsed, 2.0f);
    }
    // The tick comes with the first step of 0.01 s that reaches the interval, so it may be one
    // step late. The extra 0.001 covers rounding.
    EXPECT_NEAR(Elapsed, Expected, 0.011f);
}

TEST_F(BehaviorTreeRunTest, TwoControllersRunningOneAssetKeepTheirOwnNodeMemory)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Work = Node<UBTRunTask>("Work");
    Root->Children = {Work};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* First = Run();
    // Run uses the member, so the second controller has to take the first one's place before the
    // next call.
    Controller = World()->SpawnActor<AAIController>();
    UBehaviorTreeComponent* Second = Run();
    TickTree(*First);
    TickTree(*Second);
    // The task object is shared, so the component passed in says whose execution ends; the second
    // tree's goes on.
    Work->FinishLatentTask(*First, EBTNodeResult::Succeeded);
    TickTree(*First);
    TickTree(*First);
    // The first of the two updates ends the root's branch and the second starts it again, which
    // makes two executions.
    EXPECT_EQ(Executions(*First, *Work), 2);
    EXPECT_EQ(Executions(*Second, *Work), 1);
    EXPECT_NE(First->GetTreeNodeMemory(*Work), Second->GetTreeNodeMemory(*Work));
}

// A task that stops or restarts its tree from inside its own execution, as a routine's request can.
class UBTRunStoppingTask : public UBTRunTask
{
    QS_CLASS(UBTRunStoppingTask, UBTRunTask)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override
    {
        // Called for its log entry and its count; its answer is dropped in favour of Answer.
        UBTRunTask::ExecuteTask(OwnerComp, NodeMemory);
        if (bStop)
        {
            // The tree is stopped while this function is still running, so the answer below comes
            // back to a component that has no run any more.
            OwnerComp.StopLogic("Test");
        }
        else
        {
            // A restart is only noted and is done later by the update, so the answer below still
            // counts.
            OwnerComp.RestartLogic();
        }
        return Answer;
    }
    bool bStop = false;
    EBTNodeResult Answer = EBTNodeResult::Succeeded;
};
QS_IMPLEMENT_CLASS(UBTRunStoppingTask, "PlatformAITests")

TEST_F(BehaviorTreeRunTest, ARestartSearchesFromTheRootWithTheMemoryKeptAndATaskMayStopOrRestartItsTreeFromInside)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Work = Node<UBTRunTask>("Work");
    Root->Children = {Work};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    GCalls.clear();
    Tree->RestartLogic();
    // The call alone doesn't touch the running task.
    EXPECT_THAT(GCalls, testing::IsEmpty()) << "at the next update";
    TickTree(*Tree);
    EXPECT_THAT(GCalls, ElementsAre("Work.abort", "Work.finished.aborted", "Work.execute"));
    // The task ran twice in one run. A stop and a new start would have given it fresh memory and a
    // count of 1.
    EXPECT_EQ(Executions(*Tree, *Work), 2) << "the same memory";

    for (const bool bStop : {false, true})
    {
        auto* Other = NewObject<UBehaviorTree>();
        auto* Sequence = NewObject<UBTComposite_Sequence>(Other);
        auto* Stopping = NewObject<UBTRunStoppingTask>(Other);
        Stopping->NodeName = "Stopping";
        Stopping->bStop = bStop;
        Sequence->Children = {Stopping, Node<UBTRunTask>("After")};
        Other->RootNode = Sequence;
        // The same component goes from tree to tree. Starting one tears down the one before, and
        // the log is cleared afterwards to leave those entries out.
        Tree->StartTree(*Other);
        GCalls.clear();
        TickTree(*Tree);
        // The second update shows that a stopped tree stays quiet, and gives the restarted one
        // time to run on.
        TickTree(*Tree);
        EXPECT_EQ(Tree->IsTreeRunning(), !bStop);
        if (bStop)
        {
            // The task is aborted although it hasn't returned from its execution. After was never
            // executed, but the run had set up its memory, so that is cleaned up too.
            EXPECT_THAT(GCalls, ElementsAre("Stopping.execute", "Stopping.abort", "Stopping.finished.aborted", "Stopping.cleanup", "After.cleanup"));
        }
        else
        {
            // The restart waits for the update: the sequence goes on, then the root starts again.
            EXPECT_THAT(GCalls, testing::IsSupersetOf({"Stopping.execute", "After.execute", "After.abort"}));
        }
    }
}

TEST_F(BehaviorTreeRunTest, APausedTreeNeitherSearchesNorTicksUntilItResumes)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Wait = Node<UBTTask_Wait>("Wait");
    // Longer than one update, so the tree can be paused in the middle of the wait.
    Wait->WaitTime = 0.3f;
    auto* After = Node<UBTRunTask>("After");
    Root->Children = {Wait, After};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    ASSERT_EQ(Tree->GetActiveTask(), Wait);
    Tree->PauseLogic("Test");
    // Five updates make 0.5 s, more than the whole wait. If any of that time counted, After would
    // be running.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        TickTree(*Tree);
    }
    EXPECT_EQ(Tree->GetActiveTask(), Wait);
    Tree->ResumeLogic("Test");
    TickTree(*Tree);
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), Wait) << "0.2 s of 0.3";
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), After);
}

// The ticks of each update, which the tree lays out once per settled run, follow every change of the run.
class BehaviorTreeSteadyStateTest : public BehaviorTreeRunTest
{
protected:
    // A service ticked at every update.
    UBTRunService* EveryUpdate(const char* Name)
    {
        // Interval and deviation are both zero, so the service is due at every update. Some tests
        // take a service from here and then give it an interval of their own.
        auto* Service = Node<UBTRunService>(Name);
        Service->Interval = 0.0f;
        Service->RandomDeviation = 0.0f;
        return Service;
    }
    UBTRunTask* LoggedTask(const char* Name)
    {
        auto* Task = Node<UBTRunTask>(Name);
        Task->bLogTicks = true;
        return Task;
    }
    std::vector<std::string> Update(UBehaviorTreeComponent& Tree)
    {
        // Cleared just before the tick, so the result is that update's log alone. A finish that
        // the test reports between two updates is logged earlier and therefore doesn't appear in
        // it.
        GCalls.clear();
        TickTree(Tree);
        return GCalls;
    }
};

TEST_F(BehaviorTreeSteadyStateTest, EachUpdateTicksTheRelevantNodesThenTheTaskAsTasksFinishAndDecoratorsAbort)
{
    auto* Root = Node<UBTComposite_Selector>("Root");
    auto* Urgent = LoggedTask("Urgent");
    Urgent->Decorators = {FlagGuard(EBTFlowAbortMode::LowerPriority)};
    Urgent->Services = {EveryUpdate("UrgentService")};
    auto* Steps = Node<UBTComposite_Sequence>("Steps");
    auto* Watch = Node<UBTRunCondition>("Watch");
    // The decorator doesn't tick unless asked to.
    Watch->bNotifyTick = true;
    Steps->Decorators = {Watch};
    auto* StepsService = Node<UBTRunService>("StepsService");
    // Two updates of 0.1 s: the service ticks in updates 1 and 3 and is skipped in 2 and 4.
    StepsService->Interval = 0.2f;
    StepsService->RandomDeviation = 0.0f;
    Steps->Services = {StepsService};
    auto* Wait = Node<UBTTask_Wait>("Wait");
    // As the wait is already ticked in the update that starts it, it ends in the second.
    Wait->WaitTime = 0.2f;
    auto* Work = LoggedTask("Work");
    Steps->Children = {Wait, Work};
    Root->Children = {Urgent, Steps};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();

    // A node's decorators tick before its services. The wait's own tick comes after both and isn't
    // logged.
    EXPECT_THAT(Update(*Tree), ElementsAre("StepsService.become", "Watch.tick", "StepsService.tick"));
    // The wait ends in its tick: the sequence goes on in the same update, the next task ticking from the next.
    EXPECT_THAT(Update(*Tree), ElementsAre("Watch.tick", "Work.execute"));
    // Work was started from inside the ticks of the update before, after the list of that update
    // had been settled, so its first tick is here.
    EXPECT_THAT(Update(*Tree), ElementsAre("Watch.tick", "StepsService.tick", "Work.tick"));
    EXPECT_THAT(Update(*Tree), ElementsAre("Watch.tick", "Work.tick")) << "the service waits for its interval";

    Board()->SetValueAsBool("Flag", true);
    // The changed key is handled before the ticks. The old branch is gone by then, so its
    // decorator and service don't tick, while the new branch's service and task do in this same
    // update.
    EXPECT_THAT(Update(*Tree), ElementsAre("Work.abort", "Work.finished.aborted", "StepsService.cease", "UrgentService.become", "Urgent.execute",
                                           "UrgentService.tick", "Urgent.tick"));
    EXPECT_THAT(Update(*Tree), ElementsAre("UrgentService.tick", "Urgent.tick"));

    // The finish is logged here and cleared by Update, so the next check shows only the service
    // that ceases.
    Urgent->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    EXPECT_THAT(Update(*Tree), ElementsAre("UrgentService.cease")) << "the root's branch is done: nothing ticks";
    EXPECT_THAT(Update(*Tree), ElementsAre("UrgentService.become", "Urgent.execute", "UrgentService.tick", "Urgent.tick"));
}

TEST_F(BehaviorTreeSteadyStateTest, ATickThatChangesTheRunLeavesTheRestOfItsUpdateToWhatTheRunIsNow)
{
    struct FCase
    {
        const char* Name;
        // The whole log of the update in which the first service's tick makes the change.
        std::vector<std::string> Changing;
        // The whole log of the update after it, which shows what the tree has settled on.
        std::vector<std::string> After;
    };
    const FCase Cases[] = {
        {"finishes the task", {"First.tick", "Work.finished.ok", "Second.tick", "Next.execute"}, {"First.tick", "Second.tick", "Next.tick"}},
        {"stops the tree", {"First.tick", "Work.abort", "Work.finished.aborted", "Second.cease", "First.cease", "Work.cleanup", "Next.cleanup"}, {}},
        {"starts another tree",
         {"First.tick", "Work.abort", "Work.finished.aborted", "Second.cease", "First.cease", "Work.cleanup", "Next.cleanup", "OtherWork.init",
          "OtherService.become", "OtherWork.execute"},
         {"OtherService.tick", "OtherWork.tick"}},
    };
    // If the task is finished, the root is still running and Second still ticks before the search
    // goes on. If the tree is stopped or replaced, Second doesn't tick and only ceases. A new tree
    // runs its first search in the same update but ticks from the next.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The helpers below put their nodes into this asset and run it on this controller, so each
        // case starts apart from the one before.
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* First = EveryUpdate("First");
        auto* Work = LoggedTask("Work");
        Root->Services = {First, EveryUpdate("Second")};
        Root->Children = {Work, LoggedTask("Next")};
        Asset->RootNode = Root;
        UBehaviorTree* Other = NewObject<UBehaviorTree>();
        auto* OtherRoot = NewObject<UBTComposite_Sequence>(Other);
        auto* OtherService = NewObject<UBTRunService>(Other);
        OtherService->NodeName = "OtherService";
        // The other tree's nodes are made directly and not by the fixture's helpers, because those
        // put everything into Asset.
        OtherService->Interval = OtherService->RandomDeviation = 0.0f;
        OtherRoot->Services = {OtherService};
        auto* OtherWork = NewObject<UBTRunTask>(Other);
        OtherWork->NodeName = "OtherWork";
        OtherWork->bLogTicks = true;
        OtherRoot->Children = {OtherWork};
        Other->RootNode = OtherRoot;

        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree);
        // The normal update to compare with. It also ensures that the ticks are already laid out
        // when the change comes.
        ASSERT_THAT(Update(*Tree), ElementsAre("First.tick", "Second.tick", "Work.tick"));
        const std::string Name = Case.Name;
        // Name is held by reference and lives only for this pass of the loop; the function is
        // cleared before the pass ends.
        First->OnTick = [&Name, Work, Other](UBehaviorTreeComponent& OwnerComp) {
            if (Name == "finishes the task")
            {
                Work->FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
            }
            else if (Name == "stops the tree")
            {
                OwnerComp.StopTree();
            }
            else
            {
                OwnerComp.StartTree(*Other);
            }
        };
        EXPECT_EQ(Update(*Tree), Case.Changing);
        // Cleared so that the next update shows the settled run. In the first case, the service
        // would otherwise ask for the finish again.
        First->OnTick = nullptr;
        EXPECT_EQ(Update(*Tree), Case.After);
    }
}

// A task whose tick first makes the test's change of the run, then counts itself in its memory as any tick would.
class UBTRunChangingTask : public UBTTaskNode
{
    QS_CLASS(UBTRunChangingTask, UBTTaskNode)
public:
    UBTRunChangingTask() { bNotifyTick = true; }
    uint16 GetInstanceMemorySize() const override { return sizeof(int32); }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent&, uint8*) override { return EBTNodeResult::InProgress; }
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float) override
    {
        // The change is made first, so that the write below happens after the run it belongs to
        // has ended.
        if (OnTick)
        {
            OnTick(OwnerComp);
        }
        // Needs the memory to outlast StopTree or StartTree until this function returns. If the
        // new run had been given the same bytes, this would add one to somebody else's counter.
        ++*reinterpret_cast<int32*>(NodeMemory);
    }
    std::function<void(UBehaviorTreeComponent&)> OnTick;
};
QS_IMPLEMENT_CLASS(UBTRunChangingTask, "PlatformAITests")

TEST_F(BehaviorTreeSteadyStateTest, ATaskTickThatStopsOrRestartsItsTreeKeepsItsMemoryApartFromTheNewRun)
{
    for (const bool bStop : {true, false})
    {
        SCOPED_TRACE(bStop ? "stops" : "starts another tree");
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* Changing = Node<UBTRunChangingTask>("Changing");
        Root->Children = {Changing};
        Asset->RootNode = Root;
        UBehaviorTree* Other = NewObject<UBehaviorTree>();
        auto* OtherRoot = NewObject<UBTComposite_Sequence>(Other);
        // Its memory starts with the Executions counter, an int32 like the changing task's own, so
        // a write into reused memory would show as a count of 2.
        auto* OtherWork = NewObject<UBTRunTask>(Other);
        OtherWork->NodeName = "OtherWork";
        OtherRoot->Children = {OtherWork};
        Other->RootNode = OtherRoot;
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree);
        // Several ordinary ticks come first, so that the change meets a run whose ticks are laid
        // out.
        TickTree(*Tree);
        // The old task still writes its memory once the change has returned: the new run's memory is elsewhere.
        Changing->OnTick = [bStop, Other](UBehaviorTreeComponent& OwnerComp) {
            if (bStop)
            {
                OwnerComp.StopTree();
            }
            else
            {
                OwnerComp.StartTree(*Other);
            }
        };
        TickTree(*Tree);
        // The function replaces the tree each time it is called, so it must not be called again.
        Changing->OnTick = nullptr;
        EXPECT_EQ(Tree->IsTreeRunning(), !bStop);
        if (!bStop)
        {
            EXPECT_EQ(Tree->GetActiveTask(), OtherWork);
            // Exactly one execution: the other tree's search has run in the same update, and the
            // old task's late write hasn't reached this memory.
            EXPECT_EQ(Executions(*Tree, *OtherWork), 1);
            TickTree(*Tree);
            // One tick only, from the update just made: the update that changed the tree started
            // this task without ticking it.
            EXPECT_EQ(reinterpret_cast<UBTRunTask::FMemory*>(Tree->GetTreeNodeMemory(*OtherWork))->Ticks, 1);
        }
    }
}

// A wait that logs its ticks and counts down at half the pace.
class UBTRunSlowWait : public UBTTask_Wait
{
    QS_CLASS(UBTRunSlowWait, UBTTask_Wait)
public:
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override
    {
        // The entry proves that this override is called. A component that counted waits down
        // itself, without looking at the class, would leave it out.
        GCalls.push_back(NodeName + ".tick");
        UBTTask_Wait::TickTask(OwnerComp, NodeMemory, DeltaSeconds * 0.5f);
    }
};
QS_IMPLEMENT_CLASS(UBTRunSlowWait, "PlatformAITests")

TEST_F(BehaviorTreeSteadyStateTest, TheWaitCountsItsTimeDownWhileAClassDerivedFromItTicksItsOwnWay)
{
    for (const bool bDerived : {false, true})
    {
        SCOPED_TRACE(bDerived ? "derived" : "the wait");
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        UBTTask_Wait* Wait = bDerived ? Node<UBTRunSlowWait>("Wait") : Node<UBTTask_Wait>("Wait");
        // Three updates of 0.1 s for the plain wait, which leave 0.15, 0.05 and then nothing. At
        // half the pace each update takes 0.05 s, so at least five are needed.
        Wait->WaitTime = 0.25f;
        auto* After = Node<UBTRunTask>("After");
        Root->Children = {Wait, After};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        // Starts the wait without using up any of its time, so the loop below counts full updates
        // from the beginning.
        TickTree(*Tree, 0.0f);
        GCalls.clear();
        int32 Updates = 0;
        // The limit of ten keeps a wait that doesn't end from hanging the test; the check after
        // the loop then fails.
        while (Tree->GetActiveTask() == Wait && Updates < 10)
        {
            TickTree(*Tree);
            ++Updates;
        }
        EXPECT_EQ(Tree->GetActiveTask(), After);
        if (bDerived)
        {
            // A lower bound and not an exact count, since repeated subtraction of 0.05 may leave a
            // tiny rest that takes one more update.
            EXPECT_GE(Updates, 5) << "at half the pace";
            EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "Wait.tick"), Updates);
        }
        else
        {
            EXPECT_EQ(Updates, 3);
        }
    }
}

TEST_F(BehaviorTreeSteadyStateTest, AWaitThatEndsStepsOnInItsUpdateWhateverTheNextTaskDoesInsideItsExecution)
{
    // What follows the wait in the sequence: nothing, or a task that behaves in one of four ways
    // when executed.
    enum class ENext
    {
        None,
        RunsOn,
        FinishesInside,
        SucceedsAtOnce,
        RestartsAndRunsOn
    };
    struct FCase
    {
        const char* Name;
        ENext Next;
        // The log of the update in which the wait ends. The wait itself logs nothing, so this is
        // all about the next task.
        std::vector<std::string> EndingUpdate;
        // The task running after that update (null: the root's branch is done), and after the next one.
        const char* ActiveAfter;
        const char* ActiveNext;
    };
    // In the last case the next task asks for a restart and stays in progress. The same update
    // aborts it and searches from the root, so the wait is running again at its end. In the cases
    // without an active task, the root starts again only one update later.
    const FCase Cases[] = {
        {"the root's only child", ENext::None, {}, nullptr, "Wait"},
        {"a task that runs on", ENext::RunsOn, {"Next.execute"}, "Next", "Next"},
        {"a task finishing inside", ENext::FinishesInside, {"Next.execute", "Next.finished.ok"}, nullptr, "Wait"},
        {"a task succeeding at once", ENext::SucceedsAtOnce, {"Next.execute", "Next.finished.ok"}, nullptr, "Wait"},
        {"a task asking for a restart", ENext::RestartsAndRunsOn, {"Next.execute", "Next.abort", "Next.finished.aborted"}, "Wait", "Wait"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* Wait = Node<UBTTask_Wait>("Wait");
        // Lasts two updates of 0.1 s: the first leaves 0.05 s and the second ends it.
        Wait->WaitTime = 0.15f;
        Root->Children = {Wait};
        UBTRunTask* Next = nullptr;
        if (Case.Next == ENext::RestartsAndRunsOn)
        {
            auto* Restarting = Node<UBTRunStoppingTask>("Next");
            // With bStop left false this task asks for a restart, and this answer keeps it running
            // so that there is something to abort.
            Restarting->Answer = EBTNodeResult::InProgress;
            Next = Restarting;
        }
        else if (Case.Next != ENext::None)
        {
            Next = Node<UBTRunTask>("Next");
            // When the task finishes from inside, its ExecuteResult isn't looked at, so the next
            // line matters only for the two other ways.
            Next->bFinishInsideExecute = Case.Next == ENext::FinishesInside;
            Next->ExecuteResult = Case.Next == ENext::SucceedsAtOnce ? EBTNodeResult::Succeeded : EBTNodeResult::InProgress;
        }
        if (Next)
        {
            Root->Children.push_back(Next);
        }
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        // No time passes here, so the wait has its full length at the first of the counted
        // updates.
        TickTree(*Tree, 0.0f);
        EXPECT_THAT(Update(*Tree), testing::IsEmpty());
        EXPECT_EQ(Tree->GetActiveTask(), Wait);
        EXPECT_THAT(Update(*Tree), testing::ElementsAreArray(Case.EndingUpdate));
        // Lets a missing task be compared by name, without reading through a null pointer.
        const auto NameOf = [](const UBTTaskNode* Task) { return Task ? Task->NodeName : FString("none"); };
        EXPECT_EQ(NameOf(Tree->GetActiveTask()), Case.ActiveAfter ? Case.ActiveAfter : "none");
        Update(*Tree);
        EXPECT_EQ(NameOf(Tree->GetActiveTask()), Case.ActiveNext);
        if (Next)
        {
            // Even after one more update the task has run once: the root has begun again with the
            // wait, which hasn't ended a second time.
            EXPECT_EQ(Executions(*Tree, *Next), 1) << "executed once";
        }
    }
}

TEST_F(BehaviorTreeSteadyStateTest, WaitsStepOnInTheUpdateTheirTimeEndsInEveryShapeOfTreeAndTheRootStartsAgainAtTheNext)
{
    struct FCase
    {
        const char* Name;
        // The waits, each of two updates, in the order the tree runs them.
        std::function<UBTCompositeNode*(const std::vector<UBTTaskNode*>&)> Shape;
        // How many waits to make; the shape must use them so that W0 is entered first.
        int32 Waits;
        // The task running after each update ("-": none).
        const char* Active;
    };
    // Takes the children by value so that it can be nested: an inner sequence is just another
    // child of the outer list.
    const auto Sequence = [this](std::vector<UBTNode*> Children) {
        auto* Composite = Node<UBTComposite_Sequence>("Sequence");
        Composite->Children = std::move(Children);
        return Composite;
    };
    // A wait reached by a step isn't ticked until the next update, so W1 shows twice. W0 shows
    // once at the beginning, because the update without time started it, and once after "-",
    // because a restart ticks it in the same update.
    const FCase Cases[] = {
        {"six in one sequence, past the tasks the component keeps beside its update",
         [&](const auto& W) { return Sequence({W[0], W[1], W[2], W[3], W[4], W[5]}); }, 6, "W0 W1 W1 W2 W2 W3 W3 W4 W4 W5 W5 - W0 W1"},
        {"a sequence inside the root's", [&](const auto& W) { return Sequence({W[0], Sequence({W[1], W[2]}), W[3]}); }, 4, "W0 W1 W1 W2 W2 W3 W3 - W0 W1"},
        {"a selector, done with its first success",
         [this](const auto& W) {
             auto* Selector = Node<UBTComposite_Selector>("Selector");
             // The selector is done when W0 succeeds, so W1 is never reached and the pattern
             // repeats every two updates.
             Selector->Children = {W[0], W[1]};
             return Selector;
         },
         2, "W0 - W0 -"},
        {"a composite of the game's own, from its last child",
         [this](const auto& W) {
             auto* Backwards = Node<UBTRunBackwards>("Backwards");
             // Listed backwards, because this composite starts with its last child: W0 still runs
             // first.
             Backwards->Children = {W[2], W[1], W[0]};
             return Backwards;
         },
         3, "W0 W1 W1 W2 W2 - W0 W1"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        std::vector<UBTTaskNode*> Waits;
        for (int32 Index = 0; Index < Case.Waits; ++Index)
        {
            auto* Wait = Node<UBTTask_Wait>(("W" + std::to_string(Index)).c_str());
            // With 0.1 s per update, 0.05 s is left after the first and the second ends the wait.
            Wait->WaitTime = 0.15f;
            Waits.push_back(Wait);
        }
        Asset->RootNode = Case.Shape(Waits);
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree, 0.0f);
        ASSERT_EQ(Tree->GetActiveTask(), Waits[0]);
        std::string Active;
        // One update for each word of the expected text, which is its spaces plus one: "W0 - W0 -"
        // has three spaces and gives four updates.
        for (size_t Updates = std::count(Case.Active, Case.Active + std::strlen(Case.Active), ' ') + 1; Updates > 0; --Updates)
        {
            TickTree(*Tree);
            const UBTTaskNode* Task = Tree->GetActiveTask();
            Active += (Active.empty() ? "" : " ") + (Task ? Task->NodeName : FString("-"));
        }
        EXPECT_EQ(Active, Case.Active);
    }
}

TEST_F(BehaviorTreeSteadyStateTest, AWaitTheTreeStartsDrawsItsDeviationAtEachStartAndWithoutTimeSucceedsAtOnce)
{
    {
        SCOPED_TRACE("a deviation, drawn at the first search and at the restart");
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* Wait = Node<UBTTask_Wait>("Wait");
        Wait->WaitTime = 0.2f;
        Wait->RandomDeviation = 0.1f;
        Root->Children = {Wait};
        Asset->RootNode = Root;
        // Seeded before the tree starts, so the first search gets the first number and the restart
        // the second.
        FMath::SRand(7);
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree, 0.0f);
        // Goes on until the wait is over and the root waits to start again. The wait can't be
        // longer than 0.3 s, so ten updates are plenty.
        for (int32 Updates = 0; Tree->GetActiveTask() && Updates < 10; ++Updates)
        {
            TickTree(*Tree);
        }
        ASSERT_EQ(Tree->GetActiveTask(), nullptr);
        // The root starts again: the wait draws a new length and counts this update's 0.1 s at
        // once.
        TickTree(*Tree);
        ASSERT_EQ(Tree->GetActiveTask(), Wait);
        // Plays the same sequence again: the first number belongs to the run that is over and is
        // thrown away, the second to the running wait.
        FMath::SRand(7);
        FMath::FRandRange(-0.1f, 0.1f);
        float Expected = std::max(0.0f, 0.2f + FMath::FRandRange(-0.1f, 0.1f));
        // The comparison below is exact, so this has to be the same float arithmetic: first the
        // clamped sum, then one subtraction for the update since the restart.
        Expected -= 0.1f;
        EXPECT_EQ(reinterpret_cast<UBTTask_Wait::FMemory*>(Tree->GetTreeNodeMemory(*Wait))->RemainingWaitTime, Expected);
    }
    {
        SCOPED_TRACE("no time, after another wait");
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* First = Node<UBTTask_Wait>("First");
        // Ends in the first counted update, so the wait without time is reached from inside that
        // update's ticks.
        First->WaitTime = 0.1f;
        auto* None = Node<UBTTask_Wait>("None");
        None->WaitTime = 0.0f;
        auto* After = Node<UBTRunTask>("After");
        Root->Children = {First, None, After};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree, 0.0f);
        TickTree(*Tree);
        EXPECT_EQ(Tree->GetActiveTask(), After);
        // The wait without time never became the active task, but its success is recorded like any
        // other.
        EXPECT_EQ(Tree->GetTaskResult(*None), EBTNodeResult::Succeeded);
    }
}

TEST_F(BehaviorTreeSteadyStateTest, WorkAskedForByTheTaskARestartEntersIsTakenBeforeTheTicksOfItsUpdate)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    Root->Services = {EveryUpdate("Service")};
    UBTRunTask* Asking = LoggedTask("Asking");
    Root->Children = {Asking};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    TickTree(*Tree);
    // Brings the tree to the point where the root waits for its restart, so that the next update
    // begins with a search from the root.
    Asking->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    Update(*Tree);
    ASSERT_EQ(Tree->GetActiveTask(), nullptr);
    // Runs once only, so the second execution of the task asks for nothing and the tree comes to
    // rest.
    Asking->OnExecute = [](UBehaviorTreeComponent& OwnerComp) { OwnerComp.RestartLogic(); };
    // The requested restart is done before any tick. The service and the task therefore tick once
    // each, and only for the execution that stays.
    EXPECT_THAT(Update(*Tree), ElementsAre("Asking.execute", "Asking.abort", "Asking.finished.aborted", "Asking.execute", "Service.tick", "Asking.tick"));
}

TEST_F(BehaviorTreeSteadyStateTest, ManyRelevantNodesKeepTheirOrderAndIntervalsAsTheirListGrowsAndShrinks)
{
    // Six services at once, more than the component keeps inside itself; updates of 0.25 s, so intervals of 0.5 and
    // 0.75 s come every second and third update.
    const auto Services = [this](const char* Prefix) {
        std::vector<UBTService*> Made;
        // The middle one ticks at every update, the others every second and third, so a mixed-up
        // list would show as a wrong name or a wrong time.
        for (const float Interval : {0.5f, 0.0f, 0.75f})
        {
            // Numbered from 1 in the order they are made, which is the order they are expected to
            // tick in.
            auto* Service = EveryUpdate((Prefix + std::to_string(Made.size() + 1)).c_str());
            Service->Interval = Interval;
            Made.push_back(Service);
        }
        return Made;
    };
    auto* Root = Node<UBTComposite_Sequence>("Root");
    Root->Services = Services("R");
    auto* Inner = Node<UBTComposite_Sequence>("Inner");
    Inner->Services = Services("I");
    auto* Work = Node<UBTRunTask>("Work");
    Inner->Children = {Work};
    auto* Second = Node<UBTRunTask>("Second");
    Root->Children = {Inner, Second};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();

    // A longer update than the fixture's 0.1 s. Quarters and their sums are exact in floating
    // point, so the intervals fall due without rounding.
    const auto UpdateQuarter = [this, Tree] {
        GCalls.clear();
        TickTree(*Tree, 0.25f);
        return GCalls;
    };
    // A service that has just become relevant is due at once, whatever its interval, so all six
    // tick in the first update.
    EXPECT_THAT(UpdateQuarter(), ElementsAre("I1.become", "I2.become", "I3.become", "Work.execute", "R1.tick", "R2.tick", "R3.tick", "I1.tick", "I2.tick", "I3.tick"));
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R2.tick", "I2.tick"));
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R1.tick", "R2.tick", "I1.tick", "I2.tick"));
    // The fourth update: 0.75 s have passed for the third services, while the first ones ticked in
    // the update before.
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R2.tick", "R3.tick", "I2.tick", "I3.tick"));
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R1.tick", "R2.tick", "I1.tick", "I2.tick"));

    // The inner branch ends: its services cease, the last first, and the root's keep their time.
    Work->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    EXPECT_THAT(UpdateQuarter(), ElementsAre("I3.cease", "I2.cease", "I1.cease", "Second.execute", "R2.tick"));
    // The root's times haven't been disturbed by the shorter list: R1 last ticked two updates ago
    // and R3 three updates ago, so both are due here.
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R1.tick", "R2.tick", "R3.tick"));

    // Entered again, the inner services start afresh while the list grows past the component once more.
    Second->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    EXPECT_THAT(UpdateQuarter(), ElementsAre("R2.tick")) << "the root's branch is done";
    // The inner services tick at once because they are new. R3 ticked only two updates ago and
    // isn't due, although its inner twin I3 ticks.
    EXPECT_THAT(UpdateQuarter(), ElementsAre("I1.become", "I2.become", "I3.become", "Work.execute", "R1.tick", "R2.tick", "I1.tick", "I2.tick", "I3.tick"));
}

TEST_F(BehaviorTreeSteadyStateTest, AServiceTickMaySetTheNextTickOfAnotherRelevantNode)
{
    // Updates of 0.25 s: Late would tick every second update, until Early's second tick puts it 1 s away.
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Early = EveryUpdate("Early");
    auto* Late = EveryUpdate("Late");
    Late->Interval = 0.5f;
    // The order matters: Early ticks before Late's remaining time is counted down in the same
    // update.
    Root->Services = {Early, Late};
    Root->Children = {Node<UBTRunTask>("Work")};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    int32 EarlyTicks = 0;
    Early->OnTick = [Late, &EarlyTicks](UBehaviorTreeComponent& Owner) {
        if (++EarlyTicks == 2)
        {
            // Set during the second update, which then still takes its own 0.25 s off. That leaves
            // 0.75, 0.5 and 0.25 after updates 2, 3 and 4, and Late ticks in the fifth.
            Late->SetNextTickTime(Owner, nullptr, 1.0f);
        }
    };
    std::vector<std::vector<std::string>> Updates;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        GCalls.clear();
        TickTree(*Tree, 0.25f);
        Updates.push_back(GCalls);
    }
    using Calls = std::vector<std::string>;
    EXPECT_THAT(Updates, ElementsAre(Calls{"Work.execute", "Early.tick", "Late.tick"}, Calls{"Early.tick"}, Calls{"Early.tick"},
                             Calls{"Early.tick"}, Calls{"Early.tick", "Late.tick"}, Calls{"Early.tick"}));
}

TEST_F(BehaviorTreeSteadyStateTest, AServiceIntervalBelowZeroOrNotANumberTicksAtEveryUpdate)
{
    // Neither value can serve as a time to wait, and a comparison with a value that is not a
    // number is always false. Both have to behave like an interval of zero.
    for (const float Interval : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(Interval);
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* Service = EveryUpdate("S");
        // Replaces the zero that EveryUpdate has set.
        Service->Interval = Interval;
        Root->Services = {Service};
        Root->Children = {Node<UBTRunTask>("Work")};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree);
        // The first update would tick the service anyway. Only the ones after it show what the
        // interval does.
        EXPECT_THAT(Update(*Tree), ElementsAre("S.tick"));
        EXPECT_THAT(Update(*Tree), ElementsAre("S.tick"));
    }
}

TEST_F(BehaviorTreeSteadyStateTest, AListedServiceTickedByHandBetweenUpdatesKeepsOneTime)
{
    // A service every 0.5 s in a running tree, given time both by the tree's updates of 0.25 s and by hand.
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* Service = EveryUpdate("S");
    Service->Interval = 0.5f;
    Root->Services = {Service};
    Root->Children = {Node<UBTRunTask>("Work")};
    Asset->RootNode = Root;
    UBehaviorTreeComponent* Tree = Run();
    const auto Step = [&](bool bByHand, float Seconds) {
        GCalls.clear();
        if (bByHand)
        {
            // Gives time to the relevant decorators and services alone, without an update of the
            // tree or a tick of its task.
            Tree->TickAuxiliaryNodes(Seconds);
        }
        else
        {
            TickTree(*Tree, Seconds);
        }
        return GCalls;
    };
    using Calls = std::vector<std::string>;
    // From here each step takes its seconds off one common time. The first tick leaves 0.5 s to
    // wait; 0.25 s by hand and 0.25 s from the tree use it up; 0.5 s by hand is a full interval;
    // then two tree updates are needed again.
    EXPECT_EQ(Step(false, 0.25f), (Calls{"Work.execute", "S.tick"}));
    EXPECT_EQ(Step(true, 0.25f), Calls{});
    EXPECT_EQ(Step(false, 0.25f), Calls{"S.tick"});
    EXPECT_EQ(Step(true, 0.5f), Calls{"S.tick"});
    EXPECT_EQ(Step(false, 0.25f), Calls{});
    EXPECT_EQ(Step(false, 0.25f), Calls{"S.tick"});
}

TEST_F(BehaviorTreeSteadyStateTest, ATickThatStopsTheTreeEndsTheTicksWhereverItsNodeIsListed)
{
    // Six services, more than the component keeps inside itself: the stopping one among the first or the later.
    for (const int32 Stopping : {1, 4})
    {
        SCOPED_TRACE(Stopping);
        Asset = NewObject<UBehaviorTree>();
        Controller = World()->SpawnActor<AAIController>();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        std::vector<UBTRunService*> Services;
        for (int32 Index = 0; Index < 6; ++Index)
        {
            // The name carries the position in the list, so the expected log can be put together
            // by counting.
            Services.push_back(EveryUpdate(("S" + std::to_string(Index)).c_str()));
        }
        Root->Services.assign(Services.begin(), Services.end());
        Root->Children = {Node<UBTRunTask>("Work")};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree);
        // Set after the first update, so the services are already listed and ticking when one of
        // them stops the tree.
        Services[Stopping]->OnTick = [](UBehaviorTreeComponent& OwnerComp) { OwnerComp.StopTree(); };
        std::vector<std::string> Expected;
        // The services up to and including the stopping one have ticked; the later ones must not
        // tick any more.
        for (int32 Index = 0; Index <= Stopping; ++Index)
        {
            Expected.push_back("S" + std::to_string(Index) + ".tick");
        }
        Expected.insert(Expected.end(), {"Work.abort", "Work.finished.aborted"});
        // All six cease, the last first, including those whose tick was cut off.
        for (int32 Index = 5; Index >= 0; --Index)
        {
            Expected.push_back("S" + std::to_string(Index) + ".cease");
        }
        Expected.push_back("Work.cleanup");
        EXPECT_EQ(Update(*Tree), Expected);
        // A stopped tree has nothing left to tick.
        EXPECT_THAT(Update(*Tree), ElementsAre());
    }
}

// A task whose memory, Count values of one of several kinds, holds a pattern of its tree and task from its execution
// to its finish two ticks later: memories laid out over one another, shared between trees or misaligned for their
// kind show. On its first tick it may start another tree in its component, still using its memory afterwards.
struct alignas(16) FBTPatternPair
{
    uint64 Low = 0;
    uint64 High = 0;
    bool operator==(const FBTPatternPair&) const = default;
};
class UBTPatternTask : public UBTTaskNode
{
    QS_CLASS(UBTPatternTask, UBTTaskNode)
public:
    // The tick both checks the memory and ends the task.
    UBTPatternTask() { bNotifyTick = true; }
    // Value kinds of 2, 4, 8 and 16 bytes, the last with an alignment of 16, so that a layout that
    // ignores alignment puts some value in the wrong place.
    enum class EKind : uint8
    {
        Short,
        Word,
        Long,
        Pair
    };
    EKind Kind = EKind::Short;
    uint32 Count = 1;
    // Null for a task that just runs. If set, the first tick starts this tree in the component
    // that is ticking the task.
    UBehaviorTree* StartsOnTick = nullptr;
    // Both totals are kept in the object and not in the node memory under test. They add up over
    // all components that run the task.
    int32 Finished = 0;
    int32 Mismatches = 0;

private:
    // Turns the kind chosen at run time into a type: the function gets a null pointer of that
    // type, of which only the type is used. It is called for exactly one kind.
    template <typename F>
    auto Visit(F&& With) const
    {
        switch (Kind)
        {
        case EKind::Short: return With(static_cast<uint16*>(nullptr));
        case EKind::Word: return With(static_cast<uint32*>(nullptr));
        case EKind::Long: return With(static_cast<uint64*>(nullptr));
        // Pair leaves the switch for the return below, so that every path of the function returns
        // a value.
        case EKind::Pair: break;
        }
        return With(static_cast<FBTPatternPair*>(nullptr));
    }
    template <typename T>
    T Pattern(const UBehaviorTreeComponent& OwnerComp, uint32 Index) const
    {
        // The component, the task and the position all go into the value. Tasks with successive
        // execution indexes are 7 apart and none here holds more than three values, so their
        // ranges don't meet. The smaller kinds keep only the low bits.
        const uint64 Seed = uint64(reinterpret_cast<uintptr_t>(&OwnerComp) >> 4) * 31 + uint64(GetExecutionIndex()) * 7 + Index;
        if constexpr (std::is_same_v<T, FBTPatternPair>)
        {
            // The second half is the first one inverted, so an exchange or loss of either half
            // shows.
            return {Seed, ~Seed};
        }
        else
        {
            return T(Seed);
        }
    }
    void Check(const UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
    {
        Visit([&]<typename T>(T*) {
            for (uint32 Index = 0; Index < Count; ++Index)
            {
                // Counts each wrong value instead of failing here, so the test can report the
                // total for each task.
                Mismatches += reinterpret_cast<T*>(NodeMemory)[Index] == Pattern<T>(OwnerComp, Index) ? 0 : 1;
            }
        });
    }

public:
    // The size depends on this object's kind and count: three Shorts need 6 bytes, three Longs 24.
    // Both must be set before the tree lays out its memory.
    uint16 GetInstanceMemorySize() const override { return uint16(Visit([this]<typename T>(T*) { return sizeof(T) * Count; })); }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override
    {
        // Writes the whole memory, so any overlap destroys the pattern of another running task or
        // of this one.
        Visit([&]<typename T>(T*) {
            for (uint32 Index = 0; Index < Count; ++Index)
            {
                reinterpret_cast<T*>(NodeMemory)[Index] = Pattern<T>(OwnerComp, Index);
            }
        });
        // Starts the count again for this component, so a task that is entered repeatedly always
        // lasts two ticks.
        Ticks[&OwnerComp] = 0;
        return EBTNodeResult::InProgress;
    }
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float) override
    {
        // Checked before anything else, to see what happened to the memory since the last tick or
        // the execution.
        Check(OwnerComp, NodeMemory);
        if (StartsOnTick && Ticks[&OwnerComp] == 0)
        {
            OwnerComp.StartTree(*StartsOnTick);
            // The run that this memory belongs to has been replaced, but the bytes must still be
            // there and unchanged until the tick returns.
            Check(OwnerComp, NodeMemory);
        }
        // After starting another tree this is only the first tick, so the task doesn't go on to
        // finish itself in a run that is gone.
        if (++Ticks[&OwnerComp] == 2)
        {
            ++Finished;
            FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
        }
    }

private:
    // Kept per component and outside the node memory, so a damaged memory can't change how long
    // the task runs.
    std::map<const UBehaviorTreeComponent*, int32> Ticks;
};
QS_IMPLEMENT_CLASS(UBTPatternTask, "PlatformAITests")

TEST_F(BehaviorTreeSteadyStateTest, EveryTaskKeepsItsOwnRunningStateAndResultInEachTreeAndFromBeforeTheRun)
{
    // More tasks than the tree keeps beside its update, finishing unheard of, as most tasks do.
    auto* Root = Node<UBTComposite_Sequence>("Root");
    std::vector<UBTRunTask*> Tasks;
    for (const char* Name : {"T0", "T1", "T2", "T3", "T4"})
    {
        Tasks.push_back(Node<UBTRunTask>(Name));
        // Without this call the component has no reason to visit the task at its end, yet it still
        // has to record the result.
        Tasks.back()->bNotifyTaskFinished = false;
        Root->Children.push_back(Tasks.back());
    }
    Asset->RootNode = Root;
    // Each task's state: running (R), its last result (S, F, A) or none (-).
    const auto States = [&Tasks](const UBehaviorTreeComponent& Tree) {
        std::string Text;
        for (const UBTRunTask* Task : Tasks)
        {
            const std::optional<EBTNodeResult> Result = Tree.GetTaskResult(*Task);
            // Running is asked first, since a task that runs again may still have a result from
            // before.
            Text += Tree.IsTaskRunning(*Task) ? 'R' : !Result ? '-' : *Result == EBTNodeResult::Succeeded ? 'S' : *Result == EBTNodeResult::Failed ? 'F' : 'A';
        }
        return Text;
    };
    auto* Left = NewObject<UBehaviorTreeComponent>();
    auto* Right = NewObject<UBehaviorTreeComponent>();
    // Driven one by one before the run, the second task is still running when the run reaches it.
    EXPECT_EQ(Left->ExecuteTask(*Tasks[1]), EBTNodeResult::InProgress);
    // The component already has a running task that was started by hand. Starting the tree must
    // neither end it nor forget it.
    Left->StartTree(*Asset);
    Right->StartTree(*Asset);
    EXPECT_EQ(States(*Left), "-R---");
    TickTree(*Left);
    TickTree(*Right);
    // The sequence begins with the first task as usual; the second runs beside it, left over from
    // before.
    EXPECT_EQ(States(*Left), "RR---");
    EXPECT_EQ(States(*Right), "R----");

    Tasks[0]->FinishLatentTask(*Left, EBTNodeResult::Succeeded);
    EXPECT_EQ(States(*Left), "SR---");
    TickTree(*Left);
    EXPECT_EQ(Left->GetActiveTask(), Tasks[1]);
    // The sequence takes the running task over as its active one. Its only execution came before
    // the run, so the run's own memory counts none.
    EXPECT_EQ(Executions(*Left, *Tasks[1]), 0) << "a running task is not started again";
    // Each success moves the R one place to the right and leaves an S behind.
    for (const auto& [Finished, After] : std::vector<std::pair<int32, const char*>>{{1, "SSR--"}, {2, "SSSR-"}, {3, "SSSSR"}})
    {
        Tasks[size_t(Finished)]->FinishLatentTask(*Left, EBTNodeResult::Succeeded);
        TickTree(*Left);
        EXPECT_EQ(States(*Left), After);
    }
    Tasks[4]->FinishLatentTask(*Left, EBTNodeResult::Failed);
    // The task is no longer running, so this second report is ignored and the failure stays.
    Tasks[4]->FinishLatentTask(*Left, EBTNodeResult::Succeeded);
    EXPECT_EQ(States(*Left), "SSSSF") << "a task finishes once";
    TickTree(*Left);
    // The update before this one ends the root's branch and this one starts it again: only the
    // first task's state changes, the others keep their last results.
    TickTree(*Left);
    EXPECT_EQ(States(*Left), "RSSSF") << "the root's branch starts again";
    EXPECT_EQ(States(*Right), "R----");

    Left->StopTree();
    EXPECT_EQ(States(*Left), "-----") << "the run's tasks are forgotten with it";
    // Tasks can still be driven by hand after the run is gone, as they were before it.
    EXPECT_EQ(Left->ExecuteTask(*Tasks[0]), EBTNodeResult::InProgress);
    EXPECT_EQ(States(*Left), "R----");
}

TEST_F(BehaviorTreeSteadyStateTest, TaskMemoriesOfEverySizeAndAlignmentKeepTheirOwnBytesInEachTree)
{
    using EKind = UBTPatternTask::EKind;
    // Small and large alignments alternate: a single Short takes 2 bytes, and the Long after it
    // has to start at a multiple of 8. Packing the blocks without gaps would misplace it.
    const std::vector<std::pair<EKind, uint32>> Memories = {{EKind::Short, 1}, {EKind::Long, 1}, {EKind::Word, 1}, {EKind::Short, 3},
                                                            {EKind::Pair, 1}, {EKind::Word, 2}, {EKind::Long, 3}, {EKind::Short, 1}};
    // Returns the tasks along with the tree, as their totals are what the test looks at.
    const auto MakeTree = [&](const char* Prefix) {
        auto* Tree = NewObject<UBehaviorTree>();
        auto* Root = NewObject<UBTComposite_Sequence>(Tree);
        std::vector<UBTPatternTask*> Tasks;
        for (const auto& [Kind, Count] : Memories)
        {
            auto* Task = NewObject<UBTPatternTask>(Tree);
            // The name is the prefix and the position, which tells in a failure message which
            // memory was hit.
            Task->NodeName = Prefix + std::to_string(Tasks.size());
            Task->Kind = Kind;
            Task->Count = Count;
            Tasks.push_back(Task);
            Root->Children.push_back(Task);
        }
        Tree->RootNode = Root;
        return std::make_pair(Tree, Tasks);
    };
    const auto [First, FirstTasks] = MakeTree("First");
    const auto [Second, SecondTasks] = MakeTree("Second");
    // Two components in step, so that a memory shared between them shows.
    auto* Left = NewObject<UBehaviorTreeComponent>();
    auto* Right = NewObject<UBehaviorTreeComponent>();
    const auto UpdateUntilTheLastFinished = [this](const std::vector<UBTPatternTask*>& Tasks, std::vector<UBehaviorTreeComponent*> Trees) {
        // The last task ends once for each component, so this is its total when all of them are
        // through the sequence. It starts from the present total so that the function can be used
        // again.
        const int32 Finishes = Tasks.back()->Finished + int32(Trees.size());
        // Stops after 100 rounds, so a sequence that gets stuck fails the checks below instead of
        // running on.
        for (int32 Update = 0; Update < 100 && Tasks.back()->Finished < Finishes; ++Update)
        {
            for (UBehaviorTreeComponent* Tree : Trees)
            {
                TickTree(*Tree);
            }
        }
        for (const UBTPatternTask* Task : Tasks)
        {
            // Every task must have the same total as the last: none was left out, and none ran
            // twice.
            EXPECT_EQ(Task->Finished, Finishes) << Task->NodeName;
            EXPECT_EQ(Task->Mismatches, 0) << Task->NodeName;
        }
    };
    Left->StartTree(*First);
    Right->StartTree(*First);
    UpdateUntilTheLastFinished(FirstTasks, {Left, Right});

    // A task that starts another tree from its tick still has its memory until its tick returns.
    FirstTasks[0]->StartsOnTick = Second;
    // Starts the first tree afresh in this component, whose new run enters the changed task again.
    Left->StartTree(*First);
    // One update is enough: the task is executed and has its first tick in it, and that tick
    // starts the second tree.
    TickTree(*Left);
    ASSERT_EQ(Left->GetRootTree(), Second);
    EXPECT_EQ(FirstTasks[0]->Mismatches, 0);
    // The second tree's memories were laid out while the old task was still using its own, so they
    // are checked right through as well.
    UpdateUntilTheLastFinished(SecondTasks, {Left});
}

TEST_F(BehaviorTreeRunTest, ObserversHearOfChangesInOrderAndOfChangesMadeWhileTellingAfterwards)
{
    // The blackboard is added by hand and no tree runs, so the only observers are the ones
    // registered here.
    UBlackboardComponent* BoardComponent = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
    ASSERT_TRUE(BoardComponent->InitializeBlackboard(*Asset->BlackboardAsset));
    const int32 FlagId = BoardComponent->GetKeyID("Flag");
    ASSERT_EQ(FlagId, 0);
    std::vector<std::string> Heard;
    // Only its address is used, as a mark by which the observers are removed together later.
    int Owner = 0;
    BoardComponent->RegisterObserver(FlagId, &Owner,
                                     UBlackboardComponent::FOnBlackboardChangeNotification::CreateLambda([&](const UBlackboardComponent& Changed, FName Key) {
                                         // Reads the value through the component it is given,
                                         // which must already hold the new one.
                                         Heard.push_back("first:" + Key.ToString() + "=" + std::to_string(Changed.GetValueAsBool(Key)));
                                         // Told after this round, with the value set here.
                                         const_cast<UBlackboardComponent&>(Changed).SetValueAsBool("Other", true);
                                         // The removal is asked for while the list of observers is
                                         // being gone through, and the next one must still be
                                         // told.
                                         return EBlackboardNotificationResult::RemoveObserver;
                                     }));
    BoardComponent->RegisterObserver("Flag", &Owner, UBlackboardComponent::FOnBlackboardChangeNotification::CreateLambda([&](const UBlackboardComponent&, FName Key) {
                                         Heard.push_back("second:" + Key.ToString());
                                         return EBlackboardNotificationResult::ContinueObserving;
                                     }));
    // Registered without an owner, so removing those of Owner leaves this one in place.
    BoardComponent->RegisterObserver("Other", nullptr, UBlackboardComponent::FOnBlackboardChangeNotification::CreateLambda([&](const UBlackboardComponent&, FName Key) {
                                         Heard.push_back("other");
                                         return EBlackboardNotificationResult::ContinueObserving;
                                     }));
    // No key has this id, so nothing is registered and the handle isn't valid.
    EXPECT_FALSE(BoardComponent->RegisterObserver(99, &Owner, {}).IsValid());

    BoardComponent->SetValueAsBool("Flag", true);
    // The first observer sets "Other" before the second is told of "Flag", but the news of it
    // waits until the round for "Flag" is over.
    EXPECT_THAT(Heard, ElementsAre("first:Flag=1", "second:Flag", "other"));
    Heard.clear();
    BoardComponent->SetValueAsBool("Flag", false);
    // Nothing sets "Other" this time, as the observer that did so is gone.
    EXPECT_THAT(Heard, ElementsAre("second:Flag")) << "the first asked to be removed";
    BoardComponent->UnregisterObserversFrom(&Owner);
    EXPECT_EQ(BoardComponent->GetNumObservers(), 1);
    Heard.clear();
    // "Flag" has no observers left; the remaining one watches "Other" and must stay silent.
    BoardComponent->ClearValue("Flag");
    EXPECT_THAT(Heard, testing::IsEmpty());
}

TEST_F(BehaviorTreeRunTest, TreesAndBlackboardsLoadFromContentWithInheritedKeysAndResolvedSelectors)
{
    // The content root is shared by everything in the process. It is set back right after the load
    // and before the first ASSERT, which could leave the test early.
    const FString ProjectContent = FAssetRegistry::Get().GetContentRoot();
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/AI/Tests/Content");
    auto* Loaded = FContentLoader::LoadObject<UBehaviorTree>(FSoftObjectPath(FString("/Game/BehaviorTree/BT_Guarded")));
    FAssetRegistry::Get().SetContentRoot(ProjectContent);
    ASSERT_NE(Loaded, nullptr);
    const UBlackboardData* Keys = Loaded->BlackboardAsset;
    ASSERT_NE(Keys, nullptr);
    EXPECT_EQ(Keys->GetNumKeys(), 4);
    // The blackboard's own keys follow its parent's, so an id found in the parent stays right in
    // the derived one.
    EXPECT_EQ(Keys->GetKeyID("Target"), 0) << "the parent's keys first";
    EXPECT_EQ(Keys->GetKeyID("SlotIndex"), 2);
    ASSERT_NE(Keys->FindKey("Target"), nullptr);
    EXPECT_EQ(Keys->FindKey("Target")->BaseClass, AActor::StaticClass());
    EXPECT_EQ(Keys->FindKey("SlotIndex")->KeyType, EBlackboardKeyType::Int);

    ASSERT_NE(Loaded->RootNode, nullptr);
    ASSERT_EQ(Loaded->RootNode->Children.size(), 2u);
    auto* Busy = Cast<UBTTask_Wait>(Loaded->RootNode->Children[0]);
    ASSERT_NE(Busy, nullptr);
    EXPECT_EQ(Busy->WaitTime, 1.0f);
    ASSERT_EQ(Busy->Decorators.size(), 1u);
    auto* Guard = Cast<UBTDecorator_Blackboard>(Busy->Decorators[0]);
    ASSERT_NE(Guard, nullptr);
    EXPECT_EQ(Guard->FlowAbortMode, EBTFlowAbortMode::Both);
    // The document names the key only; its kind and id were resolved during loading.
    EXPECT_EQ(Guard->BlackboardKey.SelectedKeyType, EBlackboardKeyType::Bool);
    EXPECT_EQ(Guard->BlackboardKey.SelectedKeyID, 1);
    EXPECT_EQ(Guard->GetParentNode(), Loaded->RootNode);
    // The index is that of the guarded child within its parent, here the first.
    EXPECT_EQ(Guard->GetChildIndex(), 0);

    // The loaded tree runs: idle until "Busy" is set, then busy for a second, then idle again.
    ASSERT_TRUE(Controller->RunBehaviorTree(Loaded));
    auto* Tree = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), Loaded->RootNode->Children[1]);
    // With Both, the guard acts in two directions: setting the key interrupts the idle task to its
    // right, and clearing it aborts the guard's own branch.
    Board()->SetValueAsBool("Busy", true);
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), Busy);
    Board()->SetValueAsBool("Busy", false);
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), Loaded->RootNode->Children[1]);
}

TEST_F(BehaviorTreeRunTest, ATreeDocumentBeyondWhatARunHoldsIsRefusedNamingTheDocumentThePropertyAndTheLimit)
{
    using FJson = nlohmann::json;
    FGeneratedContent Content;
    // The generated trees are changed copies of the one in this directory and refer to the assets
    // beside it, so all of them are copied.
    Content.CopySourceDirectory("Platform/AI/Tests/Content/BehaviorTree", "/Game/BehaviorTree");
    const FJson Good = FGeneratedContent::ReadSource("Platform/AI/Tests/Content/BehaviorTree/BT_Guarded.json");
    const FJson Busy = Good["RootNode"]["Children"][0];
    const FJson Idle = Good["RootNode"]["Children"][1];
    const FJson Guard = Busy["Decorators"][0];
    // Children of the root: Count copies of Child, each with Guards guards.
    const auto WithChildren = [&](int32 Count, const FJson& Child, int32 Guards) {
        // Starts from a copy of a good document, so each tree differs only in its children and
        // guards.
        FJson Tree = Good;
        FJson& Children = Tree["RootNode"]["Children"] = FJson::array();
        FJson Guarded = Child;
        // An array of equal guards; with zero guards it is empty and takes the place of any the
        // child had.
        Guarded["Decorators"] = FJson(size_t(Guards), Guard);
        for (int32 I = 0; I < Count; ++I)
            Children.push_back(Guarded);
        // An idle child without guards always comes last, so the tree has Count + 1 children:
        // 4,096 copies make the 4,097 that are refused below.
        Children.push_back(Idle);
        return Tree;
    };
    const struct
    {
        const char* Name;
        FJson Document;
        // The end of the message, which must name the property, the number found and the limit.
        // The spread case stays within 64 on each node, but 65 times 64 makes 4,160 for the whole
        // tree.
        const char* Refusal;
    } Cases[] = {
        {"BT_ManyChildren", WithChildren(4096, Idle, 0), "BehaviorTree.RootNode: BTComposite_Selector.Children: 4,097 values, beyond the limit of 4,096"},
        {"BT_ManyGuards", WithChildren(1, Busy, 65), "BTTask_Wait.Decorators: 65 values, beyond the limit of 64"},
        {"BT_GuardsSpread", WithChildren(65, Busy, 64), "4,160 decorators and services, beyond the limit of 4,096 a tree holds"},
    };
    for (const auto& Case : Cases)
    {
        Content.Write(FString("/Game/BehaviorTree/") + Case.Name, Case.Document);
        const FString Refusal = FGeneratedContent::LoadFails(FString("/Game/BehaviorTree/") + Case.Name);
        EXPECT_THAT(Refusal, testing::HasSubstr(FString(Case.Name) + ".json: ")) << Case.Name;
        EXPECT_THAT(Refusal, testing::HasSubstr(Case.Refusal)) << Case.Name;
    }

    // At the limits a tree loads, and its run lists every earlier guard that watches the last child.
    Content.Write("/Game/BehaviorTree/BT_WideTree", WithChildren(4095, Idle, 0));
    // 64 children with 63 guards each make 4,032, just inside the total of 4,096 and the 64 for
    // one node.
    Content.Write("/Game/BehaviorTree/BT_GuardedTree", WithChildren(64, Busy, 63));
    // An empty text means that the document has loaded.
    ASSERT_EQ(FGeneratedContent::LoadFails("/Game/BehaviorTree/BT_WideTree"), "");
    ASSERT_EQ(FGeneratedContent::LoadFails("/Game/BehaviorTree/BT_GuardedTree"), "");
    auto* Wide = FContentLoader::LoadObject<UBehaviorTree>(FSoftObjectPath(FString("/Game/BehaviorTree/BT_WideTree")));
    ASSERT_NE(Wide, nullptr);
    // The 4,096 children and the root.
    EXPECT_EQ(Wide->GetAllNodes().size(), 4097u);
    auto* Guarded = FContentLoader::LoadObject<UBehaviorTree>(FSoftObjectPath(FString("/Game/BehaviorTree/BT_GuardedTree")));
    ASSERT_NE(Guarded, nullptr);
    EXPECT_EQ(Guarded->CountAuxiliaryNodes(), 4032);
    ASSERT_TRUE(Controller->RunBehaviorTree(Guarded));
    auto* Tree = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());
    TickTree(*Tree);
    // The key isn't set, so all 64 guarded children are refused and the search ends at the idle
    // one.
    EXPECT_EQ(Tree->GetActiveTask(), Guarded->RootNode->Children.back());
    Board()->SetValueAsBool("Busy", true);
    TickTree(*Tree);
    // All the guards pass at the same moment, and the first child is entered, because the search
    // goes from left to right.
    EXPECT_EQ(Tree->GetActiveTask(), Guarded->RootNode->Children[0]);
}

TEST_F(BehaviorTreeRunTest, AControllerRefusesATreeWhoseBlackboardItCannotUse)
{
    EXPECT_FALSE(Controller->RunBehaviorTree(nullptr));
    Asset->RootNode = Node<UBTComposite_Sequence>("Root");
    // From now on the controller has a blackboard in use, which the next two trees are compared
    // with.
    ASSERT_TRUE(Controller->RunBehaviorTree(Asset));
    auto* Unrelated = NewObject<UBehaviorTree>();
    Unrelated->BlackboardAsset = NewObject<UBlackboardData>();
    EXPECT_FALSE(Controller->RunBehaviorTree(Unrelated));
    auto* Derived = NewObject<UBehaviorTree>();
    Derived->BlackboardAsset = NewObject<UBlackboardData>();
    // Makes the keys of the blackboard in use part of the derived one.
    Derived->BlackboardAsset->Parent = Asset->BlackboardAsset;
    EXPECT_TRUE(Controller->RunBehaviorTree(Derived)) << "a blackboard derived from the one in use";
}

class BehaviorTreeSubtreeTest : public BehaviorTreeRunTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the world that the controller is spawned into.
        // MakeTrees then replaces the asset and the controller that the base has made.
        BehaviorTreeRunTest::SetUp();
        MakeTrees();
    }
    // A fresh tree of the fixture's blackboard and controller, and a subtree with a service on its root sequence.
    void MakeTrees()
    {
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        Asset->BlackboardAsset->Keys = {{"Flag", EBlackboardKeyType::Bool}, {"Other", EBlackboardKeyType::Bool}};
        // Tests call this again for each of their cases, and the controller of the last case may
        // still be running a tree.
        Controller = World()->SpawnActor<AAIController>();
        Sub = NewObject<UBehaviorTree>();
        // Sub has to exist before this line and before SubNode, as the nodes are made inside it.
        SubRoot = NewObject<UBTComposite_Sequence>(Sub);
        Sub->RootNode = SubRoot;
        SubService = SubNode<UBTRunService>("SubService");
        SubRoot->Services = {SubService};
        SubWork = SubNode<UBTRunTask>("SubWork");
        // Made with Node and not SubNode: this task belongs to the outer tree, and only its asset
        // is the subtree.
        Enter = Node<UBTTask_RunBehavior>("Run");
        Enter->BehaviorAsset = Sub;
    }
    // The counterpart of Node for the subtree, with Sub as the outer object of what it makes.
    template <typename T>
    T* SubNode(const char* Name)
    {
        T* Made = NewObject<T>(Sub);
        Made->NodeName = Name;
        return Made;
    }

    UBehaviorTree* Sub = nullptr;
    UBTComposite_Sequence* SubRoot = nullptr;
    UBTRunService* SubService = nullptr;
    UBTRunTask* SubWork = nullptr;
    UBTTask_RunBehavior* Enter = nullptr;
};

TEST_F(BehaviorTreeSubtreeTest, ASubtreeRunsInsideTheTreeAndItsTaskFinishesWithTheSubtreesResult)
{
    for (const EBTNodeResult SubResult : {EBTNodeResult::Succeeded, EBTNodeResult::Failed})
    {
        SCOPED_TRACE(SubResult == EBTNodeResult::Succeeded ? "succeeds" : "fails");
        MakeTrees();
        auto* Root = Node<UBTComposite_Sequence>("Root");
        auto* After = Node<UBTRunTask>("After");
        Root->Children = {Enter, After};
        Asset->RootNode = Root;
        auto* Quick = SubNode<UBTRunTask>("Quick");
        // Succeeds at once, so one update goes through the outer tree, into the subtree and on to
        // its second child.
        Quick->ExecuteResult = EBTNodeResult::Succeeded;
        SubRoot->Children = {Quick, SubWork};
        // Called when the subtree's nodes are all in place, so that they know their parents and
        // positions before the tree enters them.
        Sub->InitializeTree();
        UBehaviorTreeComponent* Tree = Run();
        GCalls.clear();
        TickTree(*Tree);
        EXPECT_THAT(GCalls, testing::IsSupersetOf({"SubService.become", "Quick.execute", "Quick.finished.ok", "SubWork.execute"}));
        // The active task is the innermost one, while the task that entered the subtree counts as
        // running all the time.
        EXPECT_EQ(Tree->GetActiveTask(), SubWork);
        EXPECT_EQ(Tree->GetCurrentTree(), Sub);
        EXPECT_TRUE(Tree->IsTaskRunning(*Enter));
        EXPECT_EQ(Executions(*Tree, *SubWork), 1) << "the subtree's nodes have their memory in the run";

        GCalls.clear();
        // The result travels upwards: SubWork ends the subtree's root, that ends the task which
        // entered it, and the outer sequence then either goes on or fails.
        SubWork->FinishLatentTask(*Tree, SubResult);
        TickTree(*Tree);
        EXPECT_EQ(Tree->GetTaskResult(*Enter), SubResult);
        EXPECT_EQ(Tree->GetCurrentTree(), Asset);
        EXPECT_THAT(GCalls, testing::Contains("SubService.cease"));
        EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "After.execute"), SubResult == EBTNodeResult::Succeeded ? 1 : 0);

        // Stopping inside the subtree aborts it and cleans up its nodes' memory.
        TickTree(*Tree);
        // After a success, After is still running. After a failure the root has started again and
        // has come through Quick to SubWork once more, so there is a subtree to stop.
        ASSERT_EQ(Tree->GetActiveTask(), SubResult == EBTNodeResult::Succeeded ? static_cast<UBTTaskNode*>(After) : SubWork);
        if (SubResult == EBTNodeResult::Failed)
        {
            GCalls.clear();
            Controller->GetBrainComponent()->StopLogic("Test");
            // Stopping has left the subtree, so the outer asset is current again.
            EXPECT_EQ(Tree->GetCurrentTree(), Asset);
            EXPECT_THAT(GCalls, testing::IsSupersetOf({"SubWork.abort", "SubWork.finished.aborted", "SubService.cease", "SubWork.cleanup", "Quick.cleanup"}));
        }
    }
}

TEST_F(BehaviorTreeSubtreeTest, KeysAbortBranchesInsideAndAroundASubtreeWhichKeepsItsMemoryWhenEnteredAgain)
{
    auto* Root = Node<UBTComposite_Selector>("Root");
    auto* Urgent = Node<UBTRunTask>("Urgent");
    Urgent->Decorators = {FlagGuard(EBTFlowAbortMode::LowerPriority)};
    Root->Children = {Urgent, Enter};
    Asset->RootNode = Root;
    auto* Inner = SubNode<UBTComposite_Selector>("Inner");
    auto* Guard = SubNode<UBTDecorator_Blackboard>("SubGuard");
    Guard->BlackboardKey.SelectedKeyName = "Other";
    // Watches only its own branch: if the key is cleared, SubWork is aborted and the inner
    // selector tries the next child.
    Guard->FlowAbortMode = EBTFlowAbortMode::Self;
    SubWork->Decorators = {Guard};
    auto* SubFallback = SubNode<UBTRunTask>("SubFallback");
    Inner->Children = {SubWork, SubFallback};
    SubRoot->Children = {Inner};
    // Both trees name keys of one blackboard, so the ids resolved in the subtree fit the board
    // that the controller uses.
    Sub->BlackboardAsset = Asset->BlackboardAsset;
    Sub->InitializeTree();
    UBehaviorTreeComponent* Tree = Run();
    // Set before the first update, or the guard would send the first search on to SubFallback.
    Board()->SetValueAsBool("Other", true);
    TickTree(*Tree);
    ASSERT_EQ(Tree->GetActiveTask(), SubWork);

    // A guard inside the subtree aborts its own branch there.
    GCalls.clear();
    Board()->SetValueAsBool("Other", false);
    TickTree(*Tree);
    // The subtree's service doesn't cease: the search goes on below the subtree's root and doesn't
    // leave it.
    EXPECT_THAT(GCalls, ElementsAre("SubWork.abort", "SubWork.finished.aborted", "SubFallback.execute"));
    EXPECT_TRUE(Tree->IsTaskRunning(*Enter));

    // A guard of the tree around it leaves the whole subtree.
    GCalls.clear();
    Board()->SetValueAsBool("Flag", true);
    TickTree(*Tree);
    // The service on the subtree's root ceases before the new task starts, since the whole subtree
    // is left.
    EXPECT_THAT(GCalls, ElementsAre("SubFallback.abort", "SubFallback.finished.aborted", "SubService.cease", "Urgent.execute"));
    EXPECT_EQ(Tree->GetTaskResult(*Enter), EBTNodeResult::Aborted);

    // Entered again, the subtree's nodes go on with the memory they had.
    Board()->SetValueAsBool("Other", true);
    // The guard on Urgent is LowerPriority, so clearing its key doesn't abort the running task.
    // The test has to end it itself for the selector to go on.
    Board()->SetValueAsBool("Flag", false);
    GCalls.clear();
    Urgent->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    TickTree(*Tree);
    EXPECT_EQ(Tree->GetActiveTask(), SubWork);
    EXPECT_THAT(GCalls, testing::Not(testing::Contains("SubWork.init")));
    // The second execution is counted in the same memory, in keeping with the missing "init"
    // entry.
    EXPECT_EQ(Executions(*Tree, *SubWork), 2);
}

TEST_F(BehaviorTreeSubtreeTest, ASubtreeThatCannotRunFailsItsTask)
{
    for (const char* Case : {"its root's guard fails", "it is the running tree", "it has no root", "no asset"})
    {
        SCOPED_TRACE(Case);
        MakeTrees();
        SubRoot->Children = {SubWork};
        const std::string Name = Case;
        if (Name == "its root's guard fails")
        {
            auto* Guard = SubNode<UBTRunCondition>("RootGuard");
            Guard->bPass = false;
            // The guard sits on the subtree's own root, so it is evaluated when the subtree is
            // entered, not when the outer tree chooses the task.
            SubRoot->Decorators = {Guard};
        }
        // The second case would have the running tree enter itself without end, so the task must
        // fail instead.
        Enter->BehaviorAsset = Name == "it is the running tree" ? Asset : Name == "no asset" ? nullptr : Sub;
        if (Name == "it has no root")
        {
            Sub->RootNode = nullptr;
        }
        // Called in every case after the changes above, including the one where the subtree has
        // lost its root.
        Sub->InitializeTree();
        auto* Root = Node<UBTComposite_Selector>("Root");
        auto* Fallback = Node<UBTRunTask>("Fallback");
        Root->Children = {Enter, Fallback};
        Asset->RootNode = Root;
        UBehaviorTreeComponent* Tree = Run();
        TickTree(*Tree);
        EXPECT_EQ(Tree->GetTaskResult(*Enter), EBTNodeResult::Failed);
        // The failure is dealt with in the same update: the outer selector goes straight on to its
        // next child.
        EXPECT_EQ(Tree->GetActiveTask(), Fallback);
        EXPECT_EQ(Tree->GetCurrentTree(), Asset);
    }
}

TEST_F(BehaviorTreeSubtreeTest, TheSubtreesServicesAndTaskTickWhileItRunsAndStopOnceItIsLeft)
{
    auto* Root = Node<UBTComposite_Sequence>("Root");
    auto* After = Node<UBTRunTask>("After");
    After->bLogTicks = true;
    Root->Children = {Enter, After};
    Asset->RootNode = Root;
    // Ticks at every update, so that a service still listed after the subtree is left would show
    // in the next log.
    SubService->Interval = SubService->RandomDeviation = 0.0f;
    SubWork->bLogTicks = true;
    SubRoot->Children = {SubWork};
    Sub->InitializeTree();
    UBehaviorTreeComponent* Tree = Run();
    const auto Update = [this, Tree] {
        GCalls.clear();
        TickTree(*Tree);
        return GCalls;
    };
    // The subtree is entered by the search of this update, and its service and task tick in it
    // already.
    EXPECT_THAT(Update(), testing::IsSupersetOf({"SubService.become", "SubWork.execute", "SubService.tick", "SubWork.tick"}));
    EXPECT_THAT(Update(), ElementsAre("SubService.tick", "SubWork.tick"));
    SubWork->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    // The finish came between two updates and is handled before the ticks, so After both starts
    // and ticks here, and the subtree's service only ceases.
    EXPECT_THAT(Update(), ElementsAre("SubService.cease", "After.execute", "After.tick"));
    EXPECT_THAT(Update(), ElementsAre("After.tick"));
}
