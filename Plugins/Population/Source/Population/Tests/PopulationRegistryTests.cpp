// The population's stub registry: what a record starts with, what the frame's lists tell the listeners at the end
// of the tick, the statistics and debug names, the spawn ranges that follow the pawn count and the hold after a
// teleport.
#include "ActorStubDoubles.h"
#include "CommunityRow.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "PopulationConsoleVariables.h"
#include "PopulationSystemImpl.h"

#include <gmock/gmock.h>

#include <cstring>
#include <tuple>

namespace
{
// Drives a population service of its own and reads its internals, to pin down how stub records are
// created, replaced, flagged, counted and reported. Registering a stub builds a record under its
// id. Tests then inspect that record directly, or run Tick, which hands the lists gathered during
// the frame to the listeners. Several tests write the service's fields by hand, such as pawn
// counts, frame lists or view validity, so that setup is part of the case. A record has two
// halves: the entry found by id, and a cold half with the stub, delay and timer.
class FPopulationRegistryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A service of its own, outside the world's collection, driven by the test.
        Population = NewObject<UPopulationSystemImpl>(World());
    }
    void TearDown() override
    {
        // The service is shut down before the base fixture because its records point at stubs and
        // pawns made in that fixture's world.
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // Only makes the stub; the caller registers it. The row is kept by pointer, so it has to be
    // alive whenever a priority is worked out from it.
    UTestActorStub* Stub(uint32 Id, const FCommunityRow* Row = nullptr, const FVector& Location = FVector())
    {
        // The number in a name is stored one above the number shown, so id 3 passes 4 and reads
        // "Row_3", the text the event and debug name tests expect.
        auto* Made = NewObject<UTestActorStub>(World(), UTestActorStub::StaticClass(), FName(std::string_view("Row"), int32(Id + 1)));
        Made->Id = Id;
        Made->Row = Row;
        Made->Location = Location;
        return Made;
    }
    APawn* Pawn() { return World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform()); }
    // Gives the record of the stub a pawn, as the spawn pass does.
    APawn* Spawn(UActorStub* Spawned)
    {
        APawn* Made = Pawn();
        // The stub must be registered already, since its record is looked up by id. Record, stub,
        // spawned list and pawn count are changed together: release and statistics read them as
        // one state.
        Population->Registry.at(Spawned->GetStubId()).Pawn = Made;
        Spawned->Pawn = Made;
        Population->SpawnedIds.push_back(Spawned->GetStubId());
        ++Population->NumSpawnedPawns;
        return Made;
    }
    // Every event the listeners get, in order.
    void Listen()
    {
        // Call this after the setup whose events should stay unheard. The immediate broadcasts for
        // a single stub registered or unregistered are not bound here, so Events holds only what
        // the four handlers add.
        Population->OnPrerequisitesLoaded.AddLambda([this](UActorStub* S, const std::vector<UObject*>&) { Events.push_back("loaded " + S->GetName()); });
        Population->OnSpawnEvent.AddLambda([this](ESpawnEventType Type, uint32 Id) {
            Events.push_back(QS::Printf("%s %u", Type == ESpawnEventType::Spawn ? "spawn" : "despawn", Id));
        });
        Population->OnStubNotified.AddLambda([this](uint32 Id) { Events.push_back(QS::Printf("notified %u", Id)); });
        Population->OnStubsUnregistered.AddLambda([this](const std::vector<uint32>& Ids) {
            FString Text = "unregistered";
            // The ids of one broadcast are joined into one entry. Two ids told together give
            // "unregistered 12 14", while two separate broadcasts would give two entries and fail
            // the comparison.
            for (uint32 Id : Ids)
                Text += QS::Printf(" %u", Id);
            Events.push_back(Text);
        });
    }
    UPopulationSystemImpl* Population = nullptr;
    std::vector<FString> Events;
};
} // namespace

TEST_F(FPopulationRegistryTest, ARecordTakesItsPriorityFromTheStubAndItsRow)
{
    struct FCase
    {
        ENPCRole Role;
        ESpawnPriority RowPriority;
        uint8 KeepSpawned;
        FActorStubFlags StubFlags;
        ESpawnPriority Expected;
    };
    // The first six rows vary the role alone. The last three show what overrides it: an
    // always-spawned row or any keep bit wins outright, while high importance lifts a filler stub
    // from Last to Default only.
    const FCase Cases[] = {
        {ENPCRole::Filler_NoSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Last},
        {ENPCRole::Crowd_NoSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Background},
        {ENPCRole::Scene_PartialSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Background},
        {ENPCRole::Encounter_PartialSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Default},
        {ENPCRole::Quest_FullSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Quest},
        {ENPCRole::Follower_FullSave, ESpawnPriority::Default, 0, {}, ESpawnPriority::Quest},
        {ENPCRole::Filler_NoSave, ESpawnPriority::AlwaysSpawned, 0, {}, ESpawnPriority::AlwaysSpawned},
        {ENPCRole::Filler_NoSave, ESpawnPriority::Default, 2, {}, ESpawnPriority::AlwaysSpawned},
        {ENPCRole::Filler_NoSave, ESpawnPriority::Default, 0, EActorStubFlag::HighImportance, ESpawnPriority::Default},
    };
    for (const FCase& Case : Cases)
    {
        FCommunityRow Row;
        Row.NPCRole = Case.Role;
        Row.SpawnPriority = Case.RowPriority;
        UTestActorStub* Made = Stub(5, &Row);
        Made->KeepSpawnedFlags = Case.KeepSpawned;
        // The plain name on the test stub reaches a different flag set, the one holding
        // EActorStubRecordFlag values. The cast selects the base class's flags, which the priority
        // reads.
        static_cast<UActorStub*>(Made)->Flags = Case.StubFlags;
        // The priority is worked out from the stub alone by a static function, so no stub is
        // registered here.
        EXPECT_EQ(UPopulationSystemImpl::GetEffectiveSpawnPriority(*Made), Case.Expected) << int32(Case.Role) << " " << int32(Case.KeepSpawned);
    }
}

TEST_F(FPopulationRegistryTest, ARegisteredStubsRecordStartsFromItsStubAndIsFoundById)
{
    FCommunityRow Row;
    Row.NPCRole = ENPCRole::Quest_FullSave;
    Row.SpawnStyle = ESpawnStyle::Animation;
    // 1000 units are 10 m. No view has been given, so the distance runs from the origin, and those
    // 10 m are what the importance loses further down.
    UTestActorStub* Made = Stub(7, &Row, FVector(1000.0, 0.0, 0.0));
    static_cast<UActorStub*>(Made)->Flags = {EActorStubFlag::Ready, EActorStubFlag::Dead};
    // Being ready is not enough to be resolvable: the stub also needs a phase index of 0 or more.
    // Together with the Dead flag this gives exactly the two record flags expected below.
    Made->PhaseIndex = 0;
    std::vector<UActorStub*> Registered;
    Population->OnStubRegistered.AddLambda([&](UActorStub* S) { Registered.push_back(S); });

    ASSERT_TRUE(Population->RegisterStub(Made));
    EXPECT_FALSE(Population->RegisterStub(nullptr));
    const FRegEntry* Record = Population->FindRecord(7);
    ASSERT_NE(Record, nullptr);
    const FRegEntryCold& Cold = Population->Registry.ColdOf(*Record);
    EXPECT_EQ(Cold.Stub, Made);
    EXPECT_EQ(Record->SpawnPriority, ESpawnPriority::Quest);
    EXPECT_EQ(Record->RecordFlags, ERegEntryRecordFlags::Resolvable | ERegEntryRecordFlags::Dead);
    // A quest stub draws no skip order, so the value is exactly 0 and not a random one.
    EXPECT_EQ(Record->SkipOrder, 0);
    // These are starting marks and not measurements. FLT_MAX stands above any real delay, and -1
    // lies outside both the volume indices, which start at 0, and any running timer.
    EXPECT_EQ(Cold.SpawnDelay, FLT_MAX);
    EXPECT_EQ(Record->ForcedVisibilityVolume, -1);
    EXPECT_EQ(Record->Visibility, EVisibilityType::Unknown);
    EXPECT_EQ(Cold.PawnTimer, -1.0f);
    // Quest weight, less its roll and 10 m.
    EXPECT_FLOAT_EQ(Record->Importance, 3000.0f - Record->SpawnRoll - 10.0f);
    EXPECT_EQ(Population->FindStub(7), Made);
    EXPECT_EQ(Population->FindStub(8), nullptr);
    EXPECT_THAT(Registered, testing::ElementsAre(Made));

    Made->PhaseIndex = -1;
    ASSERT_TRUE(Population->RegisterStub(Made));
    // The record is looked up again because registering the same id rebuilt it, and a pointer
    // taken earlier need not lead to the new entry.
    EXPECT_EQ(Population->FindRecord(7)->RecordFlags & ERegEntryRecordFlags::Resolvable, 0) << "a stub without a phase is never resolved";
}

TEST_F(FPopulationRegistryTest, ARecordMovedIntoAFreedSlotKeepsBothItsHalves)
{
    UTestActorStub* First = Stub(3);
    UTestActorStub* Middle = Stub(5);
    // The location marks the entry half of this record and the failed spawn count set below marks
    // its cold half. Both differ from the other stubs' values, so halves that got mixed up would
    // show.
    UTestActorStub* Last = Stub(7, nullptr, FVector(700.0, 0.0, 0.0));
    for (UTestActorStub* Made : {First, Middle, Last})
        ASSERT_TRUE(Population->RegisterStub(Made));
    Population->Registry.ColdAt(7).FailedSpawns = 4;

    Population->UnregisterStub(First);
    // No tick is needed: the record is gone as soon as UnregisterStub returns.
    ASSERT_EQ(Population->FindRecord(3), nullptr);
    EXPECT_EQ(Population->FindStub(7), Last);
    EXPECT_EQ(Population->FindStub(5), Middle);
    EXPECT_EQ(Population->Registry.ColdAt(7).FailedSpawns, 4);
    EXPECT_EQ(Population->FindRecord(7)->Location, FVector(700.0, 0.0, 0.0));
    // The cold half is reached here from the entry and above by id. Both ways must end at the same
    // stub after the move.
    EXPECT_EQ(Population->Registry.ColdOf(*Population->FindRecord(7)).Stub, Last);
}

TEST_F(FPopulationRegistryTest, SkipOrdersOfBackgroundAndLastStubsOverlapOnlyInTheMiddle)
{
    // A fixed seed makes the draws repeatable, so whether both ends of a range turn up does not
    // change from run to run.
    FMath::SRand(71);
    // Background spans 1 to 70 and Last spans 30 to 100, so they share 30 to 70. A low order is
    // always a background stub and one above 70 is always a last one.
    for (const auto& [Priority, Low, High] : {std::tuple{ESpawnPriority::Background, 1, 70}, std::tuple{ESpawnPriority::Last, 30, 100}})
    {
        // Both starting values lie outside either range, so the first draw replaces them. With
        // 5000 draws over about 70 values, each value is expected some 70 times and both ends are
        // practically certain to appear.
        int32 Min = 1000;
        int32 Max = -1;
        for (int32 Draw = 0; Draw < 5000; ++Draw)
        {
            const int32 Order = UPopulationSystemImpl::DrawSkipOrder(Priority);
            Min = std::min(Min, Order);
            Max = std::max(Max, Order);
        }
        EXPECT_EQ(Min, Low) << int32(Priority);
        EXPECT_EQ(Max, High) << int32(Priority);
    }
    // Priorities outside those two draw nothing and get 0, below the lowest order that can be
    // drawn.
    EXPECT_EQ(UPopulationSystemImpl::DrawSkipOrder(ESpawnPriority::Default), 0);
    EXPECT_EQ(UPopulationSystemImpl::DrawSkipOrder(ESpawnPriority::Quest), 0);
}

TEST_F(FPopulationRegistryTest, RegisteringOverALiveRecordReleasesItsPawnFirst)
{
    UTestActorStub* First = Stub(9);
    ASSERT_TRUE(Population->RegisterStub(First));
    APawn* Old = Spawn(First);
    Listen();

    // The second stub has the same id, so it takes over the record that still holds the first
    // one's pawn.
    UTestActorStub* Second = Stub(9);
    ASSERT_TRUE(Population->RegisterStub(Second));
    EXPECT_EQ(Population->FindStub(9), Second);
    EXPECT_EQ(First->GetPawn(), nullptr);
    // The stub's pawn pointer and the spawned id are cleared during registration itself, before
    // any tick has run.
    EXPECT_TRUE(Population->SpawnedIds.empty());
    Population->Tick(1.0f / 60.0f);
    EXPECT_FALSE(IsValid(Old)) << "the orphan is destroyed by the next tick";
    EXPECT_EQ(Population->NumSpawnedPawns, 0);
    // One despawn and no "unregistered" entry: the pawn is gone, but the id stays registered under
    // the second stub.
    EXPECT_THAT(Events, testing::ElementsAre("despawn 9"));
}

TEST_F(FPopulationRegistryTest, TheFlushTellsEachListOnceInItsOrderAndEmptiesIt)
{
    // Only the loaded event passes a stub, so only id 3 needs a record. The other lists carry bare
    // ids, and 4 to 14 can be made up.
    UTestActorStub* Made = Stub(3);
    ASSERT_TRUE(Population->RegisterStub(Made));
    Listen();
    Population->PrerequisitesLoaded = {3};
    Population->SpawnedThisFrame = {4, 6};
    Population->DespawnedThisFrame = {8};
    Population->StubNotifiedThisFrame = {10};
    Population->UnregisteredThisFrame = {12, 14};
    // The lists are emptied without giving up their memory, so a later frame can fill them again
    // without allocating. Swapping in a fresh vector would fail the capacity check below.
    const size_t Capacity = Population->UnregisteredThisFrame.capacity();
    Population->Tick(1.0f / 60.0f);
    // The order is fixed by the flush and not by when the lists were filled. Unregistered ids come
    // last and in a single broadcast, the others one call per id.
    EXPECT_THAT(Events, testing::ElementsAre("loaded Row_3", "spawn 4", "spawn 6", "despawn 8", "notified 10", "unregistered 12 14"));
    EXPECT_TRUE(Population->SpawnedThisFrame.empty());
    EXPECT_TRUE(Population->UnregisteredThisFrame.empty());
    EXPECT_EQ(Population->UnregisteredThisFrame.capacity(), Capacity);
    Events.clear();
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Events.empty()) << "an empty frame tells nothing";
}

TEST_F(FPopulationRegistryTest, AStubUnregisteredAndRegisteredAgainInOneFrameReportsNothing)
{
    Population->bActive = true;
    UTestActorStub* Made = Stub(5);
    UTestActorStub* Gone = Stub(6);
    Population->RegisterStub(Made);
    Population->RegisterStub(Gone);
    Listen();
    Population->UnregisterStub(Made);
    Population->UnregisterStub(Gone);
    Population->RegisterStub(Made);
    Population->Tick(1.0f / 60.0f);
    // Both ids were unregistered, but 5 came back before the tick and its report was withdrawn.
    // Listeners therefore hear only of ids that are really gone at the end of the frame.
    EXPECT_THAT(Events, testing::ElementsAre("unregistered 6"));
    EXPECT_EQ(Population->FindStub(5), Made);
    EXPECT_EQ(Population->FindStub(6), nullptr);
}

TEST_F(FPopulationRegistryTest, StatsCountTheRecordsInTheirOrderAndAreZeroWhenEmpty)
{
    FPopulationStats Stats;
    // A leftover value shows that GetStats overwrites what it is given and does not add to it.
    Stats.NumRegisteredStubs = 9;
    Population->GetStats(Stats);
    const FPopulationStats Zero;
    // Comparing raw bytes covers the whole structure, including fields the test does not name. Any
    // padding takes part as well.
    EXPECT_EQ(std::memcmp(&Stats, &Zero, sizeof(Stats)), 0);

    FCommunityRow Background;
    Background.NPCRole = ENPCRole::Crowd_NoSave;
    // Ranges are in metres and locations in centimetres. No range update has run, so the far range
    // is set by hand: the stub at 1000 is 10 m away and in range, the one at 20000 is 200 m away
    // and out.
    Population->FarRange = 150.0;
    Population->RegisterStub(Stub(3, &Background, FVector(1000.0, 0.0, 0.0)));
    Population->RegisterStub(Stub(5, nullptr, FVector(20000.0, 0.0, 0.0)));
    Spawn(Population->FindStub(3));
    Population->Registry.at(5).Visibility = EVisibilityType::BecomesVisible;
    Population->NumBestMovementQualityPawns = 4;
    EXPECT_EQ(Population->GetStats(Stats), 4);
    const int32 Fields[] = {Stats.NumRegisteredStubs, Stats.NumStubsInRange, Stats.NumStubsVisible, Stats.NumStubsForcedVis, Stats.NumSpawnedPawns,
                            Stats.NumSkippablePawns, Stats.NumTickingStubs, Stats.NumReadyToSpawn, Stats.NumBestMovementQualityPawns};
    // In order: two records, one in range (stub 3), one visible (stub 5, counted although it is
    // out of range), none forced, one pawn, which is skippable because its crowd role gives
    // background priority, none ticking, none ready, and the 4 written above.
    EXPECT_THAT(Fields, testing::ElementsAre(2, 1, 1, 0, 1, 1, 0, 0, 4));
}

TEST_F(FPopulationRegistryTest, DebugNamesNameThePawnOrTheStubOrReportAnUnknownId)
{
    UTestActorStub* Made = Stub(4);
    Population->RegisterStub(Made);
    EXPECT_EQ(Population->GetStubDebugName(4), "Stub Row_4");
    // An unknown id gives a readable text, so a debug caller need not check the id first.
    EXPECT_EQ(Population->GetStubDebugName(77), "ERROR: Stub 77: UNKNOWN");
    Spawn(Made);
    // The naming function is handed over on activation and is used once the stub has a pawn.
    // Without a pawn the name comes from the stub.
    Population->ActivatePopulation([](const AActor*) { return FString("Guard at the gate"); });
    EXPECT_EQ(Population->GetStubDebugName(4), "Pawn Guard at the gate");
}

TEST_F(FPopulationRegistryTest, TheAdaptiveNearRangeFollowsThePawnCountByOneStepAFrame)
{
    Population->bViewValid = true;
    struct FStep
    {
        int32 Pawns;
        double Near;
    };
    // From 50 m: shrinks 2 m a frame down to 25 m at 100 pawns or more, holds between 90 and 99, grows 1 m a frame
    // below 90 up to 50 m.
    const FStep Steps[] = {{100, 48.0}, {120, 46.0}, {95, 46.0}, {89, 47.0}, {0, 48.0}, {0, 49.0}, {0, 50.0}, {0, 50.0}};
    // All steps run on one service, so each starts from the range the one before left. That is why
    // 95 pawns keep 46 while 89 move it to 47, and why the order of the table matters.
    for (const FStep& Step : Steps)
    {
        Population->NumSpawnedPawns = Step.Pawns;
        EXPECT_TRUE(Population->UpdateSpawnRanges());
        EXPECT_EQ(Population->NearRange, Step.Near) << Step.Pawns;
        EXPECT_EQ(Population->NearRangeBackground, Step.Near);
    }
    Population->NumSpawnedPawns = 200;
    // From 50 the range reaches 26 after 12 frames. The 13th step would give 24 and is held at 25,
    // so 20 frames are enough to show that it stops there.
    for (int32 Frame = 0; Frame < 20; ++Frame)
        Population->UpdateSpawnRanges();
    EXPECT_EQ(Population->NearRange, 25.0);
    EXPECT_EQ(Population->FarRange, 150.0);
    Population->bViewValid = false;
    EXPECT_FALSE(Population->UpdateSpawnRanges()) << "inactive without view data";
}

TEST_F(FPopulationRegistryTest, ForcedSpawnRangesReplaceTheConfiguredOnesUntilSetToZero)
{
    Population->bViewValid = true;
    Population->UpdateSpawnRanges();
    const double Near = Population->NearRange;
    const double Far = Population->FarRange;
    Population->SetForcedSpawnRanges(20.0f, 80.0f);
    // Forced ranges take effect at the next update and apply in full, with no stepping towards
    // them.
    Population->UpdateSpawnRanges();
    EXPECT_EQ(Population->NearRange, 20.0);
    EXPECT_EQ(Population->NearRangeBackground, 20.0);
    EXPECT_EQ(Population->FarRange, 80.0);
    // Lifted, the adaptive near range grows back from there a step a frame.
    Population->SetForcedSpawnRanges(0.0f, 0.0f);
    Population->UpdateSpawnRanges();
    EXPECT_EQ(Population->NearRange, 21.0);
    EXPECT_EQ(Population->FarRange, Far);
    // From 21 it takes 29 frames to get back to 50. The remaining ones show that it stops at the
    // configured range.
    for (int32 Frame = 0; Frame < 40; ++Frame)
        Population->UpdateSpawnRanges();
    EXPECT_EQ(Population->NearRange, Near);
}

TEST_F(FPopulationRegistryTest, AViewThatJumpsHoldsSpawningLongerTheFartherItWent)
{
    struct FCase
    {
        double Metres;
        float Hold;
    };
    // Up to and including 50 m there is no hold. Beyond that it is one second per 100 m, so 60 m
    // gives 0.6 s, and it is capped at 5 s, so 600 m gives 5 and not 6.
    const FCase Cases[] = {{20.0, 0.0f}, {50.0, 0.0f}, {60.0, 0.6f}, {100.0, 1.0f}, {500.0, 5.0f}, {600.0, 5.0f}};
    for (const FCase& Case : Cases)
    {
        // The function takes a squared distance in centimetres: 60 m is 6000, passed as
        // 36,000,000.
        const double Centimetres = Case.Metres * 100.0;
        EXPECT_NEAR(UPopulationSystemImpl::GetTeleportHoldSeconds(Centimetres * Centimetres), Case.Hold, 1e-5) << Case.Metres;
    }

    Population->SetViewFrustum(FConvexVolume());
    Population->SetViewLocation(FVector());
    // This tick stores the origin as the last view location. The next jump is measured from there.
    Population->Tick(1.0f / 60.0f);
    Population->SetViewLocation(FVector(6000.0, 0.0, 0.0));
    Population->Tick(1.0f / 60.0f);
    EXPECT_NEAR(Population->TeleportHold, 0.6f, 1e-5);
    EXPECT_FALSE(Population->bTeleportWaitElapsed);
    // A hold of 0.6 s lasts about 36 frames at this rate, so 40 frames run past its end.
    for (int32 Frame = 0; Frame < 40; ++Frame)
        Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Population->bTeleportWaitElapsed);

    // While a fast travel is in progress its destination stays the place the population builds around.
    Population->SetTeleportInProgress(true);
    Population->SetViewLocation(FVector(-90000.0, 0.0, 0.0));
    EXPECT_TRUE(Population->ViewLocation.Equals(FVector(6000.0, 0.0, 0.0)));
}

TEST_F(FPopulationRegistryTest, AStubPushesItsPlaceResolvabilityFlagsAndKeepReasonsIntoItsRecord)
{
    UTestActorStub* Made = Stub(7);
    // The stub reaches its record through this pointer and its own id. Registering alone does not
    // set it in this test.
    Made->PopulationSystem = Population;
    ASSERT_TRUE(Population->RegisterStub(Made));
    // The reference is kept for the whole test, which works because no record is added or removed
    // after this point.
    const FRegEntry& Record = Population->Registry.at(7);
    Population->Registry.at(7).RecordFlags = 0;
    Made->Flags = {EActorStubRecordFlag::PlacedBySpawnCheck, EActorStubRecordFlag::CreatedByCommunity};

    // Placed without a phase: ready, but not yet resolvable; with one it is.
    Made->SetStubLocation(FVector(500.0, 0.0, 0.0));
    EXPECT_TRUE(Made->IsReady());
    EXPECT_EQ(Made->Flags, EActorStubRecordFlag::CreatedByCommunity) << "the placed-by-spawn mark is cleared";
    EXPECT_TRUE(Record.Location.Equals(FVector(500.0, 0.0, 0.0)));
    // Compared for equality and not by bit: the flags were wiped above, so the move alone must
    // have set Changed and nothing else.
    EXPECT_EQ(Record.RecordFlags, ERegEntryRecordFlags::Changed);
    Made->PhaseIndex = 0;
    Made->SetStubLocation(FVector(600.0, 0.0, 0.0));
    EXPECT_NE(Record.RecordFlags & ERegEntryRecordFlags::Resolvable, 0);

    Made->SetRecordFlag(true);
    EXPECT_NE(Record.RecordFlags & ERegEntryRecordFlags::LargeExtent, 0);
    Made->SetRecordFlag(false);
    EXPECT_EQ(Record.RecordFlags & ERegEntryRecordFlags::LargeExtent, 0);

    Made->PhaseIndex = -1;
    // The refresh does two things: it works out resolvability again from the phase, now gone, and
    // sets or clears the forced despawn according to its argument.
    Made->RefreshRegistration(true);
    EXPECT_EQ(Record.RecordFlags & ERegEntryRecordFlags::Resolvable, 0);
    EXPECT_NE(Record.SpawnFlags & ERegEntrySpawnFlags::ForcedDespawn, 0);
    Made->RefreshRegistration(false);
    EXPECT_EQ(Record.SpawnFlags & ERegEntrySpawnFlags::ForcedDespawn, 0);

    // A keep reason raises the priority and is heard once per change; the same bits again change nothing.
    Listen();
    const ESpawnPriority Before = Record.SpawnPriority;
    Made->SetActorStubFlags(true, 2);
    // The bit is already set, so this repeat must not add a notification.
    Made->SetActorStubFlags(true, 2);
    EXPECT_EQ(Record.SpawnPriority, ESpawnPriority::AlwaysSpawned);
    // The same change made through the service by id. Bit 4 joins bit 2 and the stub holds 6.
    EXPECT_TRUE(Population->SetStubStateFlag(7, 4));
    EXPECT_EQ(Made->KeepSpawnedFlags, 6);
    Made->SetActorStubFlags(false, 6);
    EXPECT_EQ(Record.SpawnPriority, Before);
    Population->Tick(1.0f / 60.0f);
    // Three changes were made: 2 added, 4 added, then both removed in one call. The repeated call
    // is missing, and the entries are not merged although they concern one stub.
    EXPECT_THAT(Events, testing::ElementsAre("notified 7", "notified 7", "notified 7"));

    Made->MarkActionPointUseStarted();
    EXPECT_TRUE(Made->Flags.Has(EActorStubRecordFlag::ActionPointUseStarted));

    // Without a record (or with a stand-in service) only the stub changes.
    UTestActorStub* Loose = Stub(9);
    Loose->PopulationSystem = Population;
    Loose->SetStubLocation(FVector(1.0, 2.0, 3.0));
    Loose->RefreshRegistration(true);
    Loose->SetActorStubFlags(true, 1);
    EXPECT_TRUE(Loose->IsReady());
    // The calls on the unregistered stub must not create a record for it as a side effect.
    EXPECT_EQ(Population->FindRecord(9), nullptr);
}

TEST_F(FPopulationRegistryTest, ADeadStubsRecordIsDeadAndASecondDeathChangesNothing)
{
    UTestActorStub* Made = Stub(11);
    Made->PopulationSystem = Population;
    ASSERT_TRUE(Population->RegisterStub(Made));
    Made->NotifyPawnDied();
    EXPECT_TRUE(static_cast<UActorStub*>(Made)->Flags.Has(EActorStubFlag::Dead));
    EXPECT_NE(Population->Registry.at(11).RecordFlags & ERegEntryRecordFlags::Dead, 0);
    // Wiping the flags makes a second write visible: if the repeated death reached the record,
    // Dead would be set again.
    Population->Registry.at(11).RecordFlags = 0;
    Made->NotifyPawnDied();
    EXPECT_EQ(Population->Registry.at(11).RecordFlags, 0) << "the first death is the only one";
}
