// The spawn and despawn watchers and the spawn-and-wait utility, against the population's shared doubles: the test
// plays the population's spawn events.
#include "ActorStubDoubles.h"
#include "Actors/SpawnPoint.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "PopulationDoubles.h"
#include "PopulationTags.h"
#include "SpawnAndWaitUtility.h"
#include "StubDespawnWatcher.h"
#include "StubSpawnWatcher.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{
// Fixture in which test doubles stand in for the community, stub and population services. Spawn
// and Despawn change the doubles first and then broadcast the event, so a watcher reacts inside
// the call and no tick is needed before checking it.
class FSpawnWatcherTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base fixture creates the world, so that the
        // GetSubsystem calls below find them; TearDown uninstalls them after the world is gone.
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestActorStubSystem::StaticClass(), UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        Community = World()->GetSubsystem<UTestCommunity>();
        Stubs = World()->GetSubsystem<UTestActorStubSystem>();
        Population = World()->GetSubsystem<UTestPopulation>();
        Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        // The data table stands for community 7. The same number appears in the key when a test
        // marks an entry as active.
        Community->Communities[Village] = 7;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A row of the village with ready stubs of the ids, known to every service; those in Spawned have pawns.
    void AddRow(const char* Row, std::vector<uint32> Ids, std::vector<uint32> Spawned = {})
    {
        for (uint32 Id : Ids)
        {
            auto* Stub = NewObject<UTestActorStub>(World());
            Stub->Id = Id;
            // The cast picks the Flags of UActorStub, which hold states such as Ready and Dead.
            // Through UTestActorStub the name Flags refers to a different set.
            static_cast<UActorStub*>(Stub)->Flags = EActorStubFlag::Ready;
            // Appends to the row, so calling AddRow twice for one row adds up its stubs instead of
            // replacing them.
            Community->Rows[{Village, FName(Row)}].Stubs.push_back(Stub);
            Stubs->Stubs[Id] = Stub;
            Population->RegisteredStubs[Id] = Stub;
            if (std::find(Spawned.begin(), Spawned.end(), Id) != Spawned.end())
                Spawn(Id, false);
        }
    }
    UTestActorStub* Stub(uint32 Id) const { return static_cast<UTestActorStub*>(Stubs->Stubs.at(Id)); }
    // Gives the stub a pawn (and tells the watchers when asked).
    void Spawn(uint32 Id, bool bTell = true)
    {
        // The pawn is recorded on the stub and in the population before the broadcast, because
        // listeners may look it up while they handle the event.
        APawn* Pawn = World()->SpawnActor<APawn>();
        Stub(Id)->Pawn = Pawn;
        Population->SpawnedActors[Id] = Pawn;
        if (bTell)
            Population->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
    }
    void Despawn(uint32 Id)
    {
        // The pawn is taken away before the event, so a listener already sees the stub without
        // one.
        Stub(Id)->Pawn = nullptr;
        Population->SpawnedActors.erase(Id);
        Population->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, Id);
    }
    // Copies the ids out of the span, which merely views storage owned by the watcher that the
    // next event may change.
    static std::vector<uint32> Ids(std::span<const uint32> Span) { return {Span.begin(), Span.end()}; }
    bool KeptSpawned(uint32 Id) const { return (Stub(Id)->KeepSpawnedFlags & StubStateFlag_QuestWaiting) != 0; }

    UTestCommunity* Community = nullptr;
    UTestActorStubSystem* Stubs = nullptr;
    UTestPopulation* Population = nullptr;
    UDataTable* Village = nullptr;
    // Every completion, with its ids.
    std::vector<std::vector<uint32>> Completions;
    // The callback copies its ids for the same reason, so completions can be compared after the
    // watcher has moved on.
    FStubSpawnWatcher::FAllSpawnedCallback Record()
    {
        return [this](std::span<const uint32> Done) { Completions.push_back(Ids(Done)); };
    }
};
} // namespace

TEST_F(FSpawnWatcherTest, WithEveryMemberSpawnedTheWaitCompletesAtOnceAndSubscribesNothing)
{
    AddRow("Smiths", {11, 12}, {11, 12});
    FStubSpawnWatcher Watcher(World());
    Watcher.Entries.Add({Village, FName("Smiths")});
    // An entry without a table and one without a row name contribute no stubs, and they do not
    // hold up the wait either.
    Watcher.Entries.Add({nullptr, FName("Smiths")});
    Watcher.Entries.Add({Village, FName()});
    Watcher.Wait(Record(), true);
    // Both members had pawns beforehand, so the callback ran inside Wait and there was nothing
    // left to subscribe to or to flag.
    EXPECT_THAT(Completions, ElementsAre(ElementsAre(11, 12)));
    EXPECT_FALSE(Watcher.IsSubscribed());
    EXPECT_FALSE(Watcher.AreStubsFlagged());
    EXPECT_FALSE(KeptSpawned(11));
}

TEST_F(FSpawnWatcherTest, TheWaitCompletesOnceAtTheLastSpawnAndAgainAfterADespawnIsMadeGood)
{
    AddRow("Smiths", {11, 12}, {11});
    // A second row that is never given to the watcher. Its events reach every subscriber, so it
    // shows that the watcher filters by its own ids.
    AddRow("Guards", {21});
    FStubSpawnWatcher Watcher(World());
    std::vector<FString> Events;
    Watcher.OnStubSpawned = [&Events](uint32 Id, APawn* Pawn) { Events.push_back(QS::Printf("spawned %u%s", Id, Pawn ? "" : " without pawn")); };
    Watcher.OnStubDespawned = [&Events](uint32 Id) { Events.push_back(QS::Printf("despawned %u", Id)); };
    Watcher.Entries.Add({Village, FName("Smiths")});
    Watcher.Wait(Record(), true);
    EXPECT_THAT(Ids(Watcher.GetWaitingIds()), ElementsAre(12));
    EXPECT_TRUE(Watcher.IsSubscribed());
    // Stub 11 is flagged although it already has a pawn: the wait needs every member present at
    // the same time, so those that came early must stay.
    EXPECT_TRUE(KeptSpawned(11) && KeptSpawned(12));
    EXPECT_FALSE(KeptSpawned(21));

    Spawn(21);
    EXPECT_TRUE(Completions.empty()) << "a stub the watcher does not watch";
    Spawn(12);
    // Compared without order, since the order in which spawned ids are reported is no part of the
    // rule.
    EXPECT_THAT(Completions, ElementsAre(UnorderedElementsAre(11, 12)));
    Spawn(21);
    Despawn(21);
    EXPECT_EQ(Completions.size(), 1u) << "complete once: later events call back no more";

    Despawn(11);
    // A member that despawns after completion goes back to the waiting ids, which arms the
    // callback again.
    EXPECT_THAT(Ids(Watcher.GetWaitingIds()), ElementsAre(11));
    Spawn(11);
    EXPECT_EQ(Completions.size(), 2u) << "waiting again, then complete again";
    // Stub 11 has no event for its first pawn, which it had before the wait began, and 21 does not
    // show up at all.
    EXPECT_THAT(Events, ElementsAre("spawned 12", "despawned 11", "spawned 11"));

    Watcher.Stop();
    EXPECT_FALSE(Watcher.IsSubscribed());
    EXPECT_FALSE(KeptSpawned(11) || KeptSpawned(12)) << "the flags it set are cleared";
    EXPECT_TRUE(Watcher.GetWaitingIds().empty() && Watcher.GetSpawnedIds().empty());
}

TEST_F(FSpawnWatcherTest, AStubThatDiedOrLeftThePopulationIsNotWaitedForAgain)
{
    // Both ways of dropping out run on the same fixture, so each round starts with no completions
    // and ends by emptying the rows.
    for (const bool bDied : {true, false})
    {
        Completions.clear();
        AddRow("Smiths", {11, 12}, {11});
        FStubSpawnWatcher Watcher(World());
        Watcher.Entries.Add({Village, FName("Smiths")});
        Watcher.Wait(Record(), false);
        if (bDied)
            static_cast<UActorStub*>(Stub(11))->Flags |= EActorStubFlag::Dead;
        else
            Population->RegisteredStubs.erase(11);
        // The stub is marked dead or unregistered before it despawns. In that state it leaves the
        // watch for good instead of going back to the waiting ids.
        Despawn(11);
        EXPECT_THAT(Ids(Watcher.GetWaitingIds()), ElementsAre(12)) << bDied;
        Spawn(12);
        // The completion lists 12 alone; 11 was counted as spawned at the start but had left by
        // then.
        EXPECT_THAT(Completions, ElementsAre(ElementsAre(12))) << bDied;
        // Without this the next round would append to the old row, and the watcher would collect
        // 11 and 12 twice, through stale stubs as well.
        Community->Rows.clear();
    }
}

TEST_F(FSpawnWatcherTest, IdsAddedWithoutEntriesAreWaitedForUnlessTheyHavePawns)
{
    AddRow("Smiths", {11, 12}, {11});
    FStubSpawnWatcher Watcher(World());
    // Covers three cases at once: 11 has a pawn and is left out, 12 is given twice but waited for
    // once, and 99 is unknown to every service and still waited for.
    const uint32 Added[] = {11, 12, 12, 99};
    Watcher.AddWaitIds(Added);
    EXPECT_THAT(Ids(Watcher.GetWaitingIds()), ElementsAre(12, 99));
    Watcher.Wait(Record(), false);
    EXPECT_THAT(Ids(Watcher.GetWaitingIds()), ElementsAre(12, 99)) << "kept: there are no entries to collect";
}

TEST_F(FSpawnWatcherTest, StartActivatesOnlyInactiveEntriesAndParksTheirWaitingStubsAtOneTaggedPoint)
{
    AddRow("Smiths", {11, 12});
    AddRow("Guards", {21, 22}, {21});
    // Guards is already active in community 7, so Start should watch its members without
    // activating it again.
    Community->ActiveEntries.insert({7, FName("Guards")});
    // Clearing the flags takes away Ready, which makes 22 the one stub that cannot be moved at
    // once.
    static_cast<UActorStub*>(Stub(22))->Flags = {};
    Community->RefusedAssignments.insert(12);
    FSpawnAndWaitUtility Utility(World());
    Utility.Entries.Add({Village, FName("Smiths")});
    Utility.Entries.Add({Village, FName("Guards")});
    const FTransform Spot(FRotator(0, 90, 0), FVector(300, 200, 0));
    Utility.Start(Record(), Spot);

    EXPECT_EQ(Community->PendingActivationRuns, 1);
    ASSERT_EQ(Community->AppliedActivations.size(), 1u) << "the active entry is not activated again";
    EXPECT_EQ(Community->AppliedActivations[0].EntryName, FName("Smiths"));
    EXPECT_EQ(Community->AppliedActivations[0].Operation, ECommunityEntryOperation::Activate);
    ASSERT_EQ(Utility.GetActivatedEntries().size(), 1u);
    EXPECT_EQ(Utility.GetActivatedEntries()[0].RowName, FName("Smiths"));
    EXPECT_THAT(Ids(Utility.GetWaitingIds()), UnorderedElementsAre(11, 12, 22)) << "the active entry's members are watched too";
    // 21 has a pawn and is not among the waiting ids, yet it is kept spawned like the rest.
    EXPECT_TRUE(KeptSpawned(21) && KeptSpawned(22));

    ASpawnPoint* Point = Utility.GetTemporarySpawnPoint();
    ASSERT_NE(Point, nullptr);
    EXPECT_TRUE(Point->GetActorLocation().Equals(FVector(300, 200, 0)));
    EXPECT_TRUE(Point->CommunityTags.HasTagExact(TAG_Internal_FSpawnAndWaitUtility));
    // Of the three waiting ids, only those whose assignment was accepted count as parked, and Stop
    // later sends just these back.
    EXPECT_THAT(Ids(Utility.GetParkedIds()), UnorderedElementsAre(11, 22)) << "12's assignment was refused";
    for (const auto& Assignment : Community->Assignments)
    {
        EXPECT_EQ(Assignment.Object, Point);
        EXPECT_EQ(Assignment.bAtSpawn, Assignment.StubId == 22) << "a stub that is not ready appears as it spawns";
        EXPECT_EQ(Assignment.bTeleport, Assignment.StubId != 22) << "a ready one is moved there";
    }

    // Works on the entries that Start activated itself, so the second request again names Smiths
    // and leaves Guards alone.
    Utility.ReactivateWithTeleport();
    ASSERT_EQ(Community->AppliedActivations.size(), 2u);
    EXPECT_EQ(Community->AppliedActivations[1].EntryName, FName("Smiths"));
    EXPECT_EQ(Community->AppliedActivations[1].Operation, ECommunityEntryOperation::ActivateWithTeleport);
    EXPECT_EQ(Utility.GetActivatedEntries().size(), 1u) << "kept";
    // Deactivation uses up the list of activated entries, which is why the repeated call below
    // adds no request.
    Utility.DeactivateActivatedEntries();
    ASSERT_EQ(Community->AppliedActivations.size(), 3u);
    EXPECT_EQ(Community->AppliedActivations[2].EntryName, FName("Smiths"));
    EXPECT_EQ(Community->AppliedActivations[2].Operation, ECommunityEntryOperation::Deactivate);
    Utility.DeactivateActivatedEntries();
    EXPECT_EQ(Community->AppliedActivations.size(), 3u) << "a second call does nothing";

    Utility.Stop();
    // Point was fetched before Stop, since the utility forgets its spawn point there.
    EXPECT_TRUE(Point->IsActorBeingDestroyed());
    EXPECT_EQ(Utility.GetTemporarySpawnPoint(), nullptr);
    EXPECT_THAT(Community->AssignmentRequests, UnorderedElementsAre(11, 22)) << "the parked go back to their routine";
    EXPECT_FALSE(KeptSpawned(21) || KeptSpawned(22));
}

TEST_F(FSpawnWatcherTest, TheDespawnWatcherCompletesOnceWhenTheLastPresentStubDespawns)
{
    AddRow("Smiths", {11, 12, 13}, {11, 12});
    FStubDespawnWatcher Watcher(World());
    // 13 has no pawn and 11 is listed twice, so two ids remain to be watched.
    const uint32 Added[] = {13, 11, 12, 11};
    Watcher.AddPresentIds(Added);
    EXPECT_THAT(Ids(Watcher.GetPresentIds()), ElementsAre(11, 12)) << "ids without a pawn are not watched";
    Watcher.Watch(Record());
    Despawn(11);
    EXPECT_TRUE(Completions.empty());
    Despawn(12);
    // 13 was turned down when the ids were added, so its spawn neither re-arms the watcher nor
    // changes the completion already recorded.
    Spawn(13);
    EXPECT_THAT(Completions, ElementsAre(UnorderedElementsAre(11, 12)));
    // Unlike 13, this stub was watched before. Its return puts it back among the present ids, and
    // its next despawn completes the watch a second time.
    Spawn(11);
    EXPECT_THAT(Ids(Watcher.GetPresentIds()), ElementsAre(11));
    Despawn(11);
    EXPECT_EQ(Completions.size(), 2u) << "re-armed by the spawn";

    FStubDespawnWatcher Nothing(World());
    // 12 has lost its pawn by now and 99 never had one, so neither is taken up.
    const uint32 Absent[] = {12, 99};
    Nothing.AddPresentIds(Absent);
    EXPECT_TRUE(Nothing.GetPresentIds().empty());
}
