// The actor-reference filters of both families and the NPC set observer over the community and population doubles.
#include "ActorStubDoubles.h"
#include "CommunityEntry.h"
#include "Conditions/QuestConditionFilters.h"
#include "Conditions/QuestStubSetObserver.h"
#include "Content/DataTable.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = EQuestConditionFilterResult;

// Sets up one table, Guards, with the rows Gate and Wall, known to the community double. Tests add
// stubs to those rows and choose which have a pawn.
class QuestConditionFilterTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so that the world is created with these doubles and
        // the getters below find them.
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        Guards = NewObject<UDataTable>(World(), nullptr, FName("DT_Guards"));
        Communities()->Communities[Guards] = 4;
        for (const char* Row : {"Gate", "Wall"})
        {
            Entries[Row].Table = Guards;
            Entries[Row].RowName = FName(Row);
            // Indexing alone creates the row with no stubs, so Wall is a known row even in a test
            // that never adds a stub to it.
            Communities()->Rows[{Guards, FName(Row)}];
        }
    }
    UTestCommunity* Communities() const { return World()->GetSubsystem<UTestCommunity>(); }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }

    // A stub of the row, registered with the population; spawned when bSpawned.
    UTestActorStub* AddStub(uint32 Id, const char* Row, bool bSpawned, bool bListed = true)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        // The stub points into the Entries map, whose elements keep their address when others are
        // added. Row should be one that SetUp filled, since indexing with a new name would create
        // an entry without a table.
        Stub->EntryRecord = &Entries[Row];
        Population()->RegisteredStubs[Id] = Stub;
        // An unlisted stub is known to the population but missing from its community row, like one
        // made after the row was read.
        if (bListed)
        {
            Communities()->Rows[{Guards, FName(Row)}].Stubs.push_back(Stub);
        }
        if (bSpawned)
        {
            Spawn(Id);
        }
        return Stub;
    }
    // Updates both the stub's pawn and the population's map, but broadcasts nothing; a test that
    // wants observers to hear of it sends the event itself. The id must already have been
    // registered through AddStub, because the stub is used without a check.
    APawn* Spawn(uint32 Id)
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        Cast<UTestActorStub>(Population()->RegisteredStubs[Id])->Pawn = Pawn;
        Population()->SpawnedActors[Id] = Pawn;
        return Pawn;
    }
    FActorReference RowRef(const char* Row) const
    {
        // Each call makes a new reference object, so two references to the same row can match only
        // by table and row name, not by identity.
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Guards;
        Reference->CommunityStubDefinition.RowName = FName(Row);
        return FActorReference{Reference};
    }

    UDataTable* Guards = nullptr;
    std::map<FString, FCommunityEntry> Entries;
};
} // namespace

TEST_F(QuestConditionFilterTest, AnActorReferenceFilterAcceptsOnlyActorsTheReferenceResolvesTo)
{
    AActor* Placed = World()->SpawnActor<AActor>();
    AActor* Other = World()->SpawnActor<AActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Placed;
    AddStub(3, "Gate", true);

    // The filter exists as an object and as a struct; both run through the same cases so that they
    // cannot drift apart.
    auto* Object = NewObject<UQuestConditionActorFilterType_ActorReference>(World());
    FQuestConditionActorFilter_ActorReference Struct;
    // Besides the plain match, the table covers a null actor, a row that exists but has no stub
    // (Wall), and an empty reference. All three are rejected, so an unset reference does not mean
    // that anything goes.
    const struct
    {
        FActorReference Reference;
        AActor* Actor;
        R Expected;
    } Cases[] = {
        {FActorReference{Static}, Placed, R::Accepted},
        {FActorReference{Static}, Other, R::Rejected},
        {FActorReference{Static}, nullptr, R::Rejected},
        {RowRef("Gate"), Population()->SpawnedActors[3].Get(), R::Accepted},
        {RowRef("Wall"), Population()->SpawnedActors[3].Get(), R::Rejected},
        {FActorReference{}, Placed, R::Rejected},
    };
    for (const auto& Case : Cases)
    {
        Object->ActorReference = Case.Reference;
        Struct.ActorReference = Case.Reference;
        EXPECT_EQ(Object->Match(Case.Actor), Case.Expected) << (Case.Actor ? Case.Actor->GetName() : FString("none"));
        EXPECT_EQ(Struct.Match(Case.Actor), Case.Expected) << (Case.Actor ? Case.Actor->GetName() : FString("none"));
    }
}

TEST_F(QuestConditionFilterTest, TheStubSetObserverCallsBackOncePerSpawnAndDespawnOfItsEntries)
{
    // Stub 1 has its pawn before the observer binds, so it must be listed as spawned at once
    // without a callback.
    AddStub(1, "Gate", true);
    AddStub(2, "Wall", false);
    AddStub(5, "Wall", false);
    std::vector<FString> Heard;
    auto Observer = std::make_unique<FQuestStubSetObserver>(World());
    Observer->AddEntries(RowRef("Gate"));
    Observer->AddEntries(RowRef("Wall"));
    const auto Record = [&](const char* What) {
        // Each call is logged as text, such as "spawned 2 pawn", so a single list checks order, id
        // and whether a pawn was passed.
        return [&Heard, What](uint32 Id, APawn* Pawn) { Heard.push_back(QS::Printf("%s %u%s", What, Id, Pawn ? " pawn" : "")); };
    };
    Observer->Bind(Record("spawned"), Record("despawned"));
    // Binding twice must not subscribe twice; otherwise each event below would appear two times in
    // Heard.
    Observer->Bind(Record("spawned"), Record("despawned"));
    EXPECT_THAT(Observer->GetSpawnedIds(), ElementsAre(1u));
    EXPECT_THAT(Observer->GetUnspawnedIds(), ElementsAre(2u, 5u));

    auto& Event = Population()->OnSpawnEvent;
    // The pawn is in place before the event goes out, because the event carries only the type and
    // the id, while the callback must receive the pawn.
    Spawn(2);
    Event.Broadcast(ESpawnEventType::Spawn, 2);
    // A repeated event for an id already in that state is dropped: two spawns of 2 and two
    // despawns of 1 give one line each.
    Event.Broadcast(ESpawnEventType::Spawn, 2);
    Event.Broadcast(ESpawnEventType::Despawn, 1);
    Event.Broadcast(ESpawnEventType::Despawn, 1);
    // A stub of another entry, and one of an observed entry made after the refresh.
    auto* Stranger = NewObject<UTestActorStub>(World());
    // This stub gets no entry record, so nothing connects it to Gate or Wall and its spawn must go
    // unheard.
    Stranger->Id = 8;
    Population()->RegisteredStubs[8] = Stranger;
    Event.Broadcast(ESpawnEventType::Spawn, 8);
    // Stub 9 is not in the row's list, so here only its entry record can tell the observer that it
    // belongs to Gate.
    AddStub(9, "Gate", false, false);
    Spawn(9);
    Event.Broadcast(ESpawnEventType::Spawn, 9);
    EXPECT_THAT(Heard, ElementsAre("spawned 2 pawn", "despawned 1 pawn", "spawned 9 pawn"));

    // Stub 5 belongs to an observed row and has not spawned so far, so its event would have been
    // heard if the subscription had outlived the observer.
    Observer.reset();
    Heard.clear();
    Spawn(5);
    Event.Broadcast(ESpawnEventType::Spawn, 5);
    EXPECT_THAT(Heard, IsEmpty()) << "destroying the observer unsubscribes";
}

TEST_F(QuestConditionFilterTest, AnObserverOfAnotherReferenceKindHasNoEntriesAndNeverCallsBack)
{
    AddStub(1, "Gate", false);
    FQuestStubSetObserver Observer(World());
    auto* Static = NewObject<UStaticActorReference>(World());
    // Neither a static actor reference nor an empty one names a community row, so both add
    // nothing.
    Observer.AddEntries(FActorReference{Static});
    Observer.AddEntries(FActorReference{});
    int32 Calls = 0;
    Observer.Bind([&](uint32, APawn*) { ++Calls; }, [&](uint32, APawn*) { ++Calls; });
    // Stub 1 is a registered stub of a real row, so the silence comes from the empty entry list
    // and not from an unknown id.
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 1);
    EXPECT_THAT(Observer.GetEntries(), IsEmpty());
    EXPECT_EQ(Calls, 0);
}
