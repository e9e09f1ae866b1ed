// The behaviour-tree stand-in as nodes meet it: key selectors resolved against the tree's blackboard asset, latent
// task finish and abort, task ticks, the service interval, node placement, child overrides and dynamic subtrees.
#include "AI/AIController.h"
#include "AI/BTNode.h"
#include "AI/BTTask_RunBehaviorDynamic.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "Abilities/GameplayTask.h"
#include "AllocationCounter.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

#include <limits>

namespace
{
// Answers what the test asks and counts what the tree calls.
class UBTTestTask : public UBTTaskNode
{
    QS_CLASS(UBTTestTask, UBTTaskNode)
public:
    // Both flags are needed for the counters below: they ask the component for the TickTask and
    // OnTaskFinished calls.
    UBTTestTask()
    {
        bNotifyTick = true;
        bNotifyTaskFinished = true;
    }
    uint16 GetInstanceMemorySize() const override { return sizeof(int32); }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent&, uint8* NodeMemory) override
    {
        // The count lives in the node memory, not in the object, so one task run by two components
        // shows two separate counts.
        ++*reinterpret_cast<int32*>(NodeMemory);
        return ExecuteResult;
    }
    // Answering InProgress leaves the abort open: the task goes on running until FinishLatentAbort
    // is called.
    EBTNodeResult AbortTask(UBehaviorTreeComponent&, uint8*) override { return AbortResult; }
    void TickTask(UBehaviorTreeComponent&, uint8*, float) override { ++Ticks; }
    // Kept as a list rather than a last value, so that a second, unwanted finish shows as an extra
    // element.
    void OnTaskFinished(UBehaviorTreeComponent&, uint8*, EBTNodeResult Result) override { Finished.push_back(Result); }
    EBTNodeResult ExecuteResult = EBTNodeResult::InProgress;
    EBTNodeResult AbortResult = EBTNodeResult::Aborted;
    int32 Ticks = 0;
    std::vector<EBTNodeResult> Finished;
};

class UBTTestService : public UBTService
{
    QS_CLASS(UBTTestService, UBTService)
public:
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override
    {
        // The base class's tick runs first, so this override adds the record to it instead of
        // replacing it.
        UBTService::TickNode(OwnerComp, NodeMemory, DeltaSeconds);
        Deltas.push_back(DeltaSeconds);
    }
    std::vector<float> Deltas;
};

class UBTTestKeyTask : public UBTTask_BlackboardBase
{
    QS_CLASS(UBTTestKeyTask, UBTTask_BlackboardBase)
};

// A ticking gameplay task that counts its ticks and may end another on its first.
class UBTTestTickingTask : public UGameplayTask
{
    QS_CLASS(UBTTestTickingTask, UGameplayTask)
public:
    void Start(UGameplayTasksComponent& Component)
    {
        // Set before the task is handed to the component and activated, so that the component
        // meets a ticking task from the start.
        bTickingTask = true;
        InitTask(&Component);
        ReadyForActivation();
    }
    void TickTask(float) override
    {
        ++Ticks;
        // Ends stays null for a task that ends nobody. The count check keeps EndTask to the first
        // tick, so later ticks don't ask for it again.
        if (Ends && Ticks == 1)
            Ends->EndTask();
    }
    int32 Ticks = 0;
    UGameplayTask* Ends = nullptr;
};
} // namespace

// One parent tag and two children: the parent serves to show that a slot is found by its exact tag
// and not by a related one.
QS_DEFINE_NATIVE_TAG(TAG_BTTest_Slot, "BTTest.Slot");
QS_DEFINE_NATIVE_TAG(TAG_BTTest_Slot_A, "BTTest.Slot.A");
QS_DEFINE_NATIVE_TAG(TAG_BTTest_Slot_B, "BTTest.Slot.B");

QS_IMPLEMENT_CLASS(UBTTestTask, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTTestService, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTTestKeyTask, "PlatformAITests")
QS_IMPLEMENT_CLASS(UBTTestTickingTask, "PlatformAITests")

class BehaviorTreeNodeTest : public FEngineTest
{
protected:
    // The base fixture is set up first. The tree component made here belongs to no actor; tests
    // that need a controller or its brain add their own.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Tree = NewObject<UBehaviorTreeComponent>();
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        // The order counts: a key's id is its position here, so Target is 0 and Facing is 6, which
        // a test below checks. The third value is the base class that object and class keys are
        // limited to; "Anything" has none.
        Asset->BlackboardAsset->Keys = {{"Target", EBlackboardKeyType::Object, AActor::StaticClass()},
                                        {"Anything", EBlackboardKeyType::Object, nullptr},
                                        {"Destination", EBlackboardKeyType::Vector, nullptr},
                                        {"Flag", EBlackboardKeyType::Bool, nullptr},
                                        {"PawnClass", EBlackboardKeyType::Class, APawn::StaticClass()},
                                        {"Label", EBlackboardKeyType::String, nullptr},
                                        {"Facing", EBlackboardKeyType::Rotator, nullptr}};
    }
    UBehaviorTreeComponent* Tree = nullptr;
    UBehaviorTree* Asset = nullptr;
};

TEST_F(BehaviorTreeNodeTest, KeySelectorsTakeOnlyTheKindsTheirFiltersAccept)
{
    // Each case adds at most one filter to its selector; None leaves the selector without any.
    enum class EFilter { None, Actor, Vector, Bool, ActorClass, PawnClass, ControllerClass, String, Rotator };
    struct FCase
    {
        const char* Key;
        EFilter Filter;
        // None here means that the selector stayed unresolved, either because the key is missing
        // or because the filter refused it.
        EBlackboardKeyType Expected;
    };
    const FCase Cases[] = {
        {"Target", EFilter::Actor, EBlackboardKeyType::Object},
        {"Anything", EFilter::Actor, EBlackboardKeyType::None}, // an object key of any object is not an actor key
        {"Target", EFilter::Vector, EBlackboardKeyType::None},
        {"Destination", EFilter::Vector, EBlackboardKeyType::Vector},
        {"Flag", EFilter::Bool, EBlackboardKeyType::Bool},
        {"Flag", EFilter::None, EBlackboardKeyType::Bool},
        {"Missing", EFilter::None, EBlackboardKeyType::None},
        {"PawnClass", EFilter::ActorClass, EBlackboardKeyType::Class},
        {"PawnClass", EFilter::PawnClass, EBlackboardKeyType::Class},
        {"PawnClass", EFilter::ControllerClass, EBlackboardKeyType::None},
        {"PawnClass", EFilter::Actor, EBlackboardKeyType::None}, // a class key is no object key
        {"Label", EFilter::String, EBlackboardKeyType::String},
        {"Facing", EFilter::Rotator, EBlackboardKeyType::Rotator},
        {"Facing", EFilter::Vector, EBlackboardKeyType::None},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh task for each case, since filters are added to a selector and would otherwise
        // pile up from case to case.
        auto* Task = NewObject<UBTTestKeyTask>();
        Task->BlackboardKey.SelectedKeyName = Case.Key;
        switch (Case.Filter)
        {
        case EFilter::Actor: Task->BlackboardKey.AddObjectFilter(AActor::StaticClass()); break;
        case EFilter::Vector: Task->BlackboardKey.AddVectorFilter(); break;
        case EFilter::Bool: Task->BlackboardKey.AddBoolFilter(); break;
        case EFilter::ActorClass: Task->BlackboardKey.AddClassFilter(AActor::StaticClass()); break;
        // The PawnClass key is limited to APawn. A filter for pawns or for actors, which pawns
        // derive from, accepts it; a filter for controllers, which are no base of APawn, doesn't.
        case EFilter::PawnClass: Task->BlackboardKey.AddClassFilter(APawn::StaticClass()); break;
        case EFilter::ControllerClass: Task->BlackboardKey.AddClassFilter(AAIController::StaticClass()); break;
        case EFilter::String: Task->BlackboardKey.AddStringFilter(); break;
        case EFilter::Rotator: Task->BlackboardKey.AddRotatorFilter(); break;
        case EFilter::None: break;
        }
        // The selector is resolved in here, against the asset's blackboard, so the key name and
        // the filter have to be set before this call.
        Task->InitializeNode(*Asset, nullptr);
        EXPECT_EQ(Task->BlackboardKey.SelectedKeyType, Case.Expected) << Case.Key << " filter " << int(Case.Filter);
    }
    // A tree without a blackboard resolves nothing.
    auto* Task = NewObject<UBTTestKeyTask>();
    // The same name resolved to Bool above, so the only thing that differs now is the missing
    // blackboard.
    Task->BlackboardKey.SelectedKeyName = "Flag";
    // This takes the blackboard away from the fixture's own asset, so it has to come after every
    // case that resolves a key.
    Asset->BlackboardAsset = nullptr;
    Task->InitializeNode(*Asset, nullptr);
    EXPECT_FALSE(Task->BlackboardKey.IsSet());
}

TEST_F(BehaviorTreeNodeTest, KeysHaveIdsAndTwoKeysOfAKindCompareByThatKind)
{
    EXPECT_EQ(Asset->BlackboardAsset->GetKeyID("Target"), 0);
    EXPECT_EQ(Asset->BlackboardAsset->GetKeyID("Facing"), 6);
    // An unknown name gives INDEX_NONE rather than an id that could be mistaken for a key's.
    EXPECT_EQ(Asset->BlackboardAsset->GetKeyID("Missing"), INDEX_NONE);

    auto* Board = NewObject<UBlackboardComponent>();
    Board->SetValueAsClass("A", APawn::StaticClass());
    // Set under the same key as the class before it: the new kind replaces the old value, and
    // reading the key as a class then gives null.
    Board->SetValueAsString("A", "north");
    EXPECT_EQ(Board->GetValueAsClass("A"), nullptr) << "a key holds one value, the last set";
    EXPECT_EQ(Board->GetValueAsString("A"), "north");
    Board->SetValueAsRotator("R", FRotator(0, 90, 0));
    EXPECT_EQ(Board->GetValueAsRotator("R"), FRotator(0, 90, 0));
    // A key that was never set reads as the kind's default value.
    EXPECT_EQ(Board->GetValueAsRotator("Unset"), FRotator());

    struct FCase
    {
        EBlackboardKeyType Type;
        // Each setter turns a rank into a value of its kind: for Float, rank 1 is 0.5 and rank 2
        // is 1.0; for Bool, false and true; for String, "x" and "xx".
        std::function<void(FName, int)> Set; // the key, a rank: equal ranks are equal values
        // Ordered kinds answer Less or Greater; the others can only tell Equal from NotEqual.
        bool bOrdered;
    };
    const FCase Cases[] = {
        {EBlackboardKeyType::Float, [&](FName K, int R) { Board->SetValueAsFloat(K, R * 0.5f); }, true},
        {EBlackboardKeyType::Enum, [&](FName K, int R) { Board->SetValueAsEnum(K, uint8(R)); }, true},
        {EBlackboardKeyType::Bool, [&](FName K, int R) { Board->SetValueAsBool(K, R == 2); }, false},
        {EBlackboardKeyType::Vector, [&](FName K, int R) { Board->SetValueAsVector(K, FVector(R, 0, 0)); }, false},
        {EBlackboardKeyType::Rotator, [&](FName K, int R) { Board->SetValueAsRotator(K, FRotator(0, R, 0)); }, false},
        {EBlackboardKeyType::String, [&](FName K, int R) { Board->SetValueAsString(K, std::string(size_t(R), 'x')); }, false},
        {EBlackboardKeyType::Name, [&](FName K, int R) { Board->SetValueAsName(K, FName(R == 1 ? "One" : "Two")); }, false},
        {EBlackboardKeyType::Class, [&](FName K, int R) { Board->SetValueAsClass(K, R == 1 ? APawn::StaticClass() : AActor::StaticClass()); }, false},
    };
    for (const FCase& Case : Cases)
    {
        // A and B are used again for every kind. This works because setting a key replaces
        // whatever kind of value it held.
        Case.Set("A", 1);
        Case.Set("B", 2);
        EXPECT_EQ(Board->CompareKeyValues(Case.Type, "A", "B"), Case.bOrdered ? EBlackboardCompare::Less : EBlackboardCompare::NotEqual) << int(Case.Type);
        // The swapped comparison must mirror the first: Less becomes Greater, while NotEqual stays
        // as it is.
        EXPECT_EQ(Board->CompareKeyValues(Case.Type, "B", "A"), Case.bOrdered ? EBlackboardCompare::Greater : EBlackboardCompare::NotEqual) << int(Case.Type);
        // B now gets A's rank, so every kind, ordered or not, must answer Equal.
        Case.Set("B", 1);
        EXPECT_EQ(Board->CompareKeyValues(Case.Type, "A", "B"), EBlackboardCompare::Equal) << int(Case.Type);
    }
    auto* Pawn = World()->SpawnActor<AActor>();
    Board->SetValueAsObject("A", Pawn);
    Board->SetValueAsObject("B", Pawn);
    EXPECT_EQ(Board->CompareKeyValues(EBlackboardKeyType::Object, "A", "B"), EBlackboardCompare::Equal);
    // A still holds the actor and B holds nothing, so an object and an empty key differ.
    Board->ClearValue("B");
    EXPECT_EQ(Board->CompareKeyValues(EBlackboardKeyType::Object, "A", "B"), EBlackboardCompare::NotEqual);
}

TEST_F(BehaviorTreeNodeTest, NodesKnowTheirParentAndWhetherItIsAComposite)
{
    auto* Composite = NewObject<UBTCompositeNode>();
    auto* Task = NewObject<UBTTestTask>();
    // The parent isn't known from construction; InitializeNode sets it together with the tree
    // asset.
    EXPECT_EQ(Task->GetParentNode(), nullptr);
    Task->InitializeNode(*Asset, Composite);
    EXPECT_EQ(Task->GetParentNode(), Composite);
    EXPECT_EQ(Task->GetTreeAsset(), Asset);
    EXPECT_TRUE(Composite->IsComposite());
    EXPECT_FALSE(Task->IsComposite());
}

TEST_F(BehaviorTreeNodeTest, LatentTasksFinishOnceAndKeepTheirMemoryPerTree)
{
    auto* Task = NewObject<UBTTestTask>();
    // The first execution raises the memory's count to 1 and leaves the task running, so there is
    // no result yet.
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    EXPECT_TRUE(Tree->IsTaskRunning(*Task));
    EXPECT_EQ(Tree->GetTaskResult(*Task), std::nullopt);
    // A running task is not started again.
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    Tree->TickTasks(0.1f);
    EXPECT_EQ(Task->Ticks, 1);
    // The first finish decides. The second call meets a task that is no longer running and changes
    // neither the result nor the list.
    Task->FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
    Task->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    EXPECT_THAT(Task->Finished, testing::ElementsAre(EBTNodeResult::Succeeded));
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Succeeded);
    // A finished task gets no further ticks, so the count stays at 1.
    Tree->TickTasks(0.1f);
    EXPECT_EQ(Task->Ticks, 1);
    // The memory stays the tree's: the second execution sees the first's count; another tree starts afresh.
    Task->ExecuteResult = EBTNodeResult::Failed;
    // This is the second time ExecuteTask of the node runs. Had the repeated call above reached it
    // while the task was running, the count read next would be 3 instead of 2.
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed);
    EXPECT_EQ(*reinterpret_cast<int32*>(Tree->GetNodeMemory(*Task)), 2);
    auto* Other = NewObject<UBehaviorTreeComponent>();
    // Asking another component for the memory gives a zeroed block of its own.
    EXPECT_EQ(*reinterpret_cast<int32*>(Other->GetNodeMemory(*Task)), 0);
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Failed);
}

TEST_F(BehaviorTreeNodeTest, AbortsFinishAbortedAtOnceOrLatently)
{
    auto* Task = NewObject<UBTTestTask>();
    // Not running: nothing to abort.
    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);
    // Aborting an idle task answers Aborted without calling the task, so OnTaskFinished isn't
    // heard.
    EXPECT_TRUE(Task->Finished.empty());

    Tree->ExecuteTask(*Task);
    // AbortResult is Aborted by default, so the abort is over when the call returns and the result
    // can be read at once.
    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Aborted);

    // From here the task asks for time: the abort answers InProgress and the task counts as
    // running until it reports the end itself.
    Task->AbortResult = EBTNodeResult::InProgress;
    Tree->ExecuteTask(*Task);
    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::InProgress);
    EXPECT_TRUE(Tree->IsTaskRunning(*Task));
    Task->FinishLatentAbort(*Tree);
    // One entry for the abort that ended at once and one for the latent one; the pending abort
    // added none of its own.
    EXPECT_THAT(Task->Finished, testing::ElementsAre(EBTNodeResult::Aborted, EBTNodeResult::Aborted));
    EXPECT_FALSE(Tree->IsTaskRunning(*Task));
}

TEST_F(BehaviorTreeNodeTest, TheTreeIsTheControllersBrainAndStoppingItAbortsItsRunningTasks)
{
    auto* Controller = World()->SpawnActor<AAIController>();
    EXPECT_EQ(Controller->GetBrainComponent(), nullptr);
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    ASSERT_NE(Brain, nullptr);
    EXPECT_EQ(Controller->GetBrainComponent(), Brain) << "the first brain without one set";
    auto* Other = Cast<UBrainComponent>(Controller->AddComponentByClass(UBrainComponent::StaticClass()));
    // A brain that is set wins over the one found among the components; setting null goes back to
    // the search, which finds the first again.
    Controller->SetBrainComponent(Other);
    EXPECT_EQ(Controller->GetBrainComponent(), Other);
    Controller->SetBrainComponent(nullptr);
    EXPECT_EQ(Controller->GetBrainComponent(), Brain);

    // Pause and resume only a running brain, each once.
    Brain->PauseLogic("Test");
    // A pause before StartLogic has no effect and isn't remembered for later.
    EXPECT_FALSE(Brain->IsPaused());
    Brain->StartLogic();
    Brain->PauseLogic("Test");
    Brain->PauseLogic("Test");
    // A paused brain still counts as running.
    EXPECT_TRUE(Brain->IsRunning());
    EXPECT_TRUE(Brain->IsPaused());
    // One resume undoes both pauses: they aren't counted.
    Brain->ResumeLogic("Test");
    EXPECT_FALSE(Brain->IsPaused());
    Brain->ResumeLogic("Test");
    EXPECT_FALSE(Brain->IsPaused());

    // One task stays in progress and the other is finished by the time the logic stops, which
    // shows that stopping reaches running tasks only.
    auto* Latent = NewObject<UBTTestTask>();
    auto* Done = NewObject<UBTTestTask>();
    Done->ExecuteResult = EBTNodeResult::Succeeded;
    Brain->ExecuteTask(*Latent);
    Brain->ExecuteTask(*Done);
    // Paused on purpose, so that the stop also has a pause to clear.
    Brain->PauseLogic("Test");
    Brain->StopLogic("OstraAI");
    EXPECT_FALSE(Brain->IsRunning());
    EXPECT_FALSE(Brain->IsPaused());
    EXPECT_THAT(Latent->Finished, testing::ElementsAre(EBTNodeResult::Aborted));
    EXPECT_THAT(Done->Finished, testing::ElementsAre(EBTNodeResult::Succeeded)) << "a finished task is not aborted";

    Brain->ExecuteTask(*Latent);
    // No tree was started in this brain. The abort of the running task shows as soon as the call
    // returns, without an update in between.
    Brain->RestartLogic();
    EXPECT_TRUE(Brain->IsRunning());
    EXPECT_THAT(Latent->Finished, testing::ElementsAre(EBTNodeResult::Aborted, EBTNodeResult::Aborted));
}

TEST_F(BehaviorTreeNodeTest, ServicesTickAtTheirIntervalWithTheTimeSinceTheirLastTick)
{
    auto* Service = NewObject<UBTTestService>();
    Service->Interval = 0.5f;
    // Without a deviation the interval is exactly 0.5 s and the frames can be counted.
    Service->RandomDeviation = 0.0f;
    // The component isn't running a tree here; the service is entered by hand and ticked through
    // TickAuxiliaryNodes alone.
    Tree->BecomeRelevant(*Service);
    for (int32 Frame = 0; Frame < 6; ++Frame)
    {
        Tree->TickAuxiliaryNodes(0.2f);
    }
    // The first frame ticks; then every third frame (0.6 s have passed by then).
    ASSERT_EQ(Service->Deltas.size(), 2u);
    EXPECT_FLOAT_EQ(Service->Deltas[0], 0.2f);
    EXPECT_FLOAT_EQ(Service->Deltas[1], 0.6f);
}

TEST_F(BehaviorTreeNodeTest, DynamicSubtreesAreHeldPerTag)
{
    const FGameplayTag Neutral = TAG_BTTest_Slot_A;
    const FGameplayTag Offense = TAG_BTTest_Slot_B;
    auto* Other = NewObject<UBehaviorTree>();
    Tree->SetDynamicSubtree(Neutral, Asset);
    Tree->SetDynamicSubtree(Offense, Other);
    EXPECT_EQ(Tree->GetDynamicSubtree(Neutral), Asset);
    EXPECT_EQ(Tree->GetDynamicSubtree(Offense), Other);
    // Setting null empties this tag's slot.
    Tree->SetDynamicSubtree(Neutral, nullptr);
    EXPECT_EQ(Tree->GetDynamicSubtree(Neutral), nullptr);
}

TEST_F(BehaviorTreeNodeTest, DynamicNodesRunTheirSlotsTreeAndAChangedSlotSearchesFromTheRootAtTheNextUpdate)
{
    auto* Controller = World()->SpawnActor<AAIController>();
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    ASSERT_NE(Brain, nullptr);
    auto* Default = NewObject<UBehaviorTree>();
    auto* Injected = NewObject<UBehaviorTree>();
    // The asset has no root node, so nothing is searched for and the test itself can execute the
    // dynamic node.
    Brain->StartTree(*Asset);
    EXPECT_TRUE(Brain->IsRunning());
    EXPECT_EQ(Brain->GetRootTree(), Asset);
    EXPECT_EQ(Brain->GetCurrentTree(), Asset);

    auto* Dynamic = NewObject<UBTTask_RunBehaviorDynamic>();
    Dynamic->InjectionTag = TAG_BTTest_Slot_A;
    EXPECT_EQ(Brain->ExecuteTask(*Dynamic), EBTNodeResult::Failed) << "neither slot nor default";
    Dynamic->DefaultBehaviorAsset = Default;
    // The slot is still empty, so the node falls back on its default asset, which becomes the
    // current tree while the node runs.
    EXPECT_EQ(Brain->ExecuteTask(*Dynamic), EBTNodeResult::InProgress);
    EXPECT_EQ(Brain->GetCurrentTree(), Default);

    // Slots of other tags, the parent tag among them, are not this node's.
    Brain->SetDynamicSubtree(TAG_BTTest_Slot_B, Injected);
    Brain->SetDynamicSubtree(TAG_BTTest_Slot, Injected);
    // The whole engine loop is ticked here, so the brain gets its update the way it does in a
    // game.
    Loop.Tick();
    EXPECT_EQ(Brain->GetRootSearchCount(), 0);
    EXPECT_TRUE(Brain->IsTaskRunning(*Dynamic));

    // This is the node's own tag and the node is running, so the change asks for a search from the
    // root, which waits for the next update.
    Brain->SetDynamicSubtree(TAG_BTTest_Slot_A, Injected);
    EXPECT_TRUE(Brain->IsTaskRunning(*Dynamic)) << "not before the next update";
    Loop.Tick();
    EXPECT_EQ(Brain->GetRootSearchCount(), 1);
    // The search aborts the running node and leaves its subtree, so the root's asset is current
    // again.
    EXPECT_EQ(Brain->GetTaskResult(*Dynamic), EBTNodeResult::Aborted);
    EXPECT_EQ(Brain->GetCurrentTree(), Asset);
    // Executed again, the node takes the slot's tree, which goes before its default.
    EXPECT_EQ(Brain->ExecuteTask(*Dynamic), EBTNodeResult::InProgress);
    EXPECT_EQ(Brain->GetCurrentTree(), Injected);

    // Once the node has finished, a changed slot asks no search.
    Dynamic->FinishLatentTask(*Brain, EBTNodeResult::Succeeded);
    EXPECT_EQ(Brain->GetCurrentTree(), Asset);
    // The slot does change, but no running node uses it, so the count of searches stays at 1.
    Brain->SetDynamicSubtree(TAG_BTTest_Slot_A, Default);
    Loop.Tick();
    EXPECT_EQ(Brain->GetRootSearchCount(), 1);
}

TEST_F(BehaviorTreeNodeTest, ChildOverridesAreKeptPerTreeUntilTakenAndNextTickWishesAreRecorded)
{
    auto* Composite = NewObject<UBTCompositeNode>();
    // Two children, so the indexes that can be set are 0 and 1.
    Composite->Children = {NewObject<UBTTestTask>(), NewObject<UBTTestTask>()};
    EXPECT_EQ(Composite->GetChildOverride(*Tree), INDEX_NONE);
    // Each set in turn; a refused index keeps the override before it.
    const struct
    {
        int8 Index;
        int8 Kept;
    } Cases[] = {{1, 1}, {0, 0}, {2, 0}, {-2, 0}, {INDEX_NONE, INDEX_NONE}, {1, 1}};
    // The cases build on one another: 1 and 0 are taken, 2 and -2 are refused and leave 0,
    // INDEX_NONE clears the override, and 1 is set again for the checks below.
    for (const auto& Case : Cases)
    {
        Composite->SetChildOverride(*Tree, Case.Index);
        EXPECT_EQ(Composite->GetChildOverride(*Tree), Case.Kept) << int32(Case.Index);
    }
    auto* Other = NewObject<UBehaviorTreeComponent>();
    EXPECT_EQ(Composite->GetChildOverride(*Other), INDEX_NONE);
    // Taking the override returns it and clears it, so it can decide one step only.
    EXPECT_EQ(Composite->TakeChildOverride(*Tree), 1);
    EXPECT_EQ(Composite->GetChildOverride(*Tree), INDEX_NONE);

    Tree->ScheduleNextTick(0.0f);
    Tree->ScheduleNextTick(0.25f);
    // A negative time and a value that is not a number are dropped; zero is a valid wish and is
    // kept.
    Tree->ScheduleNextTick(-1.0f);
    Tree->ScheduleNextTick(std::numeric_limits<float>::quiet_NaN());
    EXPECT_THAT(Tree->GetScheduledTicks(), testing::ElementsAre(0.0f, 0.25f));
}

TEST_F(BehaviorTreeNodeTest, TheControllersGameplayTasksComponentIsMadeOnFirstUseOnce)
{
    auto* Controller = World()->SpawnActor<AAIController>();
    // Nothing exists until somebody asks, so a controller without gameplay tasks has no such
    // component.
    EXPECT_EQ(Controller->FindComponentByClass<UGameplayTasksComponent>(), nullptr);
    UGameplayTasksComponent* Tasks = Controller->GetGameplayTasksComponent();
    ASSERT_NE(Tasks, nullptr);
    EXPECT_EQ(Tasks->GetOwner(), Controller);
    EXPECT_EQ(Tasks->GetFName(), FName("GameplayTasksComponent"));
    EXPECT_TRUE(Tasks->IsRegistered());
    EXPECT_EQ(Controller->GetGameplayTasksComponent(), Tasks);

    // A controller that has one already uses it.
    auto* Other = World()->SpawnActor<AAIController>();
    // Added before the first request, this component must be returned instead of a second one
    // being made.
    auto* Own = Cast<UGameplayTasksComponent>(Other->AddComponentByClass(UGameplayTasksComponent::StaticClass()));
    EXPECT_EQ(Other->GetGameplayTasksComponent(), Own);
}

TEST_F(BehaviorTreeNodeTest, AControllersTicksRunItsActiveTasksInOrderSkipOneEndedOnTheWayAndAllocateNothing)
{
    auto* Controller = World()->SpawnActor<AAIController>();
    UGameplayTasksComponent* Component = Controller->GetGameplayTasksComponent();
    UBTTestTickingTask* Tasks[3];
    // Bound by reference, so that the assignment in the loop fills the array.
    for (UBTTestTickingTask*& Task : Tasks)
    {
        Task = NewObject<UBTTestTickingTask>();
        Task->Start(*Component);
    }
    // Set after all three are active: the first task then ends the third while the component is
    // going through its tasks.
    Tasks[0]->Ends = Tasks[2];
    Component->TickComponent(0.1f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Tasks[0]->Ticks, 1);
    EXPECT_EQ(Tasks[1]->Ticks, 1);
    EXPECT_EQ(Tasks[2]->Ticks, 0) << "ended by the first before its turn";
    // Opened after the first tick, so that only the second, with two tasks left, is measured.
    const QSAllocationCounter::FScope Scope;
    Component->TickComponent(0.1f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Scope.ThisThread(), 0);
    EXPECT_EQ(Tasks[1]->Ticks, 2);
}
