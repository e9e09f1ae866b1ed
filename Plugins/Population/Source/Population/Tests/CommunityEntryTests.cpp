// Community entries: the life phase of an hour, and phase activation keeping, removing and recreating an entry's
// stubs with their ids.
#include "ActorStub.h"
#include "ActorStubDoubles.h"
#include "CommunityEntry.h"
#include "EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A negative EndHour gives an invalid end time, which lets the window run to the start of the next
// one, or round the whole day when it is the only one.
FLifePhase Life(int32 Hour, int32 EndHour) { return FLifePhase{TimeOfDay(Hour), EndHour < 0 ? ETimeOfDay::Invalid : TimeOfDay(EndHour), {}}; }

// The cycle is taken by value and moved in, so callers can pass a braced list. The quantity
// matters only to the activation tests; the hour tests leave it at 1.
FCommunityPhase PhaseOf(std::vector<FLifePhase> Cycle, uint32 Quantity = 1)
{
    FCommunityPhase Phase;
    Phase.LifeCycle = std::move(Cycle);
    Phase.Quantity = Quantity;
    return Phase;
}

// The hours 0..23 at which the phase's life phase is Expected.
std::vector<int32> HoursOf(const FCommunityPhase& Phase, uint8 Expected)
{
    // Filled from hour 0 upwards, so the result is always sorted, and a window that passes
    // midnight shows its early hours first.
    std::vector<int32> Hours;
    for (int32 Hour = 0; Hour < 24; ++Hour)
    {
        if (GetLifePhaseForHour(Phase, uint8(Hour)) == Expected)
        {
            Hours.push_back(Hour);
        }
    }
    return Hours;
}

// The end is left out, as in the life windows: Range(8, 19) gives 8 to 18, matching a window from
// 8 to 19.
std::vector<int32> Range(int32 From, int32 To)
{
    std::vector<int32> Hours;
    for (int32 Hour = From; Hour < To; ++Hour)
    {
        Hours.push_back(Hour);
    }
    return Hours;
}
} // namespace

TEST(CommunityLifePhase, AnHourFallsInTheFirstWindowThatHoldsItWrappingPastMidnight)
{
    struct FCase
    {
        const char* Name;
        FCommunityPhase Phase;
        // Each case collects the hours for this one value only. What happens at the other hours
        // needs a row of its own, as with the two rows for the window from 22 to 6.
        uint8 LifePhase;
        std::vector<int32> Hours;
    };
    // Hours 22 and 23 stand at the end because the comparison is of sorted lists, although the
    // window begins with them.
    std::vector<int32> NightHours{0, 1, 2, 3, 4, 5, 22, 23};
    const FCase Cases[] = {
        {"one window from 22 to 6", PhaseOf({Life(22, 6)}), 0, NightHours},
        {"one window from 22 to 6, outside it", PhaseOf({Life(22, 6)}), NoLifePhase, Range(6, 22)},
        {"one window ending where it starts", PhaseOf({Life(9, 9)}), 0, Range(0, 24)},
        {"one window without end", PhaseOf({Life(9, -1)}), 0, Range(0, 24)},
        {"one window from 8 to 19", PhaseOf({Life(8, 19)}), 0, Range(8, 19)},
        {"two windows ending at the next start: day", PhaseOf({Life(6, -1), Life(18, -1)}), 0, Range(6, 18)},
        {"two windows ending at the next start: night", PhaseOf({Life(6, -1), Life(18, -1)}), 1, {0, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23}},
        {"two windows with a gap", PhaseOf({Life(8, 12), Life(14, 16)}), NoLifePhase, {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"no life phase", PhaseOf({}), NoLifePhase, Range(0, 24)},
    };
    for (const FCase& Case : Cases)
    {
        // Window ends are exclusive. In the case with a gap, 8 to 12 holds 8, 9, 10 and 11, so
        // hour 12 is already without a life phase.
        EXPECT_EQ(HoursOf(Case.Phase, Case.LifePhase), Case.Hours) << Case.Name;
    }
}

namespace
{
// An entry whose callbacks make test stubs under the reused id or the next new one, and record what they did.
class FCommunityEntryTest : public FEngineTest
{
protected:
    // Everything the activation does to stubs goes through these callbacks, so the tests can check
    // its order of work from the recorded ids without a full stub service.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Row.NPCRole = ENPCRole::Scene_PartialSave;
        // Phase 0 wants five stubs and has two windows, starting at 6 and 18. Phase 1 wants three
        // and has one window that starts and ends at 0, which covers the whole day.
        Row.Phases = {PhaseOf({Life(6, -1), Life(18, -1)}, 5), PhaseOf({Life(0, 0)}, 3)};
        // The entry points at the fixture's row, so a test that edits Row.Phases changes what the
        // next activation sees.
        Entry.Row = &Row;
        Entry.RowName = FName("Smith");
        Entry.SourceId = 7;
        Callbacks.Create = [this](const FStubCreationParams& Params) -> UActorStub* {
            auto* Stub = NewObject<UTestActorStub>(World());
            // A reuse id of 0 means that none was offered. Reused ids do not advance NextId, so
            // the next new stub still gets the following number.
            Stub->Id = Params.ReuseId ? Params.ReuseId : NextId++;
            Stub->EntryRecord = Params.Entry;
            Created.push_back(Stub->Id);
            return Stub;
        };
        // Only records the id. Taking the stub out of the entry's lists is left to the activation
        // code being tested.
        Callbacks.Remove = [this](UActorStub* Stub) { Removed.push_back(Stub->GetStubId()); };
        Callbacks.Keep = [this](UActorStub* Stub) { Kept.push_back(Stub->GetStubId()); };
        // Storing the index matters: a later activation of the same phase uses it to see that the
        // stub is already there and need not be told again.
        Callbacks.SetPhase = [this](UActorStub* Stub, const FCommunityPhaseActivation& Activation, bool bInitial, bool) {
            Stub->PhaseIndex = Activation.PhaseIndex;
            PhaseChanges.push_back(Stub->GetStubId());
        };
        Callbacks.RequestAssignment = [this](UActorStub* Stub) { Requests.push_back(Stub->GetStubId()); };
    }
    void Activate(int16 Phase, EPhaseActivationMode Mode = EPhaseActivationMode::LeaveExistingStubsWhereTheyAre, bool bIgnoreMissing = false,
                  std::vector<uint32> Excluded = {})
    {
        FCommunityPhaseActivation Activation;
        Activation.PhaseIndex = Phase;
        // Hour 8 lies in the first window of both phases, so these activations give life phase 0
        // as long as the life cycle has not been cleared.
        Activation.Hour = 8;
        Activation.Mode = Mode;
        Activation.bIgnoreMissing = bIgnoreMissing;
        Activation.ExcludedStubIds = Excluded;
        ActivatePhase(Entry, Activation, UTestActorStub::StaticClass(), Callbacks);
    }
    // Clears the records only. The entry, its stubs and NextId carry on, so the next check shows
    // just what the next step did.
    void Forget() { Created.clear(), Removed.clear(), Kept.clear(), PhaseChanges.clear(), Requests.clear(); }

    FCommunityRow Row;
    FCommunityEntry Entry;
    FCommunityStubCallbacks Callbacks;
    uint32 NextId = 11;
    std::vector<uint32> Created, Removed, Kept, PhaseChanges, Requests;
};
using Ids = std::vector<uint32>;
} // namespace

TEST_F(FCommunityEntryTest, ALowerQuantityKeepsTheFirstStubsAndAHigherOneRecreatesTheRemovedLastRemovedFirst)
{
    Activate(0);
    EXPECT_EQ(Created, (Ids{11, 12, 13, 14, 15}));
    EXPECT_EQ(Entry.StubIds, (Ids{11, 12, 13, 14, 15}));
    // Each new stub asks for an assignment, in the order of creation.
    EXPECT_EQ(Requests, Created);
    EXPECT_EQ(Entry.CurrentPhaseIndex, 0);
    EXPECT_EQ(Entry.CurrentLifePhase, 0);
    EXPECT_TRUE(Entry.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs));
    Forget();

    // Going from five stubs to three keeps 11, 12 and 13 from the front and removes from the back,
    // 15 and then 14. The free list keeps that order of removal.
    Activate(1);
    EXPECT_EQ(Kept, (Ids{11, 12, 13}));
    EXPECT_EQ(PhaseChanges, (Ids{11, 12, 13}));
    EXPECT_EQ(Removed, (Ids{15, 14}));
    EXPECT_EQ(Entry.FreeStubIds, (Ids{15, 14}));
    EXPECT_EQ(Entry.StubIds, (Ids{11, 12, 13}));
    Forget();

    // Kept stubs already in the phase, with pawns or not, are not told again when the phase has no life cycle.
    Row.Phases[1].LifeCycle.clear();
    // The kept stubs already carry phase index 1 from the previous activation, and with an empty
    // life cycle there is no life phase that could have changed.
    Activate(1);
    EXPECT_EQ(Kept, (Ids{11, 12, 13}));
    EXPECT_TRUE(PhaseChanges.empty());
    Forget();

    // Two more stubs are needed. The free list {15, 14} is used from its end, so 14 comes back
    // before 15 and the entry's ids are in their first order again.
    Activate(0);
    EXPECT_EQ(Created, (Ids{14, 15}));
    EXPECT_EQ(Entry.StubIds, (Ids{11, 12, 13, 14, 15}));
    EXPECT_TRUE(Entry.FreeStubIds.empty());
}

TEST_F(FCommunityEntryTest, DeathsOfThePhaseLowerItsTargetUnlessIgnoredAndExcludedIdsAreNotReused)
{
    // Each pair is a phase index and a count of deaths, sorted by phase. Phase 1 wants 3 and has 2
    // deaths, so the next activation makes 3 - 2 = 1 stub.
    Entry.MissingCounts = {{0, 1}, {1, 2}};
    EXPECT_EQ(GetMissingCount(Entry, 1), 2);
    EXPECT_EQ(GetMissingCount(Entry, 5), 0);
    Activate(1);
    EXPECT_EQ(Entry.Stubs.size(), 1u);
    // Ignoring the deaths puts the target back at 3, so stubs 12 and 13 join 11 and the next new
    // id is 14.
    Activate(1, EPhaseActivationMode::LeaveExistingStubsWhereTheyAre, true);
    EXPECT_EQ(Entry.Stubs.size(), 3u);

    // The stub list and the id list are cut down together, because the entry keeps them in step:
    // one stub, with id 11, is left.
    Entry.Stubs.pop_back(), Entry.Stubs.pop_back();
    Entry.StubIds = {11};
    Entry.FreeStubIds = {40, 41, 42};
    Forget();
    // Two stubs are needed. From the end of the free list, 42 is excluded, 41 is used and 40 is
    // excluded, so the second stub takes the new id 14. Excluded ids leave the list as well, which
    // is why it ends up empty.
    Activate(1, EPhaseActivationMode::LeaveExistingStubsWhereTheyAre, true, {42, 40});
    EXPECT_EQ(Created, (Ids{41, 14}));
    EXPECT_TRUE(Entry.FreeStubIds.empty());

    // A death is counted at its phase's sorted place.
    EXPECT_EQ(AddMissingCount(Entry, 3), 1);
    // The return value is the new count: phase 1 already had 2, so this gives 3 and adds no second
    // pair for the phase.
    EXPECT_EQ(AddMissingCount(Entry, 1), 3);
    EXPECT_EQ(Entry.MissingCounts, (std::vector<FCommunityMissingCount>{{0, 1}, {1, 3}, {3, 1}}));
}

TEST_F(FCommunityEntryTest, RemovingAllStubsLetsTheNextActivationRecreateTheLivingInOrderThenTheDead)
{
    Row.Phases[1].Quantity = 4;
    Activate(1);
    ASSERT_EQ(Entry.StubIds, (Ids{11, 12, 13, 14}));
    // Index 1 is stub 12. The flag has to be set before the removal, since the removal is what
    // puts the ids in order for later use.
    Entry.Stubs[1]->Flags |= EActorStubFlag::Dead;
    Forget();
    // Stubs go from the last to the first, and the entry ends with no phase, shown by -1, so the
    // next activation starts afresh.
    RemoveAllStubs(Entry, Callbacks.Remove);
    EXPECT_EQ(Removed, (Ids{14, 13, 12, 11}));
    EXPECT_EQ(Entry.CurrentPhaseIndex, -1);
    EXPECT_TRUE(Entry.StubIds.empty());
    Activate(1);
    // The living come back in their old order, 11, 13, 14, and the dead 12 comes last, only
    // because the phase still wants four.
    EXPECT_EQ(Created, (Ids{11, 13, 14, 12}));
}

TEST_F(FCommunityEntryTest, ALoadActivationLeavesAnEntryNotRestoredAloneAndMakesARestoredOnesSavedStubs)
{
    // Saved ids stand in the free list, so the first activation has stubs it could make. That it
    // makes none is due to the entry not being restored.
    Entry.FreeStubIds = {21, 23};
    Activate(1, EPhaseActivationMode::OnLoadGame);
    EXPECT_TRUE(Created.empty());
    EXPECT_EQ(Entry.CurrentPhaseIndex, -1);

    Entry.bRestoredFromSave = true;
    // The quantity matches the two saved ids, so both are used, from the end of the list, and no
    // new id is drawn.
    Row.Phases[1].Quantity = 2;
    Activate(1, EPhaseActivationMode::OnLoadGame);
    EXPECT_EQ(Created, (Ids{23, 21}));
    EXPECT_EQ(Entry.CurrentPhaseIndex, 1);
}

TEST_F(FCommunityEntryTest, StubsTakeTheExplicitPerNpcNumbersOrOnesDerivedFromTheSourceAndRow)
{
    struct FCase
    {
        uint16 RowIndex;
        uint32 Explicit;
        bool bInUse;
        uint32 Expected;
    };
    // The derived number is source id * 1000 + row index + 1: 7 * 1000 + 4 + 1 = 7005. For index
    // 65535 the + 1 wraps to 0 in 16 bits, which leaves 7000. An explicit number other than 0
    // wins, and a number not in use gives 0.
    const FCase Cases[] = {{65535, 0, true, 7000}, {0, 0, true, 7001}, {4, 0, true, 7005}, {4, 123, true, 123}, {4, 123, false, 0}};
    for (const FCase& Case : Cases)
    {
        Entry.RowIndex = Case.RowIndex;
        Entry.FirstRowId = Case.Explicit;
        Entry.SecondRowId = Case.Explicit;
        Entry.bRowId0InUse = Case.bInUse;
        // The second number stays 0 in every case, even when SecondRowId is 123, because its flag
        // is off.
        Entry.bRowId1InUse = false;
        const FStubCreationParams Params = MakeStubCreationParams(Entry, UTestActorStub::StaticClass(), 9);
        EXPECT_EQ(Params.FirstRowId, Case.Expected) << Case.RowIndex << " " << Case.Explicit;
        EXPECT_EQ(Params.SecondRowId, 0u);
        EXPECT_EQ(Params.ReuseId, 9u);
    }
}
