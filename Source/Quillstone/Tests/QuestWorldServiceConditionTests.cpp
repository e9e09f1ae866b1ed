// The conditions on world services and witnessed thefts, over the community, population, fast-travel and AI
// doubles and real doors: spawn state of an entry, door states, fast travel, loading and stealing spotted.
#include "ActorStubDoubles.h"
#include "AIDoubles.h"
#include "Doors/Door.h"
#include "FastTravelSystem.h"
#include "GameFrameworkDoubles.h"
#include "OstraAIEvent.h"
#include "OstraAITags.h"
#include "OstraLoadingSystem.h"
#include "PopulationDoubles.h"
#include "Quest/Conditions/QuestConditionDoorStateType.h"
#include "Quest/Conditions/QuestConditionFastTravelledType.h"
#include "Quest/Conditions/QuestConditionLoadingType.h"
#include "Quest/Conditions/QuestConditionSpawnType.h"
#include "Quest/Conditions/QuestConditionStealingSpottedType.h"
#include "QuestConditionTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pause node that keeps the failures its conditions report.
class UWorldServiceReportingPause : public UQuestNodePause
{
    QS_CLASS(UWorldServiceReportingPause, UQuestNodePause)
public:
    void ReportError(const FText& Text) override { Reports.push_back(Text.ToString()); }
    std::vector<FString> Reports;
};

class QuestWorldServiceConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        SetUpWithDoubles({UTestCommunity::StaticClass(), UTestPopulation::StaticClass(), UTestFastTravelSystem::StaticClass(), UTestAISubsystem::StaticClass()},
                         {UOstraAISubsystem::StaticClass()});
        Reporting = NewObject<UWorldServiceReportingPause>(World());
        Node = Reporting;
        Communities = World()->GetSubsystem<UTestCommunity>();
        Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        Communities->Communities[Village] = 3;
    }
    UTestActorStub* AddStub(uint32 Id, APawn* Pawn)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        Communities->Rows[{Village, FName("Guards")}].Stubs.push_back(Stub);
        return Stub;
    }
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }

    UWorldServiceReportingPause* Reporting = nullptr;
    UTestCommunity* Communities = nullptr;
    UDataTable* Village = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UWorldServiceReportingPause, "QuillstoneTests")

TEST_F(QuestWorldServiceConditionTest, SpawnStateIsComputedOverTheEntrysStubsAndAnEntryWithoutStubsIsDespawned)
{
    auto* Spawned = NewObject<UQuestConditionSpawnType>(Node);
    Spawned->Definition = Village;
    Spawned->EntryName = FName("Guards");
    auto* Despawned = NewObject<UQuestConditionSpawnType>(Node);
    Despawned->Definition = Village;
    Despawned->EntryName = FName("Guards");
    Despawned->Condition = ESpawnCondition::Despawned;
    EXPECT_FALSE(Spawned->EvaluateCondition()) << "no stubs";
    EXPECT_TRUE(Despawned->EvaluateCondition()) << "no stubs";

    APawn* Pawn = World()->SpawnActor<APawn>();
    UTestActorStub* First = AddStub(1, Pawn);
    UTestActorStub* Second = AddStub(2, nullptr);
    EXPECT_FALSE(Spawned->EvaluateCondition());
    EXPECT_FALSE(Despawned->EvaluateCondition());
    Second->Pawn = World()->SpawnActor<APawn>();
    EXPECT_TRUE(Spawned->EvaluateCondition());
    First->Pawn = nullptr;
    Second->Pawn = nullptr;
    EXPECT_TRUE(Despawned->EvaluateCondition());

    // A spawn of the awaited kind wakes the node when the test holds; one of the other kind does not.
    Despawned->BeginEvaluation(Context, nullptr);
    auto* Population = World()->GetSubsystem<UTestPopulation>();
    Population->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 1);
    EXPECT_THAT(Wakes(), IsEmpty());
    Population->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 1);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Despawned->EndEvaluation(Context);
    Population->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 1);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "unsubscribed at the end";

    Spawned->EntryName = FName();
    EXPECT_FALSE(Spawned->EvaluateCondition()) << "no entry name";
}

TEST_F(QuestWorldServiceConditionTest, ADoorStateReportsActorsThatAreNotDoorsAndWakesOnAChangeThatHolds)
{
    auto* Door = World()->SpawnActor<ADoor>();
    auto* Wall = World()->SpawnActor<AActor>();
    auto* Condition = NewObject<UQuestConditionDoorStateType>(Node);
    Condition->ActorRef = RefTo(Door);
    Condition->TargetDoorState = EDoorState::Locked;
    EXPECT_FALSE(Condition->EvaluateCondition());
    auto* Controller = Watch<UQuestConditionDoorStateType_Controller>(Condition);
    EXPECT_EQ(Controller->GetBoundDoorCount(), 1u);
    Door->SetDoorState(EDoorState::KeyLocked);
    EXPECT_THAT(Wakes(), IsEmpty());
    Door->SetDoorState(EDoorState::Locked);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    EXPECT_TRUE(Condition->EvaluateCondition());
    Controller->Stop(Context);
    EXPECT_EQ(Controller->GetBoundDoorCount(), 0u);

    Condition->ActorRef = RefTo(Wall);
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Reporting->Reports, ElementsAre(QS::Printf("Actor %s found but is not a door!", Wall->GetName().c_str())));
}

TEST_F(QuestWorldServiceConditionTest, FastTravelLatchesOnTheArrivalUntilTheWaitEnds)
{
    auto* FastTravel = World()->GetSubsystem<UTestFastTravelSystem>();
    ASSERT_NE(FastTravel, nullptr);
    auto* Condition = NewObject<UQuestConditionFastTravelledType>(Node);
    auto* Controller = Watch<UQuestConditionFastTravelledType_Controller>(Condition);
    FastTravel->OnFastTravelStarted.Broadcast();
    EXPECT_FALSE(Controller->IsLatched());
    FastTravel->OnFastTravelled.Broadcast();
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_FALSE(FastTravel->OnFastTravelled.IsBound());
}

TEST_F(QuestWorldServiceConditionTest, LoadingIsFinishedOnlyOutsideTheLoadingScreensBusyStates)
{
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    auto* Condition = NewObject<UQuestConditionLoadingType>(Node);
    ASSERT_FALSE(World()->IsStreamingCompleted());
    EXPECT_FALSE(Condition->EvaluateCondition()) << "level streaming still runs";
    auto* Controller = Watch<UQuestConditionLoadingType_Controller>(Condition);
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::Idle);
    EXPECT_THAT(Wakes(), IsEmpty());
    // Streaming completes at the end of the first frame; the check of the next one sees it.
    Loop.Tick();
    EXPECT_TRUE(Condition->EvaluateCondition()) << "idle, streaming completed";
    Loop.Tick();
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "the end of streaming wakes the node";
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::PostLoad);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "a change of the screen's state wakes it while the test holds";
    Controller->Stop(Context);
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::Idle);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "unbound at Stop";
}

TEST_F(QuestWorldServiceConditionTest, StealingSpottedWithNoListedNpcLatchesOnTheFirstTheftAndKeepsIt)
{
    auto* AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
    ASSERT_NE(AI, nullptr);
    auto* Condition = NewObject<UQuestConditionStealingSpottedType>(Node);
    Condition->BeginEvaluation(Context, nullptr);
    EXPECT_THAT(Reporting->Reports, ElementsAre("This function should not have been called"));
    auto* Controller = Watch<UQuestConditionStealingSpottedType_Controller>(Condition);
    ASSERT_TRUE(Controller->IsListening());
    FOstraAIEvent Theft;
    Theft.EventTag = TAG_OstraAI_Event_Item_Stolen;
    AI->Deliver(Theft);
    EXPECT_THAT(Wakes(), IsEmpty()) << "the condition finds its controller through the quest system only";
    GameInstance()->GetSubsystem<UTestQuestSystem>()->WaitControllers.emplace_back(Condition->GetRuntimeId(), Controller);
    AI->Deliver(Theft);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_TRUE(Condition->EvaluateCondition());
    AI->Deliver(Theft);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "stays true";
    Controller->Stop(Context);
    EXPECT_FALSE(Controller->IsListening());
}
