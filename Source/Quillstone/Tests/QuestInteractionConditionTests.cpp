// The interaction condition over the real quest middleman and an NPC's own interactable component, with a clock
// double and a quest runtime double that records the wake-ups.
#include "Characters/HumanoidNPCBase.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Focusable/InteractableComponent.h"
#include "Object/ClassRegistration.h"
#include "Pickups/LootableComponent.h"
#include "Quest/Conditions/QuestConditionInteractionType.h"
#include "Quest/Conditions/QuestConditionLootableType.h"
#include "Quest/QuestNodePause.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A made kind of the lootable condition, whose own kinds come with content.
class UTestLootableCondition : public UQuestConditionLootableType
{
    // The body adds nothing, so whatever the tests see from this kind is the behaviour of
    // UQuestConditionLootableType itself.
    QS_CLASS(UTestLootableCondition, UQuestConditionLootableType)
};
// Pairs with the class declaration above; the lootable test creates the class through NewObject.
QS_IMPLEMENT_CLASS(UTestLootableCondition, "QuillstoneTests")

namespace
{
// Every test works on one pause node whose interaction condition refers to an NPC, and on a
// controller that the test starts and stops by hand. Events go in through the middleman or the
// NPC's death delegate; results are read from the controller's latch, the NPC's interactable
// component and the recorded wake-ups.
class QuestInteractionConditionTest : public FEngineTest
{
protected:
    // The doubles are installed before the base fixture is set up, and World() and GameInstance()
    // are used only after it. The condition is tied to the node twice, as its outer and through
    // Node->Condition.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestTimeSystem::StaticClass()}, {UTimeSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Node = NewObject<UQuestNodePause>(World());
        Condition = NewObject<UQuestConditionInteractionType>(Node);
        Node->Condition = Condition;
        NPC = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(FVector(300, 0, 0)));
        // The condition gets the NPC as a soft path inside a reference object, not as a direct
        // pointer, so it has to resolve the reference to reach the actor.
        auto* Reference = NewObject<UStaticActorReference>(World());
        Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(NPC));
        Condition->ActorRef = FActorReference{Reference};
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
        // The quest runtime double keeps no controllers: the test holds the one the runtime would make.
        Controller = NewObject<UQuestConditionInteractionType_Controller>(World());
        // Both links must be set before Start, since no runtime fills them in here.
        Controller->Owner = Condition;
        Controller->Node = Node;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the engine objects go first, while the doubles are still
        // installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Hands out the double's own list by reference, so that a test can clear it between two
    // phases.
    std::vector<int32>& Wakes() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps; }
    UQuestMiddlemanSystemInterface* Middleman() const { return GameInstance()->GetSubsystem<UQuestMiddlemanSystemInterface>(); }
    UTestTimeSystem* Clock() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    UInteractableComponent* Interactable() const { return NPC->InteractableComponent; }

    UQuestNodePause* Node = nullptr;
    UQuestConditionInteractionType* Condition = nullptr;
    UQuestConditionInteractionType_Controller* Controller = nullptr;
    AHumanoidNPCBase* NPC = nullptr;
    FQuestRunContext Context;
};
} // namespace

// Takes one controller through three phases, with a cost that is added, a cost that is only shown,
// and a stopped condition. The controller is stopped before each change of TimeCost, so the next
// Start works with the new value from the beginning.
TEST_F(QuestInteractionConditionTest, AnInteractionThatCostsTimeShowsItLatchesAndPassesTheTimeWhenItHappens)
{
    ASSERT_NE(Clock(), nullptr);
    ASSERT_NE(Interactable(), nullptr);
    // Two segments of an hour and a half.
    Clock()->SegmentsToTargetHour = 2;
    // The clock double holds segments and hours as separate values, so they have to be set to
    // agree: 2 segments of 1.5 hours make 3 hours. The prompt is checked against the first, the
    // passed time against the second.
    Clock()->TimeCostHours = 3.0f;
    EXPECT_EQ(Condition->GetTimeCostHours(), 0.0f) << "no cost without a TimeCost";
    Condition->TimeCost = ETimeCostType::ShowAndAdd;
    EXPECT_FLOAT_EQ(Condition->GetTimeCostHours(), 3.0f);

    // Start is what enables the interactable for the quest and writes the cost to its prompt,
    // before any interaction has happened.
    Controller->Start(Context);
    EXPECT_TRUE(Interactable()->IsEnabledFromQuest());
    EXPECT_EQ(Interactable()->DisplayedTimeSegmentCost, 2) << "the prompt counts segments";
    EXPECT_FALSE(Interactable()->DisplayedTimeSegmentIsLater);
    EXPECT_FALSE(Controller->IsLatched());

    // Time is compared as a difference, so the clock's starting value does not matter. The trigger
    // has to add exactly 3 hours in milliseconds.
    const int64 Before = Clock()->GetCurrentTime();
    Middleman()->ExecuteInteractionAction(NPC, EInteractionConditionType::Started);
    EXPECT_FALSE(Controller->IsLatched()) << "only the trigger counts";
    Middleman()->ExecuteInteractionAction(NPC, EInteractionConditionType::Triggered);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_EQ(Clock()->GetCurrentTime() - Before, 3 * GameTime::MsPerHour);
    EXPECT_EQ(Interactable()->QuestInteractionCounter, 1);
    // Two events were sent, yet the list holds one entry, so the pair caused a single wake-up.
    EXPECT_EQ(Wakes(), std::vector<int32>{-1});

    // A cost that is only shown passes no time and marks the prompt as later.
    Controller->Stop(Context);
    Condition->TimeCost = ETimeCostType::ShowOnly;
    Controller->Start(Context);
    EXPECT_TRUE(Interactable()->DisplayedTimeSegmentIsLater);
    // A new baseline is needed, because the first phase already moved the clock by three hours.
    const int64 Shown = Clock()->GetCurrentTime();
    Middleman()->ExecuteInteractionAction(NPC, EInteractionConditionType::Triggered);
    EXPECT_EQ(Clock()->GetCurrentTime(), Shown);

    // Stopping releases the quest interaction and unregisters: a later trigger is not heard.
    Controller->Stop(Context);
    EXPECT_FALSE(Interactable()->IsEnabledFromQuest());
    // The latch and the wake-up list are reset by hand, so that only the trigger below could set
    // them again.
    Controller->SetLatched(false);
    Wakes().clear();
    Middleman()->ExecuteInteractionAction(NPC, EInteractionConditionType::Triggered);
    EXPECT_FALSE(Controller->IsLatched());
    EXPECT_TRUE(Wakes().empty());
}

// Follows a death along its whole route: the NPC's delegate reaches the controller, which wakes
// the node with a code of its own, and the node turns that code into the "Stopped" output. The
// latch stays open throughout, which keeps a death apart from a completed interaction.
TEST_F(QuestInteractionConditionTest, TheObservedCharacterDyingStopsThePauseNodeWithoutAnInteraction)
{
    Controller->Start(Context);
    EXPECT_EQ(Controller->GetObservedCharacter(), NPC);
    NPC->OnDied.Broadcast();
    EXPECT_EQ(Wakes(), std::vector<int32>{UQuestNodePause::WakeObservedCharacterDied});
    EXPECT_FALSE(Controller->IsLatched());
    // The runtime double only records wake-ups, so the test passes the recorded code on to the
    // node itself.
    FQuestNodeActivation Activation(Node, UQuestNodePause::WakeObservedCharacterDied);
    Node->OnWakeUp(Context, nullptr, Activation);
    // Has to hold before the next line, which uses the first result as an index into Outputs.
    ASSERT_EQ(Activation.Result.Num(), 1);
    EXPECT_EQ(Node->Outputs[size_t(Activation.Result[0])].Name, FName("Stopped"));

    // Without bStopWhenActorDies the death is not watched.
    Controller->Stop(Context);
    Wakes().clear();
    // Changed between Stop and Start, because the character to watch is picked up when the
    // controller starts.
    Condition->bStopWhenActorDies = false;
    Controller->Start(Context);
    EXPECT_EQ(Controller->GetObservedCharacter(), nullptr);
    NPC->OnDied.Broadcast();
    EXPECT_TRUE(Wakes().empty());
    Controller->Stop(Context);
}

// PostLoad converts the old flag only where TimeCost is still None; a TimeCost that was already
// chosen wins over the flag.
TEST_F(QuestInteractionConditionTest, OldDataWithATimeCostFlagLoadsAsShowAndAdd)
{
    const struct
    {
        bool bHasTimeCost;
        ETimeCostType TimeCost;
        ETimeCostType Expected;
        // The expected bHasTimeCostOriginalValue, which is true only in the row that is converted.
        bool bOriginal;
    } Cases[] = {
        {true, ETimeCostType::None, ETimeCostType::ShowAndAdd, true},
        {true, ETimeCostType::ShowOnly, ETimeCostType::ShowOnly, false},
        {false, ETimeCostType::None, ETimeCostType::None, false},
    };
    for (const auto& Case : Cases)
    {
        auto* Loaded = NewObject<UQuestConditionInteractionType>(Node);
        Loaded->bHasTimeCost = Case.bHasTimeCost;
        Loaded->TimeCost = Case.TimeCost;
        // Called by hand once the fields hold what old data would have left in them.
        Loaded->PostLoad();
        EXPECT_EQ(Loaded->TimeCost, Case.Expected) << int(Case.TimeCost);
        EXPECT_EQ(Loaded->bHasTimeCostOriginalValue, Case.bOriginal) << int(Case.TimeCost);
        // A conversion moves the flag instead of copying it. In the first row the flag was true
        // and was converted, so it ends false; in the second it was true but not converted, so it
        // stays true.
        EXPECT_EQ(Loaded->bHasTimeCost, Case.bHasTimeCost && !Case.bOriginal) << int(Case.TimeCost);
    }
}

// Both kinds search the same actors, so a difference in the result comes from what each kind
// accepts.
TEST_F(QuestInteractionConditionTest, TheLootableKindWaitsOnlyOnLootableComponents)
{
    AActor* Chest = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(-300, 0, 0)));
    // The plain component has to be added before the lootable one. The other way round both kinds
    // would find the lootable one first, and the table could not tell them apart.
    auto* Plain = Cast<UInteractableComponent>(Chest->AddComponentByClass(UInteractableComponent::StaticClass()));
    auto* Loot = Cast<ULootableComponent>(Chest->AddComponentByClass(ULootableComponent::StaticClass()));
    ASSERT_TRUE(Plain && Loot && Interactable());
    auto* Lootable = NewObject<UTestLootableCondition>(Node);
    const struct
    {
        const char* Name;
        const UQuestConditionInteractionType* Kind;
        const AActor* Actor;
        // A null pointer means that the kind finds nothing it accepts on that actor.
        const UInteractableComponent* Expected;
    } Cases[] = {
        {"the interaction kind takes the first interactable", Condition, Chest, Plain},
        {"the lootable kind passes over a plain one", Lootable, Chest, Loot},
        {"the lootable kind refuses an NPC's own", Lootable, NPC, nullptr},
        {"the interaction kind takes an NPC's own", Condition, NPC, Interactable()},
        {"no actor", Lootable, nullptr, nullptr},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Case.Kind->FindInteractable(Case.Actor), Case.Expected) << Case.Name;
    }
    EXPECT_FALSE(Lootable->AcceptsInteractable(nullptr));
    EXPECT_FALSE(Condition->AcceptsInteractable(nullptr));
    // What the kind refuses it leaves alone.
    Lootable->ApplySettings(NPC);
    // No controller was started in this test, so an enabled component could only come from the
    // ApplySettings call above.
    EXPECT_FALSE(Interactable()->IsEnabledFromQuest());
    Lootable->ApplySettings(Chest);
    EXPECT_TRUE(Loot->IsEnabledFromQuest());
    EXPECT_FALSE(Plain->IsEnabledFromQuest());
}
