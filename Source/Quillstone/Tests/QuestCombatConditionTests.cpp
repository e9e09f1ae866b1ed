// The combat and hostility conditions over the real combat and drink-blood services and recording doubles of the
// quest runtime, the community, the population and the AI's tag listeners.
#include "ActorStubDoubles.h"
#include "DrinkBloodSubsystem.h"
#include "EngineTestFixture.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "PopulationDoubles.h"
#include "Quest/Conditions/QuestConditionCombatType.h"
#include "Quest/Conditions/QuestConditionEnemyLevelDiffType.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/QuestNodePause.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every tag listener with its owner; UnregisterTagListener counts.
class UHostileTestAI : public UOstraAISubsystem
{
    QS_CLASS(UHostileTestAI, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Keeps the NPCs' listeners (the game dialogue service's combat-start listener is not counted).
    FOstraAITagListenerHandle RegisterTagListener(UObject* Owner, const FGameplayTagContainer&, std::function<void(const FOstraAIEvent&)> Handler) override
    {
        if (Cast<UQuillstoneDialogueSubsystem>(Owner))
        {
            return {std::make_shared<FOstraAIEventsSubscription>()};
        }
        Listeners.emplace_back(Owner, std::move(Handler));
        return {std::make_shared<FOstraAIEventsSubscription>()};
    }
    void UnregisterTagListener(const FOstraAITagListenerHandle&) override { ++Unregistered; }
    std::vector<std::pair<UObject*, std::function<void(const FOstraAIEvent&)>>> Listeners;
    int32 Unregistered = 0;
};

class QuestCombatConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestCommunity::StaticClass(), UTestPopulation::StaticClass(), UHostileTestAI::StaticClass()});
        FEngineTest::SetUp();
        Node = NewObject<UQuestNodePause>(World());
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
        Guards = NewObject<UDataTable>(World(), nullptr, FName("DT_Guards"));
        World()->GetSubsystem<UTestCommunity>()->Communities[Guards] = 2;
        Entry.Table = Guards;
        Entry.RowName = FName("Gate");
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    std::vector<int32>& Wakes() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps; }
    UCombatSubsystem* Combat() const { return World()->GetSubsystem<UCombatSubsystem>(); }
    UHostileTestAI* AI() const { return World()->GetSubsystem<UHostileTestAI>(); }
    // A spawned NPC of the "Gate" row.
    APawn* AddGuard(uint32 Id)
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Id = Id;
        Stub->EntryRecord = &Entry;
        auto* Pawn = World()->SpawnActor<APawn>();
        Stub->Pawn = Pawn;
        World()->GetSubsystem<UTestPopulation>()->RegisteredStubs[Id] = Stub;
        World()->GetSubsystem<UTestPopulation>()->SpawnedActors[Id] = Pawn;
        World()->GetSubsystem<UTestCommunity>()->Rows[{Guards, FName("Gate")}].Stubs.push_back(Stub);
        return Pawn;
    }
    FActorReference GateRef() const
    {
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Guards;
        Reference->CommunityStubDefinition.RowName = FName("Gate");
        return FActorReference{Reference};
    }

    UQuestNodePause* Node = nullptr;
    FQuestRunContext Context;
    UDataTable* Guards = nullptr;
    FCommunityEntry Entry;
};
} // namespace

QS_IMPLEMENT_CLASS(UHostileTestAI, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

TEST_F(QuestCombatConditionTest, TheCombatKindsLatchTheirEventOrReadTheCombatFlagAndTheWaitsEndClearsTheLatch)
{
    using enum ECombatConditionType;
    const struct
    {
        ECombatConditionType Kind;
        bool bStarted; // the event broadcast
        bool bInCombat;
        bool bBefore, bAfter;
        std::vector<int32> Wakes;
    } Cases[] = {
        {CombatBegins, true, false, false, true, {-1}}, {CombatBegins, false, false, false, false, {}},
        {CombatEnds, false, false, false, true, {-1}},  {CombatEnds, true, false, false, false, {}},
        {InCombat, true, true, false, true, {-1}},      {OutOfCombat, false, false, true, true, {-1}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(StaticEnum<ECombatConditionType>()->GetNameStringByValue(int64(Case.Kind)) + (Case.bStarted ? " started" : " ended"));
        Wakes().clear();
        Combat()->bIsInCombat = false;
        auto* Condition = NewObject<UQuestConditionCombatType>(Node);
        Condition->PauseUntil = Case.Kind;
        Condition->BeginEvaluation(Context, nullptr);
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bBefore);
        Combat()->bIsInCombat = Case.bInCombat;
        (Case.bStarted ? Combat()->OnCombatStarted : Combat()->OnCombatEnded).Broadcast();
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bAfter);
        EXPECT_EQ(Wakes(), Case.Wakes);
        Condition->EndEvaluation(Context);
        Combat()->bIsInCombat = false;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.Kind == OutOfCombat) << "no latch outlives its wait";
        Combat()->OnCombatStarted.Broadcast();
        Combat()->OnCombatEnded.Broadcast();
        EXPECT_EQ(Wakes(), Case.Wakes) << "unbound at the end of the wait";
    }
}

TEST(QuestLevelGapTest, TheGapIsTruncatedTowardZero)
{
    const struct
    {
        float Level, Base;
        int32 Gap;
    } Cases[] = {{11.9f, 10.0f, 1}, {12.0f, 10.0f, 2}, {8.5f, 10.0f, -1}, {10.0f, 10.0f, 0}, {9.1f, 10.0f, 0}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(QuestLevelGap(Case.Level, Case.Base), Case.Gap) << Case.Level << " over " << Case.Base;
    }
}

TEST_F(QuestCombatConditionTest, TheLevelThresholdComesFromTheOverrideOrATableRowAndIsMissingWithoutOne)
{
    auto* Condition = NewObject<UQuestConditionEnemyLevelDiffType>(Node);
    EXPECT_EQ(Condition->ResolveThreshold(), UQuestConditionEnemyLevelDiffType::NoThreshold) << "no table";
    EXPECT_FALSE(Condition->EvaluateCondition());
    Condition->bOverrideLevel = true;
    Condition->LevelDifferenceThreshold = 3;
    EXPECT_EQ(Condition->ResolveThreshold(), 3);
}

TEST_F(QuestCombatConditionTest, AHostileActionListensOnEveryBoundNpcAndLatchesOnAHitOrADrinkingOfOne)
{
    APawn* First = AddGuard(3);
    APawn* Second = AddGuard(5);
    auto* Condition = NewObject<UQuestConditionHostileActionType>(Node);
    Condition->ActorRef = GateRef();
    auto* Hostile = NewObject<UQuestConditionHostileActionType_Controller>(World());
    Hostile->Condition = Condition;
    Hostile->Node = Node;
    Hostile->Start(Context);
    ASSERT_EQ(AI()->Listeners.size(), 2u) << "one listener for every bound NPC";
    EXPECT_EQ(Hostile->GetBoundNpcCount(), 2u);

    // An NPC of the set that spawns later is bound too, with its own listener.
    APawn* Late = AddGuard(7);
    World()->GetSubsystem<UTestPopulation>()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_EQ(AI()->Listeners.size(), 3u);

    // A successful attack on the second NPC latches.
    AI()->Listeners[1].second(FOstraAIEvent());
    EXPECT_TRUE(Hostile->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Drinking: only from an NPC of the set.
    Hostile->SetLatched(false);
    Wakes().clear();
    auto* DrinkBlood = GameInstance()->GetSubsystem<UDrinkBloodSubsystem>();
    ASSERT_NE(DrinkBlood, nullptr);
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(World()->SpawnActor<APawn>());
    EXPECT_FALSE(Hostile->IsLatched());
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(Late);
    EXPECT_TRUE(Hostile->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Stop gives every listener back and hears nothing more.
    Hostile->Stop(Context);
    EXPECT_EQ(AI()->Unregistered, 3);
    Hostile->SetLatched(false);
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(First);
    EXPECT_FALSE(Hostile->IsLatched());
    (void)Second;
}

TEST_F(QuestCombatConditionTest, AHostileActionWithoutTheHitWatchBindsNoNpc)
{
    AddGuard(3);
    auto* Condition = NewObject<UQuestConditionHostileActionType>(Node);
    Condition->ActorRef = GateRef();
    Condition->bHitAction = false;
    auto* Hostile = NewObject<UQuestConditionHostileActionType_Controller>(World());
    Hostile->Condition = Condition;
    Hostile->Node = Node;
    Hostile->Start(Context);
    EXPECT_THAT(AI()->Listeners, IsEmpty());
    Hostile->Stop(Context);
}
