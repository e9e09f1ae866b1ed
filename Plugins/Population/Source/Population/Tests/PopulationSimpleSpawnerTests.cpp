// The simple spawner: one NPC of a pawn definition at a place on demand, through a one-row community table and a
// dynamic spawn point of its own, and its pawns reported while it is started.
#include "ActorStub.h"
#include "Actors/PopulationSimpleSpawner.h"
#include "Actors/SpawnPoint.h"
#include "CommunityTestFixture.h"
#include "Content/DataTable.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemImpl.h"
#include "PopulationTags.h"

#include <gtest/gtest.h>

namespace
{
// Notes what the population tells the spawner of its bound stubs.
class AHeardSimpleSpawner : public APopulationSimpleSpawner
{
    QS_CLASS(AHeardSimpleSpawner, APopulationSimpleSpawner)
public:
    // Both notices go into one list, a failure as a null pawn, so that a single comparison checks
    // their number, their order and the stub they were about.
    void OnStubPawnSpawned(UActorStub& Stub, APawn& Pawn) override { Heard.push_back({&Stub, &Pawn}); }
    void OnStubSpawnFailed(UActorStub& Stub) override { Heard.push_back({&Stub, nullptr}); }
    std::vector<std::pair<UActorStub*, APawn*>> Heard;
};

// Adds nothing to its base. It gives the test a class of its own to put into the entry and find
// again in the generated row.
class USimpleSpawnerTestReactions : public UAIReactionsConfig
{
    QS_CLASS(USimpleSpawnerTestReactions, UAIReactionsConfig)
};

// Gives each test a fresh spawner in a community world, and lists that collect what the spawner's
// two callbacks report.
class FSimpleSpawnerTest : public FCommunityWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the spawner needs its world. If the spawner is
        // missing, the fatal check in SetUp keeps the test body from running with a null pointer.
        FCommunityWorldTest::SetUp();
        Spawner = World()->SpawnActor<APopulationSimpleSpawner>();
        ASSERT_NE(Spawner, nullptr);
    }
    // Starts the spawner at a fixed place with the given yaw. Both callbacks capture the fixture
    // and write to its lists, so they may be called only while the fixture lives.
    bool Start(float Yaw)
    {
        return Spawner->Start(Definition, TSoftClassPtr<UObject>(), FVector(100, 200, 0), Yaw, [this](APawn* Pawn, UActorStub*) { Spawned.push_back(Pawn); },
                              [this](UActorStub* Stub) { Notified.push_back(Stub); });
    }

    // A path is enough here: the tests look at the generated row and the stub, and the path comes
    // back as part of the row's name.
    const TSoftClassPtr<UObject> Definition{FSoftObjectPath("/Game/NPC/Def_Guard.Def_Guard_C")};
    APopulationSimpleSpawner* Spawner = nullptr;
    std::vector<APawn*> Spawned;
    std::vector<UActorStub*> Notified;
};

TEST_F(FSimpleSpawnerTest, StartMakesOneNPCAtItsOwnSpawnPointFacingTheYaw)
{
    ASSERT_TRUE(Start(90.0f));
    EXPECT_TRUE(Spawner->bStarted);
    // The row's name is "0_" followed by the definition's path. The request test further down
    // finds its row by this same name.
    EXPECT_EQ(Spawner->RowNames, std::vector<FName>{FName("0_/Game/NPC/Def_Guard.Def_Guard_C")});
    const FCommunityRow* Row = Spawner->GeneratedDataTable->FindRow<FCommunityRow>(Spawner->RowNames[0], "test");
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->NPCRole, ENPCRole::Crowd_NoSave);
    EXPECT_EQ(Row->SpawnStyle, ESpawnStyle::Auto);
    EXPECT_EQ(Row->RespawnPolicy, ERespawnPolicy::DoNotRespawn);
    EXPECT_TRUE(Row->AIDefinition.IsNull());
    ASSERT_EQ(Row->Phases.size(), 1u);
    EXPECT_EQ(Row->Phases[0].CommunityObjectType, ECommunityObjectType::SpawnPoint);
    EXPECT_EQ(Row->Phases[0].ActionPointChangeFrequency, EActionPointChangeFrequency::Never);

    ASSERT_EQ(Spawner->DynamicSpawnPoints.size(), 1u);
    const ADynamicSpawnPoint* Point = Spawner->DynamicSpawnPoints[0];
    EXPECT_EQ(Point->GetActorLocation(), FVector(100, 200, 0));
    EXPECT_NEAR(Point->GetActorRotation().Yaw, 90.0, 1e-3);
    // The point's number is the community handle times 1000 plus 1: handle 3 gives 3001 and handle
    // 4 gives 4001, so the first points of two communities differ. The stub's SpawnAreaKey must
    // hold the same number to find its point.
    EXPECT_EQ(Point->TagIndex, Spawner->CommunityHandle * 1000 + 1);
    EXPECT_TRUE(Point->DynamicCommunityTags.HasTagExact(TAG_Internal_DynamicSpawnPoint));

    std::vector<FCommunityEntry*> Made;
    Communities->GetEntries(Spawner->CommunityHandle, Made);
    ASSERT_EQ(Made.size(), 1u);
    ASSERT_EQ(Made[0]->Stubs.size(), 1u);
    UActorStub* Stub = Made[0]->Stubs[0];
    EXPECT_TRUE(Stub->Flags.Has(EActorStubFlag::HighImportance));
    EXPECT_EQ(Stub->Assignment.SpawnAreaKey, Point->TagIndex) << "the stub looks for the spawner's point";

    // The same event is sent three times. The first finds the stub without a pawn and the last
    // names an id that is not the spawner's, so only the middle one may reach the callback.
    Spawner->OnSpawnEvent(ESpawnEventType::Spawn, Stub->GetStubId());
    EXPECT_TRUE(Spawned.empty()) << "no pawn yet";
    auto* Pawn = World()->SpawnActor<APawn>();
    // The pawn is put on the stub by hand, as no spawn pass is run in this test.
    Stub->Pawn = Pawn;
    Spawner->OnSpawnEvent(ESpawnEventType::Spawn, Stub->GetStubId());
    Spawner->OnSpawnEvent(ESpawnEventType::Spawn, Stub->GetStubId() + 100);
    EXPECT_EQ(Spawned, std::vector<APawn*>{Pawn});
    EXPECT_EQ(Spawner->SpawnedPawns.count(Stub->GetStubId()), 1u);
    Spawner->OnStubNotified(Stub->GetStubId());
    EXPECT_EQ(Notified, std::vector<UActorStub*>{Stub});
}

TEST_F(FSimpleSpawnerTest, StopTakesEverythingAwayAndASecondStartBuildsANewTable)
{
    ASSERT_TRUE(Start(0.0f));
    // The handle, the table and the point are noted before Stop, which empties the list the point
    // is read from. They are needed afterwards to ask about what was taken away.
    const uint32 Handle = Spawner->CommunityHandle;
    UDataTable* First = Spawner->GeneratedDataTable;
    ADynamicSpawnPoint* Point = Spawner->DynamicSpawnPoints[0];
    // A made-up entry with a null pawn: Stop has to cope with the null and still empty the map.
    Spawner->SpawnedPawns[7] = nullptr;
    Spawner->Stop();
    EXPECT_FALSE(Spawner->bStarted);
    EXPECT_TRUE(Spawner->DynamicSpawnPoints.empty());
    EXPECT_TRUE(Point->IsActorBeingDestroyed());
    EXPECT_TRUE(Spawner->SpawnedPawns.empty());
    std::vector<FCommunityEntry*> Left;
    Communities->GetEntries(Handle, Left);
    EXPECT_TRUE(Left.empty());
    EXPECT_EQ(Communities->GetDataSourceId(Spawner), 0u);
    // Stopping a stopped spawner must be allowed, and must leave it able to start again below.
    Spawner->Stop();

    ASSERT_TRUE(Start(45.0f));
    EXPECT_NE(Spawner->GeneratedDataTable, First);
    // One point, not two: the first start's point was dropped from the list and only the new one
    // is in it.
    EXPECT_EQ(Spawner->DynamicSpawnPoints.size(), 1u);
}

// The formations' way: the population starts the spawner on its configured entry, then tells the spawner of its
// bound stub's pawn and failed spawns at the end of the tick, until the stub's despawn stops the spawner.
TEST_F(FSimpleSpawnerTest, ARequestStartsTheEntryAndTheBoundStubsSpawnsReachTheSpawnerUntilItsDespawn)
{
    // The implementation class is needed, not just the interface, because the test writes to its
    // per-frame lists and its records.
    auto* Population = Cast<UPopulationSystemImpl>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    auto* Bound = World()->SpawnActor<AHeardSimpleSpawner>();
    Bound->Entry.NPCDefinitionClass = TSoftClassPtr<UCommunityNPCDefinitionBase>(Definition.ToSoftObjectPath());
    // The tag merely serves as a recognizable value. The row must carry it over from the entry,
    // like the minimum level and the reaction class below.
    Bound->Entry.AIFaction = TAG_Internal_DynamicActionPoint;
    Bound->Entry.SpawnLevelSettings.MinLevel = 4.0f;
    Bound->Entry.ReactionConfig = USimpleSpawnerTestReactions::StaticClass();
    std::vector<UActorStub*> Stubs;
    const uint32 Request = Bound->RequestSpawn(FTransform(FRotator(0.0, 90.0, 0.0), FVector(100, 200, 0)), Stubs);
    EXPECT_NE(Request, 0u);
    ASSERT_EQ(Stubs.size(), 1u);
    UActorStub* Stub = Stubs[0];
    ASSERT_TRUE(Bound->bStarted);
    const FCommunityRow* Row = Bound->GeneratedDataTable->FindRow<FCommunityRow>(FName("0_/Game/NPC/Def_Guard.Def_Guard_C"), "test");
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->AIFaction, TAG_Internal_DynamicActionPoint);
    EXPECT_EQ(Row->SpawnLevelSettings.MinLevel, std::optional<float>(4.0f));
    EXPECT_EQ(Row->AIReactions.Get(), USimpleSpawnerTestReactions::StaticClass());
    ASSERT_EQ(Bound->DynamicSpawnPoints.size(), 1u);
    EXPECT_EQ(Bound->DynamicSpawnPoints[0]->GetActorLocation(), FVector(100, 200, 0));
    EXPECT_NEAR(Bound->DynamicSpawnPoints[0]->GetActorRotation().Yaw, 90.0, 1e-3);
    EXPECT_TRUE(Stub->Flags.Has(EActorStubFlag::HighImportance));

    // The spawn pass's answers, as it leaves them in the frame's lists.
    FRegEntry* Record = Population->FindRecord(Stub->GetStubId());
    ASSERT_NE(Record, nullptr) << "the stub registered with the population";
    auto* Pawn = World()->SpawnActor<APawn>();
    // Stands in for one spawn pass. It sets or clears the record's pawn, puts the id into the list
    // for that outcome and ticks, since the spawner is told during the tick and not when the id is
    // added.
    const auto Answer = [&](bool bSpawned) {
        Record->Pawn = bSpawned ? Pawn : nullptr;
        (bSpawned ? Population->SpawnedThisFrame : Population->SimpleSpawnFailedThisFrame).push_back(Stub->GetStubId());
        Population->Tick(1.0f / 60.0f);
    };
    Answer(true);
    EXPECT_TRUE(Bound->Heard.empty()) << "an unbound stub's spawn reaches no spawner";
    Bound->BindStub(*Stub);
    // Now that the stub is bound, a failure and then a success must arrive in that order. The
    // success sent before BindStub must not turn up later.
    Answer(false);
    Answer(true);
    const std::vector<std::pair<UActorStub*, APawn*>> Expected{{Stub, nullptr}, {Stub, Pawn}};
    EXPECT_EQ(Bound->Heard, Expected);
    Record->Pawn = nullptr;

    Bound->DespawnStubs();
    EXPECT_FALSE(Bound->bStarted);
    EXPECT_EQ(Population->FindRecord(Stub->GetStubId()), nullptr) << "the stub went with the spawner's community";
    EXPECT_TRUE(Population->SimpleSpawnerStubs.empty());
    // The stub is already gone, so a second request to despawn it has to pass without effect.
    Population->DespawnSimpleSpawnerStub(Stub->GetStubId());
}
} // namespace

QS_IMPLEMENT_CLASS(AHeardSimpleSpawner, "PopulationTests")
QS_IMPLEMENT_CLASS(USimpleSpawnerTestReactions, "PopulationTests")
