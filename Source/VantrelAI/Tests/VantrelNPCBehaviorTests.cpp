// NPC behaviours on an AI controller's behaviour component: a request replaces the running behaviour, an instanced
// one runs as a copy from its start to its end, only the done event ends it, and the behaviour-tree behaviour fills
// and empties its subtree slot and blackboard key.
#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "VantrelAITags.h"
#include "VantrelNPCBehaviorComponent.h"
#include "VantrelNPCBehavior_BehaviorTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace
{
// Every call a behaviour hears, as "operation object" (the object's name tells the asset from its copy).
std::vector<std::string> GCalls;
} // namespace

// A behaviour that records its calls; shared unless the instanced kind below.
class URecordingBehavior : public UVantrelNPCBehavior
{
    QS_CLASS(URecordingBehavior, UVantrelNPCBehavior)
public:
    void Initialize(const FVantrelNPCBehaviorContext&) override { Record("Initialize"); }
    void Deinitialize(const FVantrelNPCBehaviorContext&) override { Record("Deinitialize"); }
    void Start(const FVantrelNPCBehaviorContext& Context) override
    {
        Record("Start");
        // Keeping the source of the latest run lets a test tell two runs of one object apart,
        // which the names in GCalls cannot do.
        StartedFor = Context.Source.Get();
    }
    void Finish(const FVantrelNPCBehaviorContext&) override { Record("Finish"); }
    void Abort(const FVantrelNPCBehaviorContext& Context) override
    {
        Record("Abort");
        AbortedFor = Context.Source.Get();
    }
    void OnEvent(const FGameplayTag& Tag, AActor* Owner) override
    {
        // The tag's full name goes into the entry, so a parent tag and its child give different
        // strings, such as "OnEvent AI.NPCBehavior.Event Shared".
        Record("OnEvent " + Tag.ToString());
        EventOwner = Owner;
    }
    // Entries from different behaviours and from OnStarted land in one list, so a test can check
    // the order between them and not just within one object.
    void Record(const std::string& What) const { GCalls.push_back(What + " " + GetName()); }

    UObject* StartedFor = nullptr;
    UObject* AbortedFor = nullptr;
    AActor* EventOwner = nullptr;
};
QS_IMPLEMENT_CLASS(URecordingBehavior, "VantrelAITests")

class UInstancedRecordingBehavior : public URecordingBehavior
{
    QS_CLASS(UInstancedRecordingBehavior, URecordingBehavior)
public:
    // Setting the flag in the constructor makes each object of this class instanced without setup
    // in the tests. The recording methods are inherited, so both kinds write the same entries.
    UInstancedRecordingBehavior() { bInstanced = true; }
};
QS_IMPLEMENT_CLASS(UInstancedRecordingBehavior, "VantrelAITests")

namespace
{
class VantrelNPCBehaviorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // GCalls is global and outlives the fixture, so entries from an earlier test would
        // otherwise show up in this one's exact lists.
        GCalls.clear();
        Controller = World()->SpawnActor<AAIController>();
        Runner = Cast<UVantrelNPCBehaviorComponent>(Controller->AddComponentByClass(UVantrelNPCBehaviorComponent::StaticClass()));
        // The fixed name lets tests spell out whole entries such as "Start Shared". A copy's name
        // has to be read at run time instead.
        Shared = NewObject<URecordingBehavior>(World(), URecordingBehavior::StaticClass(), FName("Shared"));
        Instanced = NewObject<UInstancedRecordingBehavior>(World(), UInstancedRecordingBehavior::StaticClass(), FName("Instanced"));
    }
    // A request from Source; OnStarted records the behaviour it is handed.
    FVantrelNPCBehaviorRequest Request(UVantrelNPCBehavior* Behavior, UObject* Source = nullptr, int16 Priority = -1)
    {
        FVantrelNPCBehaviorRequest Made;
        Made.Source = Source;
        Made.AIController = Controller;
        Made.Behavior = Behavior;
        Made.Priority = Priority;
        // The lambda captures nothing and writes to the global list, so it holds no reference to
        // the fixture. A null behaviour would be logged as "OnStarted none", which keeps a call
        // without a behaviour visible.
        Made.OnStarted = [](UVantrelNPCBehavior* Started) { GCalls.push_back("OnStarted " + (Started ? Started->GetName() : FString("none"))); };
        return Made;
    }

    AAIController* Controller = nullptr;
    UVantrelNPCBehaviorComponent* Runner = nullptr;
    URecordingBehavior* Shared = nullptr;
    UInstancedRecordingBehavior* Instanced = nullptr;
};

TEST_F(VantrelNPCBehaviorTest, ASharedBehaviourRequestedTwiceIsAbortedAndStartedAgainWithoutInitialisation)
{
    auto* Area = NewObject<UObject>(World(), UObject::StaticClass(), FName("Area"));
    auto* Quest = NewObject<UObject>(World(), UObject::StaticClass(), FName("Quest"));
    Runner->RequestBehavior(Request(Shared, Area, 7));
    EXPECT_EQ(Runner->GetCurrentBehavior(), Shared);
    EXPECT_TRUE(Runner->IsBehaviorRunning());
    EXPECT_EQ(Runner->GetCurrentPriority(), 7);
    EXPECT_EQ(Shared->StartedFor, Area);

    Runner->RequestBehavior(Request(Shared, Quest, 2));
    // The list is not cleared between the requests, so it covers both runs. The old run's Abort
    // comes before the new OnStarted, and a shared behaviour gets neither Initialize nor
    // Deinitialize.
    EXPECT_THAT(GCalls, ElementsAre("OnStarted Shared", "Start Shared", "Abort Shared", "OnStarted Shared", "Start Shared"));
    EXPECT_EQ(Shared->AbortedFor, Area) << "the replaced run ends with its own context";
    EXPECT_EQ(Shared->StartedFor, Quest);
    EXPECT_EQ(Runner->GetCurrentPriority(), 2) << "a lower priority replaces all the same";
}

TEST_F(VantrelNPCBehaviorTest, AnInstancedBehaviourRunsAsTheComponentsCopyUntilItIsReplaced)
{
    Runner->RequestBehavior(Request(Instanced));
    UVantrelNPCBehavior* Copy = Runner->GetCurrentBehavior();
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Instanced);
    EXPECT_EQ(Copy->GetOuter(), Runner);
    // The name is taken as a string now because the copy is gone by the time the second list is
    // compared.
    const std::string Name = Copy->GetName();
    EXPECT_THAT(GCalls, ElementsAre("Initialize " + Name, "OnStarted " + Name, "Start " + Name)) << "OnStarted is handed the copy, before its start";

    GCalls.clear();
    // The weak pointer is what may be asked after the next request; the raw Copy pointer must not
    // be followed from then on.
    TWeakObjectPtr<UVantrelNPCBehavior> Gone = Copy;
    Runner->RequestBehavior(Request(Shared));
    // The old copy is wound up completely, Deinitialize included, before the next behaviour is
    // announced or started.
    EXPECT_THAT(GCalls, ElementsAre("Abort " + Name, "Deinitialize " + Name, "OnStarted Shared", "Start Shared"));
    EXPECT_FALSE(Gone.IsValid()) << "the copy is let go at its end";
    EXPECT_EQ(Runner->GetCurrentBehavior(), Shared);
}

TEST_F(VantrelNPCBehaviorTest, OnlyTheDoneEventItselfEndsTheRunningBehaviour)
{
    Runner->OnBehaviorEvent(TAG_AI_NPCBehavior_Event_Done);
    EXPECT_TRUE(GCalls.empty()) << "no behaviour, nothing heard";

    // The tag is registered beneath the done tag, so a hierarchical match would count it as done.
    // The component has to compare for the exact tag.
    const FGameplayTag DoneChild =
        UGameplayTagsManager::Get().AddTag("AI.NPCBehavior.Event.Done.Early", "", EGameplayTagSourceType::DataTable, FName("VantrelNPCBehaviorTests"));
    // Priority 4 differs from the idle value of -1, so the reset checked at the end is a real
    // change.
    Runner->RequestBehavior(Request(Instanced, nullptr, 4));
    UVantrelNPCBehavior* Copy = Runner->GetCurrentBehavior();
    const std::string Name = Copy->GetName();
    GCalls.clear();
    // The two tags sit directly above and below the done tag. Converting the first to FGameplayTag
    // gives both list elements one type, which the braced list needs.
    for (const FGameplayTag& NotDone : {FGameplayTag(TAG_AI_NPCBehavior_Event), DoneChild})
    {
        Runner->OnBehaviorEvent(NotDone);
        EXPECT_TRUE(Runner->IsBehaviorRunning()) << NotDone.ToString();
    }
    // The owner passed with an event is the controller, not the component that forwards it. It is
    // read before the done event, while the copy still exists.
    EXPECT_EQ(static_cast<URecordingBehavior*>(Copy)->EventOwner, Controller);
    Runner->OnBehaviorEvent(TAG_AI_NPCBehavior_Event_Done);
    // The behaviour hears the done event itself before it is ended, and a run that ends this way
    // gets Finish rather than Abort.
    EXPECT_THAT(GCalls, ElementsAre("OnEvent AI.NPCBehavior.Event " + Name, "OnEvent AI.NPCBehavior.Event.Done.Early " + Name,
                                    "OnEvent AI.NPCBehavior.Event.Done " + Name, "Finish " + Name, "Deinitialize " + Name));
    EXPECT_EQ(Runner->GetCurrentBehavior(), nullptr);
    EXPECT_FALSE(Runner->IsBehaviorRunning());
    EXPECT_EQ(Runner->GetCurrentPriority(), -1);
}

TEST_F(VantrelNPCBehaviorTest, ARequestWithoutABehaviourEndsTheRunningOneAndStartsNothing)
{
    Runner->RequestBehavior(Request(Shared));
    Runner->RequestBehavior(Request(nullptr));
    // The empty request carries an OnStarted callback too, yet no "OnStarted none" appears, so the
    // callback is skipped when there is nothing to start.
    EXPECT_THAT(GCalls, ElementsAre("OnStarted Shared", "Start Shared", "Abort Shared"));
    EXPECT_EQ(Runner->GetCurrentBehavior(), nullptr);
    EXPECT_FALSE(Runner->IsBehaviorRunning());
}

TEST_F(VantrelNPCBehaviorTest, TheBehaviourTreeBehaviourFillsTheSubtreeSlotAndKeyWhileItRuns)
{
    auto* MainTree = NewObject<UBehaviorTree>(World(), UBehaviorTree::StaticClass(), FName("BT_Main"));
    auto* Injected = NewObject<UBehaviorTree>(World(), UBehaviorTree::StaticClass(), FName("BT_Injected"));
    auto* Behavior = NewObject<UVantrelNPCBehavior_BehaviorTree>(World());
    Behavior->BehaviorTree = Injected;
    // The main tree has to run first, as the brain and blackboard fetched below are expected to
    // come from it.
    ASSERT_TRUE(Controller->RunBehaviorTree(MainTree));
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->GetBrainComponent());
    UBlackboardComponent* Blackboard = Controller->GetBlackboardComponent();
    ASSERT_NE(Brain, nullptr);
    ASSERT_NE(Blackboard, nullptr);
    const FName Key("NPCBehaviorObject");

    Runner->RequestBehavior(Request(Behavior));
    EXPECT_EQ(Brain->GetDynamicSubtree(TAG_AI_Behavior_NPCBehavior), Injected);
    // The key holds the requested object itself, so this behaviour runs shared and not as a copy.
    EXPECT_EQ(Blackboard->GetValueAsObject(Key), Behavior);
    // Requested again: aborted (emptied) and started again (filled).
    Runner->RequestBehavior(Request(Behavior));
    // This also fixes the order: if the abort came after the new start, the slot would be empty
    // here.
    EXPECT_EQ(Brain->GetDynamicSubtree(TAG_AI_Behavior_NPCBehavior), Injected);
    Runner->OnBehaviorEvent(TAG_AI_NPCBehavior_Event_Done);
    EXPECT_EQ(Brain->GetDynamicSubtree(TAG_AI_Behavior_NPCBehavior), nullptr);
    EXPECT_EQ(Blackboard->GetValueAsObject(Key), nullptr);

    // A controller whose brain is no tree still gets the key on its blackboard.
    auto* Bare = World()->SpawnActor<AAIController>();
    auto* BareBoard = Cast<UBlackboardComponent>(Bare->AddComponentByClass(UBlackboardComponent::StaticClass()));
    FVantrelNPCBehaviorContext Context;
    Context.AIController = Bare;
    // Start is called directly, without the component, and the context carries just a controller.
    // The missing brain must not stop the blackboard from being written.
    Behavior->Start(Context);
    EXPECT_EQ(Bare->GetBrainComponent(), nullptr);
    EXPECT_EQ(BareBoard->GetValueAsObject(Key), Behavior);
}
} // namespace
