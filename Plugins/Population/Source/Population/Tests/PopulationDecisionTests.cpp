// The decision pass: which stubs want a pawn around the view, which pawns go, in which order, and the despawns that
// the pawn limit and the kept count allow.
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "PopulationConsoleVariables.h"
#include "PopulationSystemImpl.h"
#include "ScopedConsoleVariable.h"

#include <gmock/gmock.h>

namespace
{
// Drives the population system's decision pass on hand-built registry records and checks the lists
// it leaves: the spawn queue, the pawns out of range and the despawn candidates. The fixture puts
// the view at the origin and updates the spawn ranges; Record registers a stub at a distance, and
// GivePawn, which needs that record, marks it as spawned. A test then shapes the entry, runs the
// pass and, in the last test, lets RunDespawns act on the result.
class FPopulationDecisionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Population = NewObject<UPopulationSystemImpl>(World());
        Population->SetViewFrustum(FConvexVolume());
        Population->SetViewLocation(FVector());
        // Has to precede the first pass. The tests rely on a near range between 30 and 60 m and a
        // far range between 100 and 160 m.
        Population->UpdateSpawnRanges();
    }
    void TearDown() override
    {
        // Comes before the base teardown, so the population shuts down while the fixture beneath
        // it still stands.
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // A resolvable record at the distance (metres along X).
    FRegEntry& Record(uint32 Id, double Metres, ESpawnPriority Priority = ESpawnPriority::Default)
    {
        auto* Made = NewObject<UTestActorStub>(World());
        Made->Id = Id;
        // Converts metres to Unreal's centimetres: 30 m becomes X = 3000, which is also the
        // distance from the view at the origin.
        Made->Location = FVector(Metres * 100.0, 0.0, 0.0);
        Population->RegisterStub(Made);
        FRegEntry& Entry = Population->Registry.at(Id);
        Entry.RecordFlags |= ERegEntryRecordFlags::Resolvable;
        Entry.SpawnPriority = Priority;
        return Entry;
    }
    // Bypasses the spawn queue and enters the pawn in three places: the entry, SpawnedIds and
    // NumSpawnedPawns. They have to change together to look like a real spawn.
    APawn* GivePawn(uint32 Id)
    {
        APawn* Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
        Population->Registry.at(Id).Pawn = Pawn;
        Population->SpawnedIds.push_back(Id);
        ++Population->NumSpawnedPawns;
        return Pawn;
    }
    UPopulationSystemImpl* Population = nullptr;
};
} // namespace

TEST_F(FPopulationDecisionTest, AStubWithoutPawnJoinsTheQueueWhenReadyAliveInRangeAndWanted)
{
    struct FCase
    {
        const char* Name;
        double Metres;
        ESpawnPriority Priority;
        EVisibilityType Visibility;
        // -1 means no zone. Inside a zone the near range no longer admits a stub by itself: at 10
        // m but unseen it stays out, unless it is always spawned.
        int16 Volume;
        bool bCutscene;
        uint8 ClearFlags;
        uint8 SetFlags;
        bool bQueued;
    };
    using enum ESpawnPriority;
    using enum EVisibilityType;
    const FCase Cases[] = {
        {"near", 30.0, Default, Unknown, -1, false, 0, 0, true},
        {"beyond the near range, unseen", 60.0, Default, NotVisibleAndNotSeenRecently, -1, false, 0, 0, false},
        {"beyond the near range, seen lately", 60.0, Default, NotVisibleButSeenRecently, -1, false, 0, 0, true},
        {"beyond the far range, seen", 160.0, Default, Visible, -1, false, 0, 0, false},
        {"always spawned, far away", 1000.0, AlwaysSpawned, Unknown, -1, false, 0, 0, true},
        {"background in a cutscene, 30 m", 30.0, Background, Unknown, -1, true, 0, 0, false},
        {"background in a cutscene, 20 m", 20.0, Background, Unknown, -1, true, 0, 0, true},
        {"last in a cutscene keeps its own near range", 30.0, Last, Unknown, -1, true, 0, 0, true},
        {"in a zone, near but unseen", 10.0, Default, NotVisibleAndNotSeenRecently, 0, false, 0, 0, false},
        {"in a zone, forced seen", 100.0, Default, BecomesVisible, 0, false, 0, 0, true},
        {"in a zone, always spawned", 10.0, AlwaysSpawned, NotVisibleAndNotSeenRecently, 0, false, 0, 0, true},
        {"not resolvable", 10.0, Default, Unknown, -1, false, ERegEntryRecordFlags::Resolvable, 0, false},
        {"dead", 10.0, Default, Unknown, -1, false, 0, ERegEntryRecordFlags::Dead, false},
    };
    uint32 Id = 3;
    for (const FCase& Case : Cases)
    {
        Population->Registry.clear();
        FRegEntry& Entry = Record(Id, Case.Metres, Case.Priority);
        Entry.Visibility = Case.Visibility;
        Entry.ForcedVisibilityVolume = Case.Volume;
        // Clears before setting, on top of the Resolvable flag that Record has already put there.
        Entry.RecordFlags = uint8((Entry.RecordFlags & ~Case.ClearFlags) | Case.SetFlags);
        Population->SetCutsceneMode(Case.bCutscene);
        // No record here has a pawn, so the result follows the queue alone. In the last test the
        // pass returns true with despawns only.
        EXPECT_EQ(Population->RunDecisionPass(), Case.bQueued) << Case.Name;
        EXPECT_EQ(Population->SpawnQueue.size(), Case.bQueued ? 1u : 0u) << Case.Name;
        ++Id;
    }
}

TEST_F(FPopulationDecisionTest, TheListsComeInTheirOrdersAndThePawnLimitsExcessJoinsTheDespawns)
{
    // Queue: most important first.
    Record(3, 10.0).Importance = 10.0f;
    Record(5, 10.0).Importance = 30.0f;
    Record(7, 10.0).Importance = 20.0f;
    // Pawns out of range: least important first.
    Record(9, 200.0).Importance = 5.0f;
    GivePawn(9);
    Record(11, 200.0).Importance = 1.0f;
    GivePawn(11);
    // Not wanted: a despawn candidate.
    Record(13, 100.0).Importance = 50.0f;
    GivePawn(13);
    Population->Registry.at(13).Visibility = EVisibilityType::NotVisibleAndNotSeenRecently;
    // Forced out.
    Record(15, 10.0).Importance = 40.0f;
    GivePawn(15);
    Population->Registry.at(15).SpawnFlags |= ERegEntrySpawnFlags::ForcedDespawn;
    // Staying pawns the limit may drop (skip order set) and one it never drops.
    for (const auto& [Id, Importance] : {std::pair{17u, 8.0f}, std::pair{19u, 2.0f}, std::pair{21u, 6.0f}})
    {
        FRegEntry& Entry = Record(Id, 10.0, ESpawnPriority::Background);
        Entry.Importance = Importance;
        Entry.SkipOrder = 40;
        GivePawn(Id);
    }
    // Lowest importance of all, yet not among the expected despawns: its priority and skip order
    // stay as registered, so low importance alone does not make a pawn droppable.
    Record(23, 10.0).Importance = -10.0f;
    GivePawn(23);

    ASSERT_TRUE(Population->RunDecisionPass());
    EXPECT_THAT(Population->SpawnQueue, testing::ElementsAre(5u, 7u, 3u));
    EXPECT_THAT(Population->OutOfRange, testing::ElementsAre(11u, 9u));
    EXPECT_THAT(Population->DespawnCandidates, testing::UnorderedElementsAre(13u, 15u)) << "no pawn limit: no excess";

    FScopedConsoleVariable Limit("pop.PawnLimit", "6");
    FScopedConsoleVariable Keep("pop.PawnLimit.Keep", "1");
    Population->RunDecisionPass();
    // 8 pawns over a limit of 6: the two least important skippable ones, then all by importance, lowest first.
    EXPECT_THAT(Population->DespawnCandidates, testing::ElementsAre(19u, 21u, 15u, 13u));
}

TEST_F(FPopulationDecisionTest, WithoutALimitEveryCandidateGoesInOnePassWithOneOnlyWhileMoreThanKeptStand)
{
    struct FCase
    {
        const char* Limit;
        const char* Keep;
        int32 Left;
    };
    // Six unwanted pawns and one out of range; the kept count holds only the candidates.
    const FCase Cases[] = {{"-1", "-1", 0}, {"-1", "3", 0}, {"10", "3", 2}, {"10", "-1", 0}};
    for (const FCase& Case : Cases)
    {
        FScopedConsoleVariable Limit("pop.PawnLimit", Case.Limit);
        FScopedConsoleVariable Keep("pop.PawnLimit.Keep", Case.Keep);
        for (uint32 Id = 3; Id < 9; ++Id)
        {
            FRegEntry& Entry = Record(Id, 100.0);
            Entry.Visibility = EVisibilityType::NotVisibleAndNotSeenRecently;
            GivePawn(Id);
        }
        Record(31, 500.0);
        GivePawn(31);
        // Set anew for each case; a single RunDespawns call must then finish with bWorkLeft false.
        Population->SpawnBudget = 1.0;
        ASSERT_TRUE(Population->RunDecisionPass());
        Population->RunDespawns();
        EXPECT_EQ(Population->NumSpawnedPawns, Case.Left) << Case.Limit << " " << Case.Keep;
        EXPECT_EQ(Population->GetStubPawn(31), nullptr) << "out of range always goes";
        EXPECT_FALSE(Population->bWorkLeft);
        // Collects the stubs first, so the Registry is not being walked while UnregisterStub may
        // change it. The next case registers the same ids again.
        std::vector<UActorStub*> Stubs;
        for (auto& [Id, Entry] : Population->Registry)
            Stubs.push_back(Population->Registry.ColdOf(Entry).Stub);
        for (UActorStub* Registered : Stubs)
            Population->UnregisterStub(Registered);
        // Pawns may remain after a case, as with 10 and 3; the next case must count from zero for
        // Left to hold.
        Population->NumSpawnedPawns = 0;
    }
}
