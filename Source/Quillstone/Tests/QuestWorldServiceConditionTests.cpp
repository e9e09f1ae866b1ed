// The conditions on world services and on NPCs, over the community, population, fast-travel, map-pin and AI doubles
// and real doors, community controllers and perception: community members at their action points, spawn state of an
// entry, door states, pins on the compass, fast travel, loading, stealing spotted, NPCs sensing the player and their
// attitude.
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Hearing.h"
#include "AI/Perception/AISense_Sight.h"
#include "ActorStubDoubles.h"
#include "AIDoubles.h"
#include "Actors/ActionPoint.h"
#include "Actors/WayPoint.h"
#include "CombatDoubles.h"
#include "CommunityController.h"
#include "Doors/Door.h"
#include "FastTravelSystem.h"
#include "Framework/PlayerController.h"
#include "GameFrameworkDoubles.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "OstraLoadingSystem.h"
#include "PopulationDoubles.h"
#include "Quest/Conditions/QuestConditionActionPointReachedType.h"
#include "Quest/Conditions/QuestConditionDoorStateType.h"
#include "Quest/Conditions/QuestConditionFastTravelledType.h"
#include "Quest/Conditions/QuestConditionLoadingType.h"
#include "Quest/Conditions/QuestConditionMappinVisibilityType.h"
#include "Quest/Conditions/QuestConditionNPCAttitudeType.h"
#include "Quest/Conditions/QuestConditionNPCSensedType.h"
#include "Quest/Conditions/QuestConditionSpawnType.h"
#include "Quest/Conditions/QuestConditionStealingSpottedType.h"
#include "QuestConditionTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A pause node that keeps the failures its conditions report.
class UWorldServiceReportingPause : public UQuestNodePause
{
    QS_CLASS(UWorldServiceReportingPause, UQuestNodePause)
public:
    // Keeps the text in a list in call order, so a test can check both the wording and the number
    // of reports. A message reported twice appears twice.
    void ReportError(const FText& Text) override { Reports.push_back(Text.ToString()); }
    std::vector<FString> Reports;
};

// Hands over the agents the test names, as the player's reference hands over the player's.
class UTestAgentsReference : public UPlayerReference
{
    QS_CLASS(UTestAgentsReference, UPlayerReference)
public:
    // The callback steers the walk: a return value of 1 ends it early, any other value moves on to
    // the next agent. The result is Resolved even when Agents is empty, so an empty list does not
    // look like a failed resolve.
    EActorReferenceResolveResult ForEachStub(const FActorReferenceResolveContext&, const FResolvedStubCallback& Callback) override
    {
        for (UActorStub* Agent : Agents)
        {
            if (Callback(Agent) == 1)
            {
                break;
            }
        }
        return EActorReferenceResolveResult::Resolved;
    }
    // Walked in this order. The pointers are passed on unchecked, so a test that leaves a null
    // entry here hands null to the callback.
    std::vector<UActorStub*> Agents;
};

// The loading system whose states a test sets.
class UTestLoadingStates : public UOstraLoadingSystem
{
    QS_CLASS(UTestLoadingStates, UOstraLoadingSystem)
    QS_SERVICE_DOUBLE()
public:
    using UOstraLoadingSystem::SetState;
};

// Shared ground for the tests below: one reporting pause as the node, one community table, and
// helpers that fill its "Guards" entry and build references to it or to single actors.
class QuestWorldServiceConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        // The doubles have to be in place before any subsystem is fetched. Several tests ask for
        // the base class, such as UOstraLoadingSystem, and cast the result to the double, which
        // works only if the double is the instance that answers.
        SetUpWithDoubles({UTestCommunity::StaticClass(), UTestPopulation::StaticClass(), UTestFastTravelSystem::StaticClass(), UTestAISubsystem::StaticClass(),
                          UTestMappins::StaticClass(), UTestLoadingStates::StaticClass()},
                         {UOstraAISubsystem::StaticClass(), UOstraLoadingSystem::StaticClass(), UFastTravelSystem::StaticClass()});
        // Node and Reporting are the same object. Conditions are created with Node as their outer,
        // and the reports they make are then read back through Reporting.
        Reporting = NewObject<UWorldServiceReportingPause>(World());
        Node = Reporting;
        Communities = World()->GetSubsystem<UTestCommunity>();
        Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        Communities->Communities[Village] = 3;
    }
    // Appends a stub to the "Guards" entry of Village; a null Pawn stands for a member that is not
    // spawned. Until the first call the entry has no stubs, a state several tests rely on. The
    // returned stub may be changed later to spawn or despawn the member.
    UTestActorStub* AddStub(uint32 Id, APawn* Pawn)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        Communities->Rows[{Village, FName("Guards")}].Stubs.push_back(Stub);
        return Stub;
    }
    // A pawn under a community controller of its own.
    APawn* SpawnMember()
    {
        // The controller has to possess the pawn here, because the arrival tests look it up from
        // the pawn and broadcast on it without a null check.
        APawn* Pawn = World()->SpawnActor<APawn>();
        World()->SpawnActor<ACommunityController>()->Possess(Pawn);
        return Pawn;
    }
    // Names the entry and not its present stubs, so a reference built while the entry is empty
    // still finds stubs added afterwards, as the attitude test does.
    FActorReference GuardsRef() const
    {
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Village;
        Reference->CommunityStubDefinition.RowName = FName("Guards");
        return FActorReference{Reference};
    }
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }

    // The fixture's node under its own type, which gives the tests access to Reports.
    UWorldServiceReportingPause* Reporting = nullptr;
    UTestCommunity* Communities = nullptr;
    UDataTable* Village = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UWorldServiceReportingPause, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestAgentsReference, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestLoadingStates, "QuillstoneTests")

TEST_F(QuestWorldServiceConditionTest, AnActionPointWaitHoldsOnceEveryMemberArrivedAndWakesOnAFailureOrItsTimeout)
{
    APawn* First = SpawnMember();
    APawn* Second = SpawnMember();
    // Both stubs are added before the wait begins, since the set of watched members is taken from
    // the entry at BeginEvaluation.
    AddStub(1, First);
    AddStub(2, Second);
    auto* Condition = NewObject<UQuestConditionActionPointReachedType>(Node);
    Condition->CommunityDefinition.DataTable = Village;
    Condition->CommunityDefinition.RowName = FName("Guards");
    Condition->Timeout = 5.0f;
    auto* Point = World()->SpawnActor<AActionPoint>();
    // Raises the controller's arrival event directly, so no pawn has to move. A null Target plays
    // the member that is let go without having reached anything.
    const auto Arrive = [](APawn* Pawn, ACommunityObject* Target) {
        auto* Controller = ACommunityController::GetCommunityController(Pawn);
        Controller->OnCommunityTargetReachedEvent.Broadcast(Controller, Target);
    };

    Condition->BeginEvaluation(Context, nullptr);
    ASSERT_EQ(Condition->GetWatchedMemberCount(), 2u);
    // The first member reports two arrivals. The way point must not count and the action point
    // must, which leaves one of two members arrived and the condition false.
    Arrive(First, World()->SpawnActor<AWayPoint>());
    Arrive(First, Point);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "a way point is no action point, and the second member is on its way";
    EXPECT_THAT(Wakes(), IsEmpty());
    Arrive(Second, Point);
    EXPECT_TRUE(Condition->EvaluateCondition());
    // Wakes() gathers one entry per wake and is not emptied between checks, so a list with a
    // single entry also proves that the node was not woken twice.
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Condition->EndEvaluation(Context);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "the end of the wait clears the flags";
    Arrive(Second, Point);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "unbound at the end";

    // A member let go before it arrives fails the wait; the condition stays false for the node to decide.
    Wakes().clear();
    // The same condition object is used for a new wait, so this also relies on the former arrivals
    // having been cleared. Otherwise the second member would already count as arrived.
    Condition->BeginEvaluation(Context, nullptr);
    // One lost member is enough: the second has not arrived or failed at this point, yet the wait
    // fails and wakes the node at once.
    Arrive(First, nullptr);
    EXPECT_TRUE(Condition->HasFailed());
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Condition->EndEvaluation(Context);

    // A member that never arrives: the timeout wakes the node after 5 s, the condition false.
    Wakes().clear();
    Condition->BeginEvaluation(Context, nullptr);
    // The two ticks bracket the 5 s timeout: 4.9 s is still short of it, and 4.9 + 0.2 = 5.1 s is
    // past it.
    Loop.TickSeconds(4.9);
    EXPECT_THAT(Wakes(), IsEmpty());
    Loop.TickSeconds(0.2);
    EXPECT_TRUE(Condition->HasTimedOut());
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Condition->EndEvaluation(Context);

    // A member not spawned when the wait begins: nothing is awaited, no timeout runs.
    Wakes().clear();
    // The entry now holds three stubs, two with pawns and one without. The single missing pawn
    // keeps the whole wait from starting, so the count below is 0 and not 2, and the arrivals of
    // the two spawned members change nothing.
    AddStub(3, nullptr);
    Condition->BeginEvaluation(Context, nullptr);
    EXPECT_EQ(Condition->GetWatchedMemberCount(), 0u);
    Arrive(First, Point);
    Arrive(Second, Point);
    // 6 s is longer than the 5 s timeout, so a timer started by mistake would show up as a wake.
    Loop.TickSeconds(6.0);
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Wakes(), IsEmpty());
}

TEST_F(QuestWorldServiceConditionTest, SpawnStateIsComputedOverTheEntrysStubsAndAnEntryWithoutStubsIsDespawned)
{
    // Condition is left at its default, which the checks below show to be the spawned state. Only
    // the second object sets it.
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
    // One stub with a pawn and one without: the entry is neither fully spawned nor fully
    // despawned, so both conditions are false at the same time. Neither is the plain negation of
    // the other.
    UTestActorStub* First = AddStub(1, Pawn);
    UTestActorStub* Second = AddStub(2, nullptr);
    EXPECT_FALSE(Spawned->EvaluateCondition());
    EXPECT_FALSE(Despawned->EvaluateCondition());
    // The same conditions are evaluated again after the stubs change, which shows that the answer
    // is computed at each call and not remembered.
    Second->Pawn = World()->SpawnActor<APawn>();
    EXPECT_TRUE(Spawned->EvaluateCondition());
    First->Pawn = nullptr;
    Second->Pawn = nullptr;
    EXPECT_TRUE(Despawned->EvaluateCondition());

    // A spawn of the awaited kind wakes the node when the test holds; one of the other kind does not.
    Despawned->BeginEvaluation(Context, nullptr);
    auto* Population = World()->GetSubsystem<UTestPopulation>();
    // Both pawns are null here, so the despawned test already holds. The missing wake is therefore
    // due to the kind of the event alone.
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
    // Watching resolves the reference and binds to the door found, so the reference has to be set
    // before this point.
    EXPECT_EQ(Controller->GetBoundDoorCount(), 1u);
    // KeyLocked is a state of its own and does not satisfy a wait for Locked. The door does
    // change, but the node is left asleep because the test does not hold.
    Door->SetDoorState(EDoorState::KeyLocked);
    EXPECT_THAT(Wakes(), IsEmpty());
    Door->SetDoorState(EDoorState::Locked);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    EXPECT_TRUE(Condition->EvaluateCondition());
    Controller->Stop(Context);
    EXPECT_EQ(Controller->GetBoundDoorCount(), 0u);

    Condition->ActorRef = RefTo(Wall);
    EXPECT_FALSE(Condition->EvaluateCondition());
    // The list has exactly one entry, so the earlier evaluations and the watch on the real door
    // reported nothing.
    EXPECT_THAT(Reporting->Reports, ElementsAre(QS::Printf("Actor %s found but is not a door!", Wall->GetName().c_str())));
}

TEST_F(QuestWorldServiceConditionTest, APinOfTheKindOnTheCompassHoldsAndOnlyAnEnabledOneComingOnWakesTheNode)
{
    auto* Mappins = GameInstance()->GetSubsystem<UTestMappins>();
    ASSERT_NE(Mappins, nullptr);
    auto* Condition = NewObject<UQuestConditionMappinVisibilityType>(Node);
    Condition->MappinType = EMappinType::Village;
    EXPECT_FALSE(Condition->EvaluateCondition());
    // The kind of a pin and its presence on the compass are kept apart. Pin 8 is a Village but
    // only pin 7, a House, is on the compass, so the condition has to combine both to answer.
    Mappins->PinTypes = {{7, EMappinType::House}, {8, EMappinType::Village}};
    Mappins->CompassPins = {FMappinInstanceId{7}};
    EXPECT_FALSE(Condition->EvaluateCondition()) << "the village's pin is not on the compass";
    Mappins->CompassPins.insert(FMappinInstanceId{8});
    EXPECT_TRUE(Condition->EvaluateCondition());

    auto* Controller = Watch<UQuestConditionMappinVisibilityType_Controller>(Condition);
    ASSERT_TRUE(Controller->IsListening());
    auto& Added = Mappins->OnMappinAddedToCompassMulticastDelegate;
    // Each of the two broadcasts fails on one point: the first is enabled but of another kind, the
    // second is of the right kind but not enabled. The condition itself already holds, so only the
    // event's own values can keep the node asleep.
    Added.Broadcast(FMappinInstanceId{7}, EMappinType::House, EMappinState::Regular, true, FVector());
    Added.Broadcast(FMappinInstanceId{8}, EMappinType::Village, EMappinState::Regular, false, FVector());
    EXPECT_THAT(Wakes(), IsEmpty()) << "another kind, or a pin not enabled";
    Added.Broadcast(FMappinInstanceId{8}, EMappinType::Village, EMappinState::Regular, true, FVector());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_FALSE(Added.IsBound());
}

TEST_F(QuestWorldServiceConditionTest, FastTravelLatchesOnTheArrivalUntilTheWaitEnds)
{
    auto* FastTravel = World()->GetSubsystem<UTestFastTravelSystem>();
    ASSERT_NE(FastTravel, nullptr);
    auto* Condition = NewObject<UQuestConditionFastTravelledType>(Node);
    auto* Controller = Watch<UQuestConditionFastTravelledType_Controller>(Condition);
    // The start of a journey must not count, since the travel may still be under way. Only the
    // second delegate, raised on arrival, sets the latch.
    FastTravel->OnFastTravelStartedDelegate.Broadcast();
    EXPECT_FALSE(Controller->IsLatched());
    FastTravel->OnFastTravelledDelegate.Broadcast();
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_FALSE(FastTravel->OnFastTravelledDelegate.IsBound());
}

TEST_F(QuestWorldServiceConditionTest, LoadingIsFinishedOnlyOutsideTheLoadingScreensBusyStates)
{
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    auto* States = Cast<UTestLoadingStates>(Loading);
    ASSERT_NE(States, nullptr);
    // Past the map-load screen, before level streaming has completed.
    States->SetState(ELoadingScreenState::Idle);
    auto* Condition = NewObject<UQuestConditionLoadingType>(Node);
    // Guards the premise of the next check. The screen is already Idle, so a false result can only
    // come from the streaming that is still running.
    ASSERT_FALSE(World()->IsStreamingCompleted());
    EXPECT_FALSE(Condition->EvaluateCondition()) << "level streaming still runs";
    auto* Controller = Watch<UQuestConditionLoadingType_Controller>(Condition);
    // The event carries a finished state, yet the node stays asleep because the controller tests
    // the whole condition and not just the value it was sent.
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::Idle);
    EXPECT_THAT(Wakes(), IsEmpty());
    // Streaming completes at the end of the first frame; the check of the next one sees it.
    Loop.Tick();
    EXPECT_TRUE(Condition->EvaluateCondition()) << "idle, streaming completed";
    Loop.Tick();
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "the end of streaming wakes the node";
    // The broadcast only announces PostLoad; the state set through SetState is still Idle and
    // streaming is complete. The wake is a second one, added to that from the end of streaming.
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::PostLoad);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "a change of the screen's state wakes it while the test holds";
    Controller->Stop(Context);
    Loading->LoadingScreenStateChanged.Broadcast(ELoadingScreenState::Idle);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "unbound at Stop";

    // Streaming has completed by now, so the screen's state alone decides each row. Requested,
    // Loading and Hold count as busy, while PostLoad already counts as finished.
    const struct
    {
        ELoadingScreenState State;
        bool bFinished;
    } Cases[] = {{ELoadingScreenState::Requested, false}, {ELoadingScreenState::Loading, false}, {ELoadingScreenState::Hold, false},
                 {ELoadingScreenState::PostLoad, true},   {ELoadingScreenState::Idle, true}};
    for (const auto& Case : Cases)
    {
        States->SetState(Case.State);
        // Confirms that the state was really taken over. Without this, a row could pass on the
        // state left by the row before it.
        ASSERT_EQ(Loading->GetLoadingScreenState(), Case.State);
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bFinished) << int(Case.State);
    }
}

TEST_F(QuestWorldServiceConditionTest, StealingSpottedWithNoListedNpcLatchesOnTheFirstTheftAndKeepsIt)
{
    auto* AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
    ASSERT_NE(AI, nullptr);
    auto* Condition = NewObject<UQuestConditionStealingSpottedType>(Node);
    Condition->BeginEvaluation(Context, nullptr);
    // Beginning the evaluation on the condition itself is answered with a report, since this type
    // waits through its controller.
    EXPECT_THAT(Reporting->Reports, ElementsAre("This function should not have been called"));
    auto* Controller = Watch<UQuestConditionStealingSpottedType_Controller>(Condition);
    ASSERT_TRUE(Controller->IsListening());
    FOstraAIEvent Theft;
    Theft.EventTag = TAG_OstraAI_Event_Item_Stolen;
    AI->Deliver(Theft);
    EXPECT_THAT(Wakes(), IsEmpty()) << "the condition finds its controller through the quest system only";
    // Registers the controller under the condition's runtime id, the link through which the
    // condition finds it. The theft delivered before this line wakes nobody; the same event
    // delivered after it latches and makes the condition true.
    GameInstance()->GetSubsystem<UTestQuestSystem>()->WaitControllers.emplace_back(Condition->GetRuntimeId(), Controller);
    AI->Deliver(Theft);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_TRUE(Condition->EvaluateCondition());
    // A repeated theft must leave the latch set and not toggle it.
    AI->Deliver(Theft);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "stays true";
    Controller->Stop(Context);
    EXPECT_FALSE(Controller->IsListening());
}

TEST_F(QuestWorldServiceConditionTest, StealingSpottedByListedNpcsLatchesOnlyWhenOneOfThemIsAmongTheTheftsWitnesses)
{
    auto* AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
    ASSERT_NE(AI, nullptr);
    AActor* Guard = World()->SpawnActor<AActor>();
    AActor* Passer = World()->SpawnActor<AActor>();
    auto* Condition = NewObject<UQuestConditionStealingSpottedType>(Node);
    auto* Listed = NewObject<UStaticActorReference>(Condition);
    Listed->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Guard));
    // The null entry comes first on purpose of the check: the walk over the list has to pass over
    // it and still reach the guard behind it.
    Condition->SpottedByAnyOfNPCs = {nullptr, Listed};
    auto* Controller = Watch<UQuestConditionStealingSpottedType_Controller>(Condition);
    GameInstance()->GetSubsystem<UTestQuestSystem>()->WaitControllers.emplace_back(Condition->GetRuntimeId(), Controller);
    FOstraAIEvent Theft;
    Theft.EventTag = TAG_OstraAI_Event_Item_Stolen;
    // Turns plain actor pointers into the weak pointers that the witness data holds. An empty
    // argument gives an empty list, which is not the same as having no data.
    const auto Witnesses = [](std::vector<AActor*> Actors) {
        return std::vector<TWeakObjectPtr<AActor>>(Actors.begin(), Actors.end());
    };
    struct FCase
    {
        const char* What;
        std::optional<std::vector<TWeakObjectPtr<AActor>>> Data;
    } Unseen[] = {{"no witness data", std::nullopt}, {"nobody saw it", Witnesses({})}, {"only another saw it", Witnesses({Passer})}};
    // The unseen cases run before the seen one because a latch, once set, stays set. In the other
    // order they would all read true.
    for (const FCase& Case : Unseen)
    {
        AI->TheftWitnessData = Case.Data;
        AI->Deliver(Theft);
        EXPECT_FALSE(Condition->EvaluateCondition()) << Case.What;
    }
    EXPECT_THAT(Wakes(), IsEmpty());
    // The guard is the second of two witnesses, so the match must not depend on the first one
    // alone.
    AI->TheftWitnessData = Witnesses({Passer, Guard});
    AI->Deliver(Theft);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "one listed witness suffices";
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    AI->TheftWitnessData.reset();
    Controller->Stop(Context);
}

TEST_F(QuestWorldServiceConditionTest, ACommunityNpcsAttitudeIsItsCombatComponentsAndAStubWithoutOneIsReportedAndSkipped)
{
    auto* Condition = NewObject<UQuestConditionNPCAttitudeType>(Node);
    // Pins the default attitude, which the first evaluation with stubs below depends on when it
    // expects a mismatch with Hostile.
    EXPECT_EQ(Condition->Attitude, ECharacterAttitude::Aggressive);
    Condition->ActorRef = GuardsRef();
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Reporting->Reports, ElementsAre("No Actor found!")) << "an entry without stubs";

    Reporting->Reports.clear();
    // The stub without a pawn is added before the one with a combat component. A walk that stopped
    // at the first problem would never reach the second and the condition could not become true.
    UTestActorStub* Unspawned = AddStub(1, nullptr);
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* Combat = Cast<UNPCCombatComponent>(Pawn->AddComponentByClass(UTestNPCCombat::StaticClass()));
    AddStub(2, Pawn);
    Combat->CurrentAttitude = ECharacterAttitude::Hostile;
    EXPECT_FALSE(Condition->EvaluateCondition());
    Condition->Attitude = ECharacterAttitude::Hostile;
    EXPECT_TRUE(Condition->EvaluateCondition());
    const FString Missing = QS::Printf("Actor %s found but has no NPC combat component!", Unspawned->GetName().c_str());
    // Two evaluations were made since the list was cleared, one for Aggressive and one for
    // Hostile, and each reported the unspawned stub once.
    EXPECT_THAT(Reporting->Reports, ElementsAre(Missing, Missing)) << "reported at every test, and the walk goes on";

    // While the node waits, a change of the combat component to the awaited attitude wakes it.
    Reporting->Reports.clear();
    auto* Controller = Watch<UQuestConditionNPCAttitudeType_Controller>(Condition);
    // Two stubs lie in the entry but only one has a component to bind to. Starting the watch walks
    // the entry as an evaluation does, hence the one fresh report.
    EXPECT_THAT(Controller->BoundCombatComponents, SizeIs(1));
    EXPECT_THAT(Reporting->Reports, ElementsAre(Missing));
    // CurrentAttitude is still Hostile during this broadcast, so it is the attitude carried by the
    // event that keeps the node asleep.
    Combat->OnAttitudeChanged.Broadcast(ECharacterAttitude::Passive);
    EXPECT_THAT(Wakes(), IsEmpty());
    Combat->OnAttitudeChanged.Broadcast(ECharacterAttitude::Hostile);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_FALSE(Combat->OnAttitudeChanged.IsBound());
}

TEST_F(QuestWorldServiceConditionTest, AnAgentsAttitudeEventWakesTheNodeOnlyForTheAwaitedAttitudeTowardsThePlayer)
{
    auto* AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
    ASSERT_NE(AI, nullptr);
    auto* Guard = NewObject<UTestAIStub>(World());
    Guard->Id = 4;
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    PlayerStub->Id = 1;
    APawn* PlayerPawn = World()->SpawnActor<APawn>();
    // The stub is attached to the pawn before the player controller possesses it. Together the two
    // steps make PlayerStub the player's agent, which the events below are compared with.
    UTestStubComponent::AddTo(*PlayerPawn, PlayerStub);
    World()->GetFirstPlayerController()->Possess(PlayerPawn);
    auto* Agents = NewObject<UTestAgentsReference>(World());
    Agents->Agents = {Guard};
    auto* Condition = NewObject<UQuestConditionNPCAttitudeType>(Node);
    Condition->ActorRef = FActorReference{Agents};
    Condition->Attitude = ECharacterAttitude::Hostile;

    // Other listeners may already be registered with the subsystem, so the test compares against
    // this count instead of expecting absolute numbers: one more while watching, and the same
    // number again after Stop.
    const size_t OthersListening = AI->Listeners.size();
    auto* Controller = Watch<UQuestConditionNPCAttitudeType_Controller>(Condition);
    ASSERT_EQ(Controller->GetListenerCount(), 1u);
    ASSERT_EQ(AI->Listeners.size(), OthersListening + 1);
    // InitializeAs has to come first, because it creates the typed payload whose fields are then
    // filled. The agent that changes is always Guard; the calls vary only the new attitude and the
    // agent it is directed at.
    const auto Changed = [&](EOstraAIAttitude NewAttitude, UOstraAIStub* Towards) {
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_AttitudeChanged;
        auto& Payload = Event.Payload.InitializeAs<FOstraAI_AttitudeChanged_Payload>();
        Payload.Stub = Guard;
        Payload.OtherStub = Towards;
        Payload.NewAttitude = NewAttitude;
        AI->Deliver(Event);
    };
    // Each of these two events matches in one respect only: the awaited attitude towards the wrong
    // agent, then the right agent with the wrong attitude.
    Changed(EOstraAIAttitude::Hostile, Guard);
    Changed(EOstraAIAttitude::Neutral, PlayerStub);
    EXPECT_THAT(Wakes(), IsEmpty()) << "towards another agent, or another attitude";
    Changed(EOstraAIAttitude::Hostile, PlayerStub);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
    EXPECT_EQ(AI->Listeners.size(), OthersListening);
}

TEST_F(QuestWorldServiceConditionTest, AnNpcSensingThePlayerIsReadFromItsPerceptionAndOnlyAPlayerControlledActorWakesTheNode)
{
    APawn* Npc = World()->SpawnActor<APawn>();
    auto* Perception = Cast<UAIPerceptionComponent>(Npc->AddComponentByClass(UAIPerceptionComponent::StaticClass()));
    // Both senses are configured before any stimulus is registered. The hearing range of 1000 set
    // below is the limit against which the two heard positions, 500 and 1500, are judged.
    Perception->ConfigureSense(*NewObject<UAISenseConfig_Sight>(Perception));
    auto* Hearing = NewObject<UAISenseConfig_Hearing>(Perception);
    Hearing->HearingRange = 1000.0f;
    Perception->ConfigureSense(*Hearing);
    APawn* Player = World()->SpawnActor<APawn>();
    World()->GetFirstPlayerController()->Possess(Player);
    APawn* Other = World()->SpawnActor<APawn>();
    // Registering only queues a stimulus; ProcessStimuli applies it and raises the perception
    // update, so the effect can be checked right after the call without ticking the world.
    const auto Perceive = [&](AActor* Actor, const UClass* Sense, const FVector& Where) {
        FAIStimulus Stimulus;
        Stimulus.Type = Sense;
        Stimulus.StimulusLocation = Where;
        Stimulus.bSuccessfullySensed = true;
        Perception->RegisterStimulus(Actor, Stimulus);
        Perception->ProcessStimuli();
    };
    auto* Condition = NewObject<UQuestConditionNPCSensedType>(Node);
    Condition->ActorReference = RefTo(Npc);
    Condition->SenseCondition = ESenseConditionType::Sensed;
    // Writes the kind into the condition and leaves it there, which also changes what a running
    // watch waits for.
    const auto Holds = [&](ESenseConditionType Kind) {
        Condition->SenseCondition = Kind;
        return Condition->EvaluateCondition();
    };

    auto* Controller = Watch<UQuestConditionNPCSensedType_Controller>(Condition);
    ASSERT_EQ(Controller->GetObservedPawn(), Npc);
    Perceive(Other, UAISense_Sight::StaticClass(), FVector());
    // The sound lies 500 from the origin, inside the range of 1000. The node still sleeps, as the
    // condition awaits Sensed and hearing alone does not satisfy that.
    Perceive(Player, UAISense_Hearing::StaticClass(), FVector(500.0, 0.0, 0.0));
    EXPECT_THAT(Wakes(), IsEmpty()) << "another NPC seen, the player only heard";
    EXPECT_FALSE(Holds(ESenseConditionType::Sensed));
    EXPECT_TRUE(Holds(ESenseConditionType::Heard)) << "heard within the range of where the player stands";
    EXPECT_TRUE(Holds(ESenseConditionType::HeardOrSensed));
    // Puts back the kind that the Holds calls above replaced; the last of them left HeardOrSensed,
    // and the wake below is meant to be tested for Sensed.
    Condition->SenseCondition = ESenseConditionType::Sensed;
    Perceive(Player, UAISense_Sight::StaticClass(), FVector());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    EXPECT_TRUE(Holds(ESenseConditionType::Sensed));
    // A later sound replaces the earlier one for the same actor and sense. At 1500 it is beyond
    // the 1000 range, so Heard turns false although the player was heard properly before.
    Perceive(Player, UAISense_Hearing::StaticClass(), FVector(1500.0, 0.0, 0.0));
    EXPECT_FALSE(Holds(ESenseConditionType::Heard)) << "heard too far from where the player stands";
    Controller->Stop(Context);
    EXPECT_FALSE(Perception->OnTargetPerceptionUpdated.IsBound());

    // A community reference whose entry has no stub yet is reported; without an NPC the condition is false.
    Condition->ActorReference = GuardsRef();
    // The report is made when the watch starts, not by an evaluation. As the list holds just this
    // entry, the earlier steps with a real NPC reported nothing.
    Watch<UQuestConditionNPCSensedType_Controller>(Condition);
    EXPECT_THAT(Reporting->Reports,
                ElementsAre(QS::Printf("QuestNodePath: %s | No stub found in community entry: Guards. It may not be activated / did not spawn stubs yet.",
                                       Reporting->GetDebugName(nullptr).c_str())));
    // HeardOrSensed is the widest of the three kinds used here, so a false answer shows that no
    // sense is consulted without an NPC.
    EXPECT_FALSE(Holds(ESenseConditionType::HeardOrSensed));
}
