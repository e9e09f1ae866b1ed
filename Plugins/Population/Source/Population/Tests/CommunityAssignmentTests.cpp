// A stub's community assignment: placed at its spawn point, then at the action point of its life phase's work,
// moved on by the hour; a refused reservation that keeps nothing; the routine's requests for another object; the
// release that stops a use at once; and the post-spawn update of an NPC placed at its action point.
#include "AI/BlackboardComponent.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/GuardArea.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "Actors/WaypointSlotComponent.h"
#include "CommunityController.h"
#include "CommunityTestFixture.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "PopulationSystemImpl.h"
#include "GuardAreaReceiver.h"
#include "PopulationSystemInterface.h"
#include "PersistencySystemInterface.h"
#include "PopulationConsoleVariables.h"
#include "PopulationVisibilityInterface.h"
#include "ScopedConsoleVariable.h"
#include "StubCommunityAssignment.h"
#include "Tags/GameplayTagsManager.h"

namespace
{
// Adds the tag at run time under this test's own source name, so the tests rely on no tag table of
// a project.
FGameplayTag AssignmentTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("CommunityAssignmentTests")); }

// The same names go into the rows' work categories and into the slots of the points. A stub finds
// a point only when the two agree, so both sides use these constants.
const FName SmithingWork("Smithing");
const FName SleepingWork("Sleeping");

// An action point whose slots never take a reservation, though it offers them.
class ARefusingActionPoint : public AActionPoint
{
    QS_CLASS(ARefusingActionPoint, AActionPoint)
public:
    // Only the reservation is overridden. Tags, slots and registration stay those of AActionPoint,
    // so the search still finds this point and the attempt fails at its last step, with the
    // reservation argument left unwritten.
    bool Reserve(uint32, FName, FName, FCommunityObjectReservation&, bool) override { return false; }
};

// A pawn the population can hide (visible or not as the test says) and that keeps the guard area it is handed.
class AVisibilityPawn : public APawn, public IPopulationVisibilityInterface, public IGuardAreaReceiver
{
    QS_CLASS(AVisibilityPawn, APawn)
public:
    // Does nothing, so that a caller that hides or shows the pawn cannot change bVisible under a
    // test.
    void SetPopulationVisibility(uint8) override {}
    bool GetPopulationVisibility() const override { return bVisible; }
    // Appends instead of overwriting, so a test can check how many times the flag was handed over
    // as well as its last value.
    void SetGuardAreaFlag(bool bFlag) override { GuardAreaFlags.push_back(bFlag); }
    void SetGuardArea(UObject* Area) override { GuardArea = Area; }
    bool bVisible = true;
    std::vector<bool> GuardAreaFlags;
    // Stays null until SetGuardArea is called. A test that expects no call sets it back to null
    // first.
    UObject* GuardArea = nullptr;
};

class FCommunityAssignmentTest : public FCommunityWorldTest
{
protected:
    void SetUp() override
    {
        FCommunityWorldTest::SetUp();
        Forge = AssignmentTag("Community.Test.Smithy");
        Gate = AssignmentTag("Community.Test.SmithySpawn");
        Road = AssignmentTag("Community.Test.Road");
    }
    // One saved smith who works 6 to 18 and sleeps 18 to 6, at the action points of the smithy; spawns at its spawn
    // points.
    uint32 RegisterSmithy()
    {
        // Table and Source are fixture members because they are used after this method returns:
        // RegisterDataSource takes the source by reference, and the tracker test names its
        // community by the table. The returned id is what FindEntry needs together with the row
        // name.
        Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FCommunityRow::StaticStruct());
        FCommunityRow Smith;
        Smith.NPCRole = ENPCRole::Scene_PartialSave;
        Smith.SpawnPlace = ECommunityObjectType::SpawnPoint;
        // Spawn points and action points carry different tags, so a search for a place to spawn
        // cannot end at the anvil.
        Smith.SpawnpointTag = Gate;
        Smith.Phases.resize(1);
        Smith.Phases[0].PhaseName = FName("Work");
        Smith.Phases[0].CommunityObjectTag = Forge;
        Smith.Phases[0].CommunityObjectSelectionPolicy = ECommunityObjectSelectionPolicy::NearestUnused;
        // The two life phases meet at 6 and 18 and cover the whole day, the second one across
        // midnight. Hours 8 and 12 fall in Smithing, hour 20 in Sleeping.
        Smith.Phases[0].LifeCycle = {FLifePhase{ETimeOfDay::Hour_6, ETimeOfDay::Hour_18, {FWorkCategory{SmithingWork, 1.0f}}},
                                     FLifePhase{ETimeOfDay::Hour_18, ETimeOfDay::Hour_6, {FWorkCategory{SleepingWork, 1.0f}}}};
        Table->AddRow(FName("Smith"), Smith);
        Source = std::make_unique<FCommunityTableSource>(Table);
        return Communities->RegisterDataSource(*Source);
    }
    template <typename T = AActionPoint>
    T* SpawnActionPoint(const FVector& Location, FName Category, FGameplayTag With)
    {
        // Spawning is deferred because the point registers with the communities while its spawning
        // finishes. The tag and the slot with its category must be in place by then, or the point
        // would be registered without what a search matches on.
        T* Point = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform(Location));
        Point->CommunityTags.AddTag(With);
        Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()))->WorkCategory = Category;
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    AWayPoint* SpawnWayPoint(const FVector& Location)
    {
        AWayPoint* Point = World()->SpawnActorDeferred<AWayPoint>(AWayPoint::StaticClass(), FTransform(Location));
        Point->CommunityTags.AddTag(Road);
        // A way point's slot gets no work category here, unlike an action point's. The way point
        // test passes the category "Standing" to the search itself.
        Point->AddComponentByClass(UWaypointSlotComponent::StaticClass(), false, FTransform());
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    ASpawnPoint* SpawnSpawnPoint(const FVector& Location)
    {
        ASpawnPoint* Point = World()->SpawnActorDeferred<ASpawnPoint>(ASpawnPoint::StaticClass(), FTransform(Location));
        Point->CommunityTags.AddTag(Gate);
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    FCommunityEntry& ActivateSmith(uint32 Id, uint8 Hour)
    {
        // The hour goes both to the system and into the activation below, and the two must agree:
        // the first sets the time for later ticks, the second picks the life phase the entry
        // starts in.
        Communities->SetCurrentHour(Hour);
        FCommunityEntry* Entry = Communities->FindEntry(Id, FName("Smith"));
        EXPECT_NE(Entry, nullptr);
        FCommunityPhaseActivation Activation;
        Activation.Hour = Hour;
        // Creates the stubs of the entry but places none of them. Until the first tick a new stub
        // is not ready and only wants its spawn point.
        Communities->ActivateEntryPhase(*Entry, Activation);
        return *Entry;
    }
    // The smith of a smithy with a spawn point and an anvil 1 m away, activated at 08:00.
    UActorStub& ActivateSmithWithAnvil(AActionPoint*& OutAnvil)
    {
        const uint32 Id = RegisterSmithy();
        SpawnSpawnPoint(FVector());
        OutAnvil = SpawnActionPoint(FVector(100.0, 0.0, 0.0), SmithingWork, Forge);
        // No tick has run yet. The first tick places the stub at the spawn point and the second
        // gives it the anvil, so callers either tick twice or use PlaceAtSmithingPoint.
        return *ActivateSmith(Id, 8).Stubs[0];
    }
    // The stub is placed at a smithing point at once (a teleport), so that its use starts at a random time.
    void PlaceAtSmithingPoint(UActorStub& Stub)
    {
        // Overwrites the whole assignment, including the pending wish for a spawn point. The tests
        // here call this before any tick, while the stub holds no slot that the overwrite could
        // lose track of.
        Stub.Assignment = FStubCommunityAssignment();
        Stub.Assignment.WantedType = ECommunityObjectType::ActionPoint;
        Stub.Assignment.Tag = Forge;
        Stub.Assignment.WorkCategory = SmithingWork;
        Stub.Assignment.bTeleport = true;
        Communities->RequestAssignmentUpdate(Stub);
        // A tick of zero seconds is enough: the queue of requests is worked off per tick, not by
        // elapsed time.
        Communities->Tick(0.0f);
    }
    // A pawn possessed by a community controller, bound to the stub.
    ACommunityController* GivePawn(UActorStub& Stub, AVisibilityPawn** OutPawn = nullptr)
    {
        auto* Pawn = World()->SpawnActor<AVisibilityPawn>(AVisibilityPawn::StaticClass(), FTransform());
        auto* Controller = World()->SpawnActor<ACommunityController>(ACommunityController::StaticClass(), FTransform());
        // The stub is given only its pawn and reaches the controller through it, so without this
        // possession the calls that tell the controller about a new or released object would reach
        // nobody.
        Controller->Possess(Pawn);
        // Bound directly, without the population system spawning the pawn. A test that needs the
        // system's own records of spawned pawns has to fill them in itself.
        Stub.Pawn = Pawn;
        if (OutPawn)
        {
            *OutPawn = Pawn;
        }
        return Controller;
    }

    FGameplayTag Forge;
    FGameplayTag Gate;
    FGameplayTag Road;
    UDataTable* Table = nullptr;
    // Owns the source that the communities were given by reference, and keeps it alive after the
    // registering method has returned.
    std::unique_ptr<FCommunityTableSource> Source;
};
} // namespace

QS_IMPLEMENT_CLASS(ARefusingActionPoint, "PopulationTests")
QS_IMPLEMENT_CLASS(AVisibilityPawn, "PopulationTests", [](auto& C) {
    C.template Interface<IPopulationVisibilityInterface>();
    C.template Interface<IGuardAreaReceiver>();
})

TEST_F(FCommunityAssignmentTest, ANewStubSpawnsAtItsSpawnPointThenWorksAtItsPointAndTheNightMovesItToItsBed)
{
    const uint32 Id = RegisterSmithy();
    ASpawnPoint* Spawn = SpawnSpawnPoint(FVector(0.0, 500.0, 0.0));
    AActionPoint* Anvil = SpawnActionPoint(FVector(100.0, 0.0, 0.0), SmithingWork, Forge);
    // The bed has the same tag as the anvil and differs only in its category. The tag leads to the
    // smithy, and the category of the current life phase decides which of its points is taken.
    AActionPoint* Bed = SpawnActionPoint(FVector(900.0, 0.0, 0.0), SleepingWork, Forge);
    // Registered before the smith exists, so that the saved record can name the anvil by this id
    // when the slot is taken.
    const int32 AnvilId = World()->GetSubsystem<UPersistencySystemInterface>()->RegisterActor(Anvil);
    ASSERT_NE(AnvilId, 0);
    FCommunityEntry& Smith = ActivateSmith(Id, 8);
    ASSERT_EQ(Smith.Stubs.size(), 1u);
    UActorStub& Stub = *Smith.Stubs[0];
    EXPECT_FALSE(Stub.IsReady()) << "a new stub has no place until its spawn point gives it one";
    EXPECT_EQ(Stub.Assignment.WantedType, ECommunityObjectType::SpawnPoint);

    // Each tick takes the stub one step further: this one handles the spawn point and queues the
    // next wish, the one after it resolves that wish. The checks between the two ticks see the
    // state in the middle.
    Communities->Tick(0.0f);
    EXPECT_TRUE(Stub.IsReady());
    EXPECT_EQ(Stub.GetStubLocation(), Spawn->GetActorLocation());
    EXPECT_TRUE(Spawn->IsSpawning());
    EXPECT_EQ(Stub.Assignment.WantedType, ECommunityObjectType::ActionPoint) << "placed: it goes on to its phase's object";
    EXPECT_EQ(Stub.Assignment.WorkCategory, SmithingWork);

    Communities->Tick(0.0f);
    EXPECT_EQ(Stub.Assignment.Object.Get(), Anvil);
    EXPECT_EQ(Stub.Assignment.ObjectType, ECommunityObjectType::ActionPoint);
    // A slot names its occupant by stub id, and 0 means that it is free.
    EXPECT_EQ(Anvil->GetSlotOccupant(0), Stub.GetStubId());
    EXPECT_TRUE(Communities->GetAssignmentQueue().empty());
    ASSERT_NE(Stub.PersistentRecord, nullptr);
    EXPECT_EQ(Stub.PersistentRecord->CommunityObjectId, AnvilId) << "the saved record finds the object again after a load";
    EXPECT_EQ(Stub.PersistentRecord->SlotIndex, 0);
    EXPECT_EQ(Stub.GetCommunityAssignmentState(), 2);
    FVector Location;
    ASSERT_TRUE(Stub.GetAssignedObjectLocation(Location));
    EXPECT_EQ(Location, Anvil->GetSlots()[0]->GetSlotLocation());

    // An hour within the same life phase changes nothing; the evening takes the stub to the bed.
    Communities->SetRequestedHour(12, true);
    Communities->Tick(0.0f);
    EXPECT_EQ(Stub.Assignment.Object.Get(), Anvil);
    // Hour 20 lies in the phase from 18 to 6, so the wanted category changes to Sleeping. One tick
    // is enough for the release of the anvil and the move to the bed, because the stub already has
    // a place.
    Communities->SetRequestedHour(20, true);
    Communities->Tick(0.0f);
    EXPECT_EQ(Stub.Assignment.Object.Get(), Bed);
    EXPECT_EQ(Stub.Assignment.WorkCategory, SleepingWork);
    EXPECT_EQ(Anvil->GetSlotOccupant(0), 0u) << "the anvil is free again";
    EXPECT_EQ(Bed->GetSlotOccupant(0), Stub.GetStubId());
}

TEST_F(FCommunityAssignmentTest, ARefusedReservationKeepsNothingAndSixFailuresParkTheStubUntilAPointRegisters)
{
    const uint32 Id = RegisterSmithy();
    SpawnSpawnPoint(FVector());
    // The only point with this tag and category, so every search ends here and every reservation
    // is refused.
    ARefusingActionPoint* Refusing = SpawnActionPoint<ARefusingActionPoint>(FVector(100.0, 0.0, 0.0), SmithingWork, Forge);
    FCommunityEntry& Smith = ActivateSmith(Id, 8);
    UActorStub& Stub = *Smith.Stubs[0];
    // Uses up the placement at the spawn point, so that each tick of the loop is exactly one
    // failed attempt at the action point.
    Communities->Tick(0.0f);
    // The first five failures leave the stub in the queue for another attempt. The sixth takes it
    // past the limit of five: it leaves the queue and its count goes back to 0, which is why 0 and
    // not 6 is expected after the loop.
    for (int32 Tick = 0; Tick < 6; ++Tick)
    {
        Communities->Tick(0.0f);
        EXPECT_FALSE(Stub.Assignment.Object.IsValid()) << "never the object whose slot it does not hold";
    }
    EXPECT_TRUE(Communities->GetAssignmentQueue().empty()) << "more than five failures: it waits";
    EXPECT_EQ(Stub.Assignment.FailedAttempts, 0);
    EXPECT_EQ(Refusing->GetSlotOccupant(0), 0u);

    AActionPoint* Anvil = SpawnActionPoint(FVector(200.0, 0.0, 0.0), SmithingWork, Forge);
    // Checked before any tick: finishing the spawn of the new point is what puts the waiting stub
    // back in the queue.
    EXPECT_EQ(Communities->GetAssignmentQueue(), std::vector<uint32>{Stub.GetStubId()});
    // The stub stands at the origin and its policy is NearestUnused. The refusing point at 100 is
    // nearer than the anvil at 200, so while it exists it would be chosen and refuse again.
    Refusing->Destroy();
    Communities->Tick(0.0f);
    EXPECT_EQ(Stub.Assignment.Object.Get(), Anvil);
}

TEST_F(FCommunityAssignmentTest, TheRoutinesRequestForAnotherObjectKeepsThePointWhenNoneElseOffersTheWork)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    // Two ticks, one for the spawn point and one for the anvil, so that the stub holds the anvil
    // before the requests below.
    Communities->Tick(0.0f);
    Communities->Tick(0.0f);
    ASSERT_EQ(Stub.Assignment.Object.Get(), Anvil);

    EXPECT_FALSE(Stub.RequestNewCommunityObject(ECommunityObjectType::ActionPoint, Communities)) << "no pawn: nothing happens";
    ACommunityController* Controller = GivePawn(Stub);
    // Only the anvil offers smithing and the category stays: the point's conditions hold, so it is kept.
    EXPECT_TRUE(Stub.RequestNewCommunityObject(ECommunityObjectType::ActionPoint, Communities));
    EXPECT_EQ(Stub.Assignment.Object.Get(), Anvil);
    EXPECT_EQ(Anvil->GetSlotOccupant(0), Stub.GetStubId());

    // A second anvil: the request moves the stub there, releasing the first, and tells the controller.
    AActionPoint* Second = SpawnActionPoint(FVector(300.0, 0.0, 0.0), SmithingWork, Forge);
    // The same call as before with a different result, because a free point now offers the
    // category. It is resolved within the call, with no tick in between.
    EXPECT_TRUE(Stub.RequestNewCommunityObject(ECommunityObjectType::ActionPoint, Communities));
    EXPECT_EQ(Stub.Assignment.Object.Get(), Second);
    EXPECT_EQ(Anvil->GetSlotOccupant(0), 0u);
    EXPECT_EQ(Controller->GetTargetCommunityObject(), Second);

    // Releasing at once stops the use: the controller aborts immediately and loses its target.
    Stub.ReleaseAssignment();
    EXPECT_EQ(Controller->GetDesiredAbortMode(), ECommunityActionAbortMode::Immediate);
    EXPECT_EQ(Controller->GetTargetCommunityObject(), nullptr);
    EXPECT_EQ(Second->GetSlotOccupant(0), 0u);
    EXPECT_FALSE(Stub.IsAssignmentResolved());
}

TEST_F(FCommunityAssignmentTest, AWayPointRequestSearchesStandingAndAFailedSearchKeepsTheAssignment)
{
    const uint32 Id = RegisterSmithy();
    // There is no spawn point and no tick, so the stub is never placed by the system. The test
    // sets the ready flag and the phase itself, which the request for another object depends on.
    FCommunityEntry& Smith = ActivateSmith(Id, 8);
    UActorStub& Stub = *Smith.Stubs[0];
    GivePawn(Stub);
    Stub.Flags |= EActorStubFlag::Ready;
    Stub.PhaseIndex = 0;
    AWayPoint* First = SpawnWayPoint(FVector(100.0, 0.0, 0.0));
    // The request takes the tag from the stub's row, which points to the smithy. The row is
    // changed in place, since the stub only holds a const pointer to it.
    const_cast<FCommunityRow*>(Stub.Row)->Phases[0].CommunityObjectTag = Road;
    FStubCommunityAssignment& Assignment = Stub.Assignment;
    // Assigns the way point directly, past the queue, so that the stub holds one before the first
    // request.
    ASSERT_TRUE(TryAssignCommunityObject(Assignment, ECommunityObjectType::WayPoint, Road, 0, FName("Standing"), Stub, *Communities));
    EXPECT_EQ(Assignment.Object.Get(), First);

    // The only way point is the held one: the request fails and the stub keeps it.
    EXPECT_FALSE(Stub.RequestNewCommunityObject(ECommunityObjectType::WayPoint, Communities));
    EXPECT_EQ(Assignment.Object.Get(), First);
    EXPECT_EQ(First->GetSlotOccupant(0), Stub.GetStubId());
    AWayPoint* Next = SpawnWayPoint(FVector(200.0, 0.0, 0.0));
    EXPECT_TRUE(Stub.RequestNewCommunityObject(ECommunityObjectType::WayPoint, Communities));
    EXPECT_EQ(Assignment.Object.Get(), Next);
    // The row's life phase asks for Smithing, yet the new way point was searched for with
    // Standing: a request for a way point does not use the work category of the phase.
    EXPECT_EQ(Assignment.WorkCategory, FName("Standing"));
    EXPECT_EQ(First->GetSlotOccupant(0), 0u);
}

TEST_F(FCommunityAssignmentTest, ThePostSpawnUpdateWaitsWhileInvisibleThenAtMostItsFramesForTheUseToStart)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    // The update returns 0 while the pawn has to wait and 2 once it is done.
    EXPECT_EQ(UpdatePostSpawnReveal(Stub), 2) << "no random start: done at once";

    // Placed at the point at once (a teleport): its use starts at a random time.
    PlaceAtSmithingPoint(Stub);
    ASSERT_EQ(Stub.Assignment.Object.Get(), Anvil);
    ASSERT_TRUE(Stub.Assignment.Reservation.bStartAtRandomTime);
    // The teleport moves the stub to the reserved location of the slot straight away, without a
    // walk.
    EXPECT_EQ(Stub.GetStubLocation(), Anvil->GetSlots()[0]->GetReservedLocation());

    AVisibilityPawn* Pawn = nullptr;
    ACommunityController* Controller = GivePawn(Stub, &Pawn);
    // The controller is told of the anvil but never starts to use it here, so only the limit of
    // frames can end the wait.
    Controller->AssignCommunityObject(Anvil, &Stub.Assignment.Reservation, true);
    Pawn->bVisible = false;
    for (int32 Frame = 0; Frame < 50; ++Frame)
    {
        EXPECT_EQ(UpdatePostSpawnReveal(Stub), 0);
    }
    EXPECT_EQ(Stub.PostSpawnFrames, 0) << "invisible frames do not count";
    Pawn->bVisible = true;
    // The limit counts visible frames that may pass without a result. With a limit of 3, calls one
    // to three return 0 and the fourth returns 2.
    for (int32 Frame = 0; Frame < PopulationCVars::MaxPostSpawnUpdateFrames; ++Frame)
    {
        EXPECT_EQ(UpdatePostSpawnReveal(Stub), 0);
    }
    EXPECT_EQ(UpdatePostSpawnReveal(Stub), 2);
    // Giving up also ends the random start and resets the frame count, so a later placement starts
    // counting from 0.
    EXPECT_FALSE(Stub.Assignment.Reservation.bStartAtRandomTime);
    EXPECT_EQ(Controller->GetCurrentCommunityObject(), nullptr);
    EXPECT_EQ(Stub.PostSpawnFrames, 0);

    // With no frames to wait it ends on the first.
    FScopedConsoleVariable NoFrames("ov.stub.MaxPostSpawnUpdateFrames", "0");
    // The update above cleared this flag. Without setting it again the call would return 2 because
    // there is no random start, and the limit of 0 would not be tested.
    Stub.Assignment.Reservation.bStartAtRandomTime = true;
    EXPECT_EQ(UpdatePostSpawnReveal(Stub), 2);
}

TEST_F(FCommunityAssignmentTest, StartingToUseItsPointEndsTheRandomStartOfTheReservationAndOfTheBlackboard)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    PlaceAtSmithingPoint(Stub);
    ACommunityController* Controller = GivePawn(Stub);
    // Handing over the reservation copies its random start to the blackboard. From here on the
    // flag exists in two places, and both must be cleared when the use starts.
    Controller->AssignCommunityObject(Anvil, &Stub.Assignment.Reservation, true);
    const UBlackboardComponent* Board = Controller->GetBlackboardComponent();
    ASSERT_NE(Board, nullptr);
    ASSERT_TRUE(Board->GetValueAsBool(CommunityBlackboardKeys::APStartAtRandomTime));
    ASSERT_TRUE(Stub.Assignment.Reservation.bStartAtRandomTime);

    Stub.MarkActionPointUseStarted();
    EXPECT_TRUE(Stub.HasRecordFlag(EActorStubRecordFlag::ActionPointUseStarted));
    EXPECT_FALSE(Stub.Assignment.Reservation.bStartAtRandomTime);
    EXPECT_FALSE(Board->GetValueAsBool(CommunityBlackboardKeys::APStartAtRandomTime));

    // Without a living object the reservation is not the stub's to change; without a pawn there is no blackboard.
    Stub.Assignment.Reservation.bStartAtRandomTime = true;
    // The flag was set to true just before, so that a call that wrongly clears it would show. With
    // the object and the pawn both gone, the call must also get by without either.
    Stub.Assignment.Object.Reset();
    Stub.Pawn.Reset();
    Stub.MarkActionPointUseStarted();
    EXPECT_TRUE(Stub.Assignment.Reservation.bStartAtRandomTime);
}

TEST_F(FCommunityAssignmentTest, OnceItsDayIsOverAStubWalksToItsRowsDespawnPoints)
{
    Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FCommunityRow::StaticStruct());
    FCommunityRow Guard;
    // Comes into the world at its first way point.
    Guard.SpawnPlace = ECommunityObjectType::WayPoint;
    // Reuses the tag that marks spawn points in the other tests. Here a way point carries it, the
    // exit below.
    Guard.DespawnWaypointTag = Gate;
    Guard.Phases.resize(1);
    Guard.Phases[0].CommunityObjectTag = Road;
    Guard.Phases[0].CommunityObjectType = ECommunityObjectType::WayPoint;
    // The only life phase runs from 6 to 20, so hours from 20 to 6 belong to none. Hour 8 is
    // inside it, hour 21 outside.
    Guard.Phases[0].LifeCycle = {FLifePhase{ETimeOfDay::Hour_6, ETimeOfDay::Hour_20, {}}};
    Table->AddRow(FName("Guard"), Guard);
    Source = std::make_unique<FCommunityTableSource>(Table);
    const uint32 Id = Communities->RegisterDataSource(*Source);
    AWayPoint* Post = SpawnWayPoint(FVector(100.0, 0.0, 0.0));
    // Built step by step because SpawnWayPoint would tag it with Road, and the guard could then
    // take the exit as its post.
    AWayPoint* Exit = World()->SpawnActorDeferred<AWayPoint>(AWayPoint::StaticClass(), FTransform(FVector(900.0, 0.0, 0.0)));
    Exit->CommunityTags.AddTag(Gate);
    Exit->AddComponentByClass(UWaypointSlotComponent::StaticClass(), false, FTransform());
    Exit->FinishSpawning(FTransform(FVector(900.0, 0.0, 0.0)));

    Communities->SetCurrentHour(8);
    FCommunityEntry* Entry = Communities->FindEntry(Id, FName("Guard"));
    FCommunityPhaseActivation Activation;
    Activation.Hour = 8;
    Communities->ActivateEntryPhase(*Entry, Activation);
    UActorStub& Stub = *Entry->Stubs[0];
    // The first tick brings the guard into the world at its way point, the second settles it in
    // its phase's work. Both end at Post, the only way point tagged with Road.
    Communities->Tick(0.0f);
    Communities->Tick(0.0f);
    ASSERT_EQ(Stub.Assignment.Object.Get(), Post);

    Communities->SetRequestedHour(21, true);
    // At hour 21 no life phase applies. The same tick that clears the phase releases the post and
    // reserves the exit found by the row's despawn tag.
    Communities->Tick(0.0f);
    EXPECT_EQ(Stub.LifePhaseIndex, NoLifePhase);
    EXPECT_EQ(Stub.SelectionPolicy, ECommunityObjectSelectionPolicy::NearestUnused);
    EXPECT_EQ(Stub.Assignment.Object.Get(), Exit);
    EXPECT_EQ(Post->GetSlotOccupant(0), 0u);
}

TEST_F(FCommunityAssignmentTest, AStubBeingPlacedWithoutAPlaceTakesTheFirstWayPointWhereNearnessWouldRefuseIt)
{
    const uint32 Id = RegisterSmithy();
    FCommunityEntry& Smith = ActivateSmith(Id, 8);
    UActorStub& Stub = *Smith.Stubs[0];
    // Registered first but farther away, at 500 against 100 for the other. A choice by distance
    // from the origin would give the other one, so getting this one shows that the order decided.
    AWayPoint* First = SpawnWayPoint(FVector(500.0, 0.0, 0.0));
    SpawnWayPoint(FVector(100.0, 0.0, 0.0));
    // Neither ready nor teleported: the state in which a stub has no location that a distance
    // could be measured from.
    Stub.Flags.Remove(EActorStubFlag::Ready);
    Stub.SelectionPolicy = ECommunityObjectSelectionPolicy::NearestUnused;
    Stub.Assignment = FStubCommunityAssignment();
    const FCommunityObjectRequest Request{&Stub, FCommunityObjectKey{Road, 0}, NAME_None, false, 0};
    EXPECT_EQ(Communities->SelectWayPoint(Request), nullptr) << "not ready and not being placed: no place to measure from";
    // The request holds a pointer to the stub, so this change alone alters the outcome of the same
    // request.
    Stub.Assignment.bTeleport = true;
    EXPECT_EQ(Communities->SelectWayPoint(Request), First);
}

TEST_F(FCommunityAssignmentTest, ANewPawnAtItsObjectJoinsThePostSpawnUpdateOnceAndTakesItsAssignmentAndGuardArea)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    std::vector<uint32> Updates;
    // The list of updates must stay empty here, since it is compared with a single id further
    // down.
    EXPECT_FALSE(Stub.SetupAfterSpawn(Updates)) << "no pawn";

    PlaceAtSmithingPoint(Stub);
    ASSERT_EQ(Stub.Assignment.Object.Get(), Anvil);

    // The row's default guard area, registered under its tag.
    auto& Row = const_cast<FCommunityRow&>(*Stub.Row);
    // Changes the row that the stub reads on each call, so the later edits of this row take effect
    // without a new activation.
    Row.DefaultGuardAreaTag = Road;
    auto* Area = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    Area->CommunityTags.AddTag(Road);
    ASSERT_NE(Stub.PopulationSystem, nullptr);
    // Registered by its tag only after the tag was added, so that the row's default tag leads to
    // this area.
    Stub.PopulationSystem->RegisterGuardArea(Area);

    AVisibilityPawn* Pawn = nullptr;
    ACommunityController* Controller = GivePawn(Stub, &Pawn);
    // Within the tolerance although not exact: 100 units to the side and 50 down still count as
    // being at the slot.
    Pawn->SetActorLocation(Stub.GetStubLocation() + FVector(100.0, 0.0, -50.0));
    EXPECT_TRUE(Stub.SetupAfterSpawn(Updates));
    // The second call repeats the whole set-up. The id must not be listed again, while the guard
    // area flag is handed over each time, which gives the two false values checked below.
    EXPECT_TRUE(Stub.SetupAfterSpawn(Updates));
    EXPECT_TRUE(Stub.bAtAssignedLocation) << "placed within the spawn tolerance of its slot";
    EXPECT_EQ(Updates, std::vector<uint32>{Stub.GetStubId()}) << "listed once";
    EXPECT_EQ(Controller->GetTargetCommunityObject(), Anvil);
    EXPECT_EQ(Pawn->GuardArea, Area);
    EXPECT_EQ(Pawn->GuardAreaFlags, (std::vector<bool>{false, false}));

    // Away from the slot (or too far below it) it walks there instead; a row that ignores guard areas says so.
    struct FCase
    {
        const char* Name;
        FVector Offset;
    };
    for (const FCase& Case : {FCase{"far", FVector(400.0, 0.0, 0.0)}, FCase{"below", FVector(0.0, 0.0, 250.0)}})
    {
        // The id from the calls above is still listed, and without clearing it the check for an
        // empty list could not hold.
        Updates.clear();
        // The offset moves the pawn, not the slot: 250 units up leaves the slot that far below it.
        Pawn->SetActorLocation(Stub.GetStubLocation() + Case.Offset);
        EXPECT_TRUE(Stub.SetupAfterSpawn(Updates)) << Case.Name;
        EXPECT_FALSE(Stub.bAtAssignedLocation) << Case.Name;
        EXPECT_TRUE(Updates.empty()) << Case.Name;
    }
    Row.bIgnoreGuardAreas = true;
    // Cleared so that it can only be non-null afterwards if the ignored area was handed over after
    // all.
    Pawn->GuardArea = nullptr;
    EXPECT_TRUE(Stub.SetupAfterSpawn(Updates));
    EXPECT_EQ(Pawn->GuardArea, nullptr);
    EXPECT_TRUE(Pawn->GuardAreaFlags.back());
    Row.bIgnoreGuardAreas = false;
    Row.DefaultGuardAreaTag = FGameplayTag();
    // The result covers the guard area as well as the pawn: with areas not ignored and no default
    // tag, the call returns false although the pawn is there.
    EXPECT_FALSE(Stub.SetupAfterSpawn(Updates)) << "no guard area to take";
}

TEST_F(FCommunityAssignmentTest, ThePawnsStubComponentAsksItsStubForANewAssignmentWithTheWorldsCommunities)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    AVisibilityPawn* Pawn = nullptr;
    GivePawn(Stub, &Pawn);
    auto* Component = Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass(), false, FTransform()));
    ASSERT_NE(Component, nullptr);
    // The component found the communities by itself when it was added; the test sets only the
    // stub.
    EXPECT_EQ(Component->CommunitySystem, Communities);
    EXPECT_EQ(Component->OnNewAssignmentNeeded(), 0) << "no stub";
    Component->SetStub(&Stub);
    // Set after the stub is bound, so the result changes because of the flag and not because of a
    // missing stub.
    Stub.Flags |= EActorStubFlag::Dead;
    EXPECT_EQ(Component->OnNewAssignmentNeeded(), 2) << "a dead stub is done";
}

TEST_F(FCommunityAssignmentTest, AChangeOfTheCameraRefreshesOnTheNextTickTheUnrenderedNPCsAtActionPointsInViewAndNear)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    PlaceAtSmithingPoint(Stub);
    ASSERT_EQ(Stub.Assignment.Object.Get(), Anvil);
    AVisibilityPawn* Pawn = nullptr;
    GivePawn(Stub, &Pawn);
    auto* Mesh = Cast<USkeletalMeshComponent>(Pawn->AddComponentByClass(USkeletalMeshComponent::StaticClass(), false, FTransform()));
    ASSERT_NE(Mesh, nullptr);
    auto* Population = Cast<UPopulationSystemImpl>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    ASSERT_NE(Population->Registry.find(Stub.GetStubId()), Population->Registry.end());
    // GivePawn binds the pawn to the stub only. The population system looks through its registry
    // and its list of spawned ids, so both are filled in here or the refresh would pass over this
    // NPC.
    Population->Registry.at(Stub.GetStubId()).Pawn = Pawn;
    Population->SpawnedIds.push_back(Stub.GetStubId());
    // A volume without planes excludes nothing, so the pawn counts as in view in every case and
    // only the conditions in the table decide.
    Population->SetViewFrustum(FConvexVolume());
    APlayerController* Player = World()->GetFirstPlayerController();
    ASSERT_TRUE(Player && Player->PlayerCameraManager);
    // Distances are measured from the camera, so the pawn is placed relative to it and not to the
    // origin.
    const FVector Camera = Player->PlayerCameraManager->GetCameraLocation();

    struct FCase
    {
        const char* Name;
        bool bCameraChanged;
        bool bRendered;
        bool bPointAlwaysAnimates;
        double Distance;
        bool bRefreshed;
    };
    // Each case after the first changes exactly one condition of the first, so a failure points to
    // that condition. The distance limit lies somewhere between 1000 and 6000 units.
    const FCase Cases[] = {
        {"unseen and near", true, false, false, 1000.0, true},
        {"no camera change", false, false, false, 1000.0, false},
        {"rendered lately", true, true, false, 1000.0, false},
        {"the point animates anyway", true, false, true, 1000.0, false},
        {"too far", true, false, false, 6000.0, false},
    };
    for (const FCase& Case : Cases)
    {
        Pawn->SetActorLocation(Camera + FVector(Case.Distance, 0.0, 0.0));
        if (Case.bRendered)
        {
            // Stamped with the current world time, which makes the mesh count as just rendered.
            // The other branch undoes the stamp of an earlier case.
            Mesh->SetLastRenderTime(float(World()->GetTimeSeconds()));
        }
        else
        {
            Mesh->MarkNotRendered();
        }
        Anvil->bPlayAnimationEvenWhenNotVisible = Case.bPointAlwaysAnimates;
        if (Case.bCameraChanged)
        {
            // The broadcast only notes that the camera changed; the refresh itself is done by the
            // next tick.
            GetViewTargetChangedDelegate().Broadcast(Player, nullptr, Pawn);
        }
        // The counter runs on over all cases, so only its growth since this point is compared.
        const int32 Before = Mesh->GetBoneRefreshCount();
        Communities->Tick(0.0f);
        EXPECT_EQ(Mesh->GetBoneRefreshCount() - Before, Case.bRefreshed ? 1 : 0) << Case.Name;
        // With no new broadcast this tick must add nothing, which shows that the first tick used
        // up the change.
        Communities->Tick(0.0f);
        EXPECT_EQ(Mesh->GetBoneRefreshCount() - Before, Case.bRefreshed ? 1 : 0) << Case.Name << ": once per change";
    }
}

TEST_F(FCommunityAssignmentTest, ATrackerKeepsOnlyTheActorsThatAreStillPawnsOfItsCommunitysMembers)
{
    struct FOwner : ICommunityActorTrackerOwner
    {
        // Records the removals and changes nothing else; dropping the actor from the tracker's
        // list is left to the update.
        void RemoveTrackedActor(AActor* Actor) override { Removed.push_back(Actor); }
        std::vector<AActor*> Removed;
    };
    const uint32 Id = RegisterSmithy();
    SpawnSpawnPoint(FVector());
    UActorStub& Stub = *ActivateSmith(Id, 8).Stubs[0];
    AVisibilityPawn* Pawn = nullptr;
    GivePawn(Stub, &Pawn);
    // A living actor that is no stub's pawn. It is dropped for not belonging to a member, not for
    // being destroyed.
    AActor* Gone = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform());

    FCommunityActorTracker Tracker;
    // The community is identified by the table its rows came from.
    Tracker.CommunitySource = Table;
    Tracker.TrackedActors = {Pawn, Gone};
    FOwner Owner;
    // The tracker is still inactive, so the list is emptied without telling the owner about any of
    // its actors.
    UpdateTrackedCommunityActors(Tracker, Owner, *Communities);
    EXPECT_TRUE(Owner.Removed.empty());
    EXPECT_TRUE(Tracker.TrackedActors.empty()) << "an inactive tracker clears itself";

    Tracker.bActive = true;
    Tracker.TrackedActors = {Pawn, Gone};
    // An actor is no source of a registered community. The update then leaves the list alone,
    // including the actor it would otherwise remove.
    Tracker.CommunitySource = Gone;
    UpdateTrackedCommunityActors(Tracker, Owner, *Communities);
    EXPECT_EQ(Tracker.TrackedActors.size(), 2u) << "no such community: nothing changes";

    Tracker.CommunitySource = Table;
    UpdateTrackedCommunityActors(Tracker, Owner, *Communities);
    EXPECT_EQ(Owner.Removed, std::vector<AActor*>{Gone});
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(Tracker.TrackedActors.size(), 1u);
    EXPECT_EQ(Tracker.TrackedActors[0].Get(), Pawn);
}

TEST_F(FCommunityAssignmentTest, AStubAssignedToAGivenPointIsPlacedThereWhenNotReadyOrTeleportedAndGivesUpWhatItHeld)
{
    AActionPoint* Anvil = nullptr;
    UActorStub& Stub = ActivateSmithWithAnvil(Anvil);
    // The stub holds the anvil after these ticks, so the first case has a slot to give up.
    Communities->Tick(0.0f);
    Communities->Tick(0.0f);
    // Created after the ticks so that it cannot be chosen as the place to spawn. It is handed over
    // directly below, without a search by tag.
    ASpawnPoint* Spot = SpawnSpawnPoint(FVector(900.0, 300.0, 0.0));
    struct FCase
    {
        const char* Name;
        bool bReady;
        bool bAtSpawn;
        bool bTeleport;
        bool bPlacedAtSpot;
    };
    // The stub is moved to the spot if it is teleported or not ready. A ready stub without
    // teleport gets the assignment but keeps its location, since it has to walk.
    const FCase Cases[] = {
        {"ready, teleported", true, false, true, true},
        {"ready, walking there", true, false, false, false},
        {"not ready: placed for its spawn", false, true, false, true},
    };
    for (const FCase& Case : Cases)
    {
        Stub.Flags.Set(EActorStubFlag::Ready, Case.bReady);
        // Moved away before each case. The first case leaves the stub at the spot, and without
        // this the second would find it there although it was not placed again.
        Stub.SetStubLocationAndYaw(FVector(-500.0, 0.0, 0.0), 0.0f);
        ASSERT_TRUE(Communities->AssignStubToObject(Stub, *Spot, Case.bAtSpawn, Case.bTeleport)) << Case.Name;
        EXPECT_EQ(Stub.Assignment.Object.Get(), Spot) << Case.Name;
        EXPECT_EQ(Stub.Assignment.ObjectType, ECommunityObjectType::SpawnPoint) << Case.Name;
        EXPECT_EQ(Stub.Assignment.bInitialPlacement, Case.bAtSpawn) << Case.Name;
        EXPECT_EQ(Stub.Assignment.bTeleport, Case.bTeleport) << Case.Name;
        EXPECT_EQ(Stub.GetStubLocation().Equals(FVector(900.0, 300.0, 0.0)), Case.bPlacedAtSpot) << Case.Name;
        EXPECT_NE(Anvil->GetSlotOccupant(0), Stub.GetStubId()) << "the anvil was let go: " << Case.Name;
    }
}
