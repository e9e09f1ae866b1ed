// The community system: data sources and their entries, activation through the stub service, the hour feed, the
// assignment queue and the community and quantity events.
#include "ActorStubSystemInterface.h"
#include "CommunityTestFixture.h"

#include <algorithm>

namespace
{
// Builds a life phase from its start hour alone, with the second time Invalid. Starts at 6 and 18
// in one cycle give index 0 at hour 8 and index 1 from hour 18 on.
FLifePhase DayWindow(int32 Hour) { return FLifePhase{TimeOfDay(Hour), ETimeOfDay::Invalid, {}}; }

// Each test gets a freshly built table that is not yet registered, so a test can attach its
// listeners before it registers the source itself.
class FCommunitySystemTest : public FCommunityWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it makes the world that the subsystem lookup and the
        // table's outer depend on.
        FCommunityWorldTest::SetUp();
        Stubs = World()->GetSubsystem<UActorStubSystemInterface>();
        Table = MakeTable();
    }
    // Smith: 2 saved NPCs working by day (6 to 17) and sleeping by night; Guard: 1 unsaved NPC all day.
    UDataTable* MakeTable()
    {
        auto* Made = NewObject<UDataTable>(World());
        // The row struct is what makes the system accept the table; one with the plain base row
        // struct is refused at registration.
        Made->SetRowStruct(FCommunityRow::StaticStruct());
        FCommunityRow Smith;
        Smith.NPCRole = ENPCRole::Scene_PartialSave;
        Smith.Phases.resize(1);
        Smith.Phases[0].Quantity = 2;
        // The position in this list is the value that a stub later reports as its LifePhaseIndex.
        Smith.Phases[0].LifeCycle = {DayWindow(6), DayWindow(18)};
        Made->AddRow(FName("Smith"), Smith);
        FCommunityRow Guard;
        Guard.Phases.resize(1);
        Made->AddRow(FName("Guard"), Guard);
        return Made;
    }
    // Looks the entry up and activates its phase for the given hour. The source must be registered
    // under Id and have that row, since the entry is dereferenced and returned by reference.
    FCommunityEntry& Activate(uint32 Id, const char* Row, uint8 Hour)
    {
        FCommunityEntry* Entry = Communities->FindEntry(Id, FName(Row));
        EXPECT_NE(Entry, nullptr);
        FCommunityPhaseActivation Activation;
        Activation.Hour = Hour;
        Communities->ActivateEntryPhase(*Entry, Activation);
        return *Entry;
    }
    // Collects the indices in the order of the entry's stubs, so that one comparison checks all of
    // them: {0, 0} means both Smiths are in the day phase.
    std::vector<uint8> LifePhases(const FCommunityEntry& Entry) const
    {
        std::vector<uint8> Phases;
        for (const UActorStub* Stub : Entry.Stubs)
        {
            Phases.push_back(Stub->LifePhaseIndex);
        }
        return Phases;
    }

    UActorStubSystemInterface* Stubs = nullptr;
    UDataTable* Table = nullptr;
};
using Ids = std::vector<uint32>;
} // namespace

// The listener is attached before the source is registered because the Registered events come out
// of that call. The second registration returns the same id and adds no events, so two rows leave
// two pairs.
TEST_F(FCommunitySystemTest, ASourceRegistersOnceWithAnEntryPerRowAndTablesWithoutCommunityRowsAreRefused)
{
    std::vector<std::pair<const UDataTable*, int32>> Heard;
    const FDelegateHandle Handle = Communities->AddCommunityListener(FCommunityEventDelegate::CreateLambda([&](const FCommunityEntryEvent& Event) {
        // Events of other types reach the same delegate, so the type is filtered before the entry
        // index is noted.
        if (Event.Type == ECommunityEntryEventType::Registered)
        {
            Heard.emplace_back(Event.Table, Event.EntryIndex);
        }
    }));
    FCommunityTableSource Source(Table);
    EXPECT_EQ(Communities->RegisterDataSource(Source), 1u);
    EXPECT_EQ(Communities->RegisterDataSource(Source), 1u);
    EXPECT_EQ(Heard, (std::vector<std::pair<const UDataTable*, int32>>{{Table, 0}, {Table, 1}}));
    EXPECT_EQ(Communities->GetDataSourceId(Table), 1u);
    // A known row that was not activated yet is Pending, while a row missing from the table is
    // Invalid; the callback is not what decides here.
    EXPECT_EQ(Communities->ForEachStubOfEntry(1, FName("Smith"), [](UActorStub*) -> uint8 { return 0; }), ECommunityEntryStatus::Pending);
    EXPECT_EQ(Communities->ForEachStubOfEntry(1, FName("Baker"), [](UActorStub*) -> uint8 { return 0; }), ECommunityEntryStatus::Invalid);
    EXPECT_FALSE(Communities->IsEntryActive(1, FName("Smith")));
    EXPECT_FALSE(Communities->AreAllEntriesActive(1));
    // Community 9 was not registered and still answers true, so this answer alone does not prove
    // that a community exists.
    EXPECT_TRUE(Communities->AreAllEntriesActive(9));

    // Each refused table fails one condition: the first has the right row struct but no rows, the
    // second has a row of the wrong struct.
    auto* Empty = NewObject<UDataTable>(World());
    Empty->SetRowStruct(FCommunityRow::StaticStruct());
    auto* Other = NewObject<UDataTable>(World());
    Other->SetRowStruct(FTableRowBase::StaticStruct());
    Other->AddRow(FName("Smith"), FTableRowBase());
    for (UDataTable* Refused : {Empty, Other})
    {
        FCommunityTableSource RefusedSource(Refused);
        EXPECT_EQ(Communities->RegisterDataSource(RefusedSource), 0u);
        EXPECT_EQ(Communities->GetDataSourceId(Refused), 0u);
    }
    // Id 0 stands for a refused or unknown table. The refusals above used up no number, so the
    // next accepted source gets 2.
    FCommunityTableSource Second(MakeTable());
    EXPECT_EQ(Communities->RegisterDataSource(Second), 2u);
    Communities->UnregisterDataSource(Table);
    EXPECT_EQ(Communities->GetDataSourceId(Table), 0u);
    Communities->RemoveCommunityListener(Handle);
}

// Follows the stubs from activation to removal: the stub service must find them by id, each must
// point back to its entry, and all must be gone with the community.
TEST_F(FCommunitySystemTest, AnActivationMakesSavedStubsThroughTheStubServiceAndRemovingTheCommunityDestroysThem)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    std::vector<ECommunityEntryEventType> Heard;
    // Attached after the registration, so the list holds nothing but the activation: one event for
    // the entry, although two stubs are made.
    Communities->AddCommunityListener(FCommunityEventDelegate::CreateLambda([&](const FCommunityEntryEvent& Event) { Heard.push_back(Event.Type); }));

    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    ASSERT_EQ(Smith.Stubs.size(), 2u);
    EXPECT_EQ(Heard, (std::vector<ECommunityEntryEventType>{ECommunityEntryEventType::Activated}));
    for (const UActorStub* Stub : Smith.Stubs)
    {
        EXPECT_EQ(Stub->GetStubId() % 2, 1u) << "saved stubs have odd ids";
        EXPECT_EQ(Stubs->FindStubById(Stub->GetStubId()), Stub);
        EXPECT_EQ(Stub->EntryRecord, &Smith);
        EXPECT_EQ(Stub->CommunityNumber, int32(Id));
    }
    // New stubs are queued for an assignment at once, in the order of the entry's ids.
    EXPECT_EQ(Communities->GetAssignmentQueue(), Smith.StubIds);
    EXPECT_TRUE(Communities->IsEntryActive(Id, FName("Smith")));
    std::vector<uint32> Visited;
    // The comma expression notes the id and then returns 1, which ends the visit; of the two stubs
    // the first alone is seen.
    EXPECT_EQ(Communities->ForEachStubOfEntry(Id, FName("Smith"), [&](UActorStub* Stub) -> uint8 { return Visited.push_back(Stub->GetStubId()), 1; }),
              ECommunityEntryStatus::Resolved);
    EXPECT_EQ(Visited, Ids{Smith.StubIds[0]});

    // The ids are copied because Smith refers to an entry that goes away with the community on the
    // next line.
    const Ids Made = Smith.StubIds;
    EXPECT_TRUE(Communities->RemoveCommunity(Id));
    EXPECT_FALSE(Communities->RemoveCommunity(Id));
    for (const uint32 StubId : Made)
    {
        EXPECT_EQ(Stubs->FindStubById(StubId), nullptr);
    }
    EXPECT_EQ(Communities->FindEntry(Id, FName("Smith")), nullptr);
}

// Covers which ticks write to the stubs. The life phases are overwritten by hand before a tick, so
// a value that survives shows that the tick left the stubs alone.
TEST_F(FCommunitySystemTest, TheHourMovesStubsBetweenLifePhasesAndOnlyTheFirstTickOrAClearedFlagRefreshesUnchangedEntries)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    Communities->SetCurrentHour(8);
    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    EXPECT_EQ(LifePhases(Smith), (std::vector<uint8>{0, 0}));
    // 77 is an index that Smith's cycle of two phases cannot yield, so it can be told from a
    // refreshed 0 or 1.
    const auto Scribble = [&] {
        for (UActorStub* Stub : Smith.Stubs)
        {
            Stub->LifePhaseIndex = 77;
        }
    };

    // Before the first tick even an unchanged entry is refreshed.
    Scribble();
    Communities->ForceLifePhaseRefresh(true);
    Communities->Tick(0.0f);
    EXPECT_EQ(LifePhases(Smith), (std::vector<uint8>{0, 0}));
    EXPECT_EQ(Communities->GetAssignmentQueue(), Smith.StubIds) << "no point to take yet: both try again";

    // Once ticked, only a changed life phase or a cleared only-changed flag reaches the stubs.
    Scribble();
    // Hour 9 lies in the same window as hour 8, so the phase is unchanged and the scribbled values
    // stay.
    Communities->SetRequestedHour(9, true);
    Communities->Tick(0.0f);
    EXPECT_EQ(LifePhases(Smith), (std::vector<uint8>{77, 77}));
    // With the flag cleared the same hour is written again: both stubs go from 77 back to 0.
    Communities->ForceLifePhaseRefresh(false);
    Communities->Tick(0.0f);
    EXPECT_EQ(LifePhases(Smith), (std::vector<uint8>{0, 0}));
    Scribble();
    // Hour 18 opens the second window. The changed phase reaches the stubs as index 1.
    Communities->SetRequestedHour(18, true);
    Communities->Tick(0.0f);
    EXPECT_EQ(Communities->GetAppliedHour(), 18);
    EXPECT_EQ(LifePhases(Smith), (std::vector<uint8>{1, 1}));

    // A locked hour ignores the start hour; requested ones still arrive.
    Communities->SetHourLocked(true);
    // The start hour 3 is dropped while locked, so the applied hour stays 18; the requested 2
    // below gets through on the next tick.
    Communities->SetCurrentHour(3);
    EXPECT_EQ(Communities->GetAppliedHour(), 18);
    Communities->SetRequestedHour(2, true);
    Communities->Tick(0.0f);
    EXPECT_EQ(Communities->GetAppliedHour(), 2);
}

// The queue holds ids without duplicates. A dead stub may still be queued on request, but the tick
// that handles it does not put it back.
TEST_F(FCommunitySystemTest, RepeatedRequestsQueueAStubOnceDeadOrAlive)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    Communities->Tick(0.0f);
    UActorStub& Dead = *Smith.Stubs[0];
    // The flag is set directly, without reporting a death to the community, so that the queue's
    // handling is tested by itself.
    Dead.Flags |= EActorStubFlag::Dead;
    for (int32 Request = 0; Request < 3; ++Request)
    {
        Communities->RequestAssignmentUpdate(Dead);
        Communities->RequestAssignmentUpdate(*Smith.Stubs[1]);
    }
    // Three requests for each of two stubs leave two ids, in their former order.
    EXPECT_EQ(Communities->GetAssignmentQueue(), Smith.StubIds);
    Communities->Tick(0.0f);
    EXPECT_EQ(Communities->GetAssignmentQueue(), Ids{Smith.StubIds[1]}) << "the dead one is done; the living one finds no point yet";
    Communities->RequestAssignmentUpdate(Dead);
    Communities->RequestAssignmentUpdate(Dead);
    // The dead stub is queued again behind the living one, and its second request adds nothing.
    EXPECT_EQ(Communities->GetAssignmentQueue(), (Ids{Smith.StubIds[1], Dead.GetStubId()}));
}

// State 0 means the stub is still trying and 1 that it has failed. Before and after the failure
// the number of ticking stubs equals the length of the queue.
TEST_F(FCommunitySystemTest, AStubThatFindsNoPointSixTimesInARowHasFailedForGoodAndLeavesTheTickingStubs)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    Communities->Tick(0.0f);
    UActorStub& Stub = *Smith.Stubs[1];
    Communities->RequestAssignmentUpdate(Stub);
    EXPECT_EQ(Communities->GetStubAssignmentState(Stub), 0);
    EXPECT_EQ(Communities->GetNumTickingStubs(), int32(Communities->GetAssignmentQueue().size()));
    // Stops at the first change of state. The limit of ten ticks lies above the six attempts
    // needed, so a stub that did not fail would end the loop and trip the check below.
    for (int32 Tick = 0; Tick < 10 && Communities->GetStubAssignmentState(Stub) == 0; ++Tick)
    {
        Communities->Tick(0.0f);
    }
    EXPECT_EQ(Communities->GetStubAssignmentState(Stub), 1);
    const Ids& Queue = Communities->GetAssignmentQueue();
    EXPECT_EQ(std::find(Queue.begin(), Queue.end(), Stub.GetStubId()), Queue.end()) << "it waits for a point instead";
    EXPECT_EQ(Communities->GetNumTickingStubs(), int32(Queue.size()));
}

// A listener hears the dead and the remaining members: with a quantity of 2, two deaths report (1,
// 1) and then (2, 0).
TEST_F(FCommunitySystemTest, ADeathCountsUnderTheCurrentPhaseAndReachesTheEntrysQuantityListeners)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    std::vector<std::pair<int32, int32>> Heard;
    const FDelegateHandle Handle = Communities->AddQuantityListener(
        Id, FName("Smith"), FCommunityQuantityDelegate::CreateLambda([&](int32 Dead, int32 Remaining) { Heard.emplace_back(Dead, Remaining); }));
    EXPECT_TRUE(Handle.IsValid());
    EXPECT_FALSE(Communities->AddQuantityListener(Id, FName("Baker"), FCommunityQuantityDelegate::CreateLambda([](int32, int32) {})).IsValid());
    // Pairs the return value with what the callback was given. The -1 values stay when the
    // callback is not called.
    const auto Report = [&](bool bAll) {
        std::pair<int32, int32> Reported{-1, -1};
        const bool bReported = Communities->GetDeathCount(Id, FName("Smith"), bAll, [&](int32 Dead, int32 Remaining) { Reported = {Dead, Remaining}; });
        return std::make_pair(bReported, Reported);
    };
    // Before the activation there is no current phase to count deaths under, so the query reports
    // failure.
    EXPECT_FALSE(Report(false).first);

    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    // 999 is no member's id; the listener must not hear of it.
    Communities->OnMemberDied(Id, 999);
    Communities->OnMemberDied(Id, Smith.StubIds[0]);
    Communities->OnMemberDied(Id, Smith.StubIds[1]);
    EXPECT_EQ(Heard, (std::vector<std::pair<int32, int32>>{{1, 1}, {2, 0}}));
    EXPECT_EQ(Report(false), std::make_pair(true, std::make_pair(2, 0)));
    // Smith has a single phase, so the count over all phases equals that of the current one.
    EXPECT_EQ(Report(true), std::make_pair(true, std::make_pair(2, 0)));

    EXPECT_TRUE(Communities->RemoveQuantityListener(Id, FName("Smith"), Handle));
    EXPECT_FALSE(Communities->RemoveQuantityListener(Id, FName("Smith"), Handle));
    // With the listener removed a further death goes unheard, and the list stays at two reports.
    Communities->OnMemberDied(Id, Smith.StubIds[0]);
    EXPECT_EQ(Heard.size(), 2u);
}

// Covers the visitors' return codes as well as their order. For ForEachMember 0 means that no
// callback answered true, 1 that one did and 2 that the community is unknown.
TEST_F(FCommunitySystemTest, MembersEntryIdsAndEntryEventsAreVisitedPerCommunityAndEntry)
{
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    const auto Never = [](UActorStub*) { return false; };
    EXPECT_EQ(Communities->ForEachMember(Id + 1, Never), 2);
    EXPECT_EQ(Communities->ForEachMember(Id, Never), 0) << "entries without members";
    const auto IsSmith = [](const FCommunityEntry& Entry) { return Entry.RowName == FName("Smith"); };
    // Here 1 comes from a matching entry that has no members yet, and 2 from no entry matching at
    // all. ForEachEntryId below makes the same distinction by row name.
    EXPECT_EQ(Communities->ForEachMemberOfMatchingEntry(Id, IsSmith, Never), 1);
    EXPECT_EQ(Communities->ForEachMemberOfMatchingEntry(Id, [](const FCommunityEntry&) { return false; }, Never), 2);
    EXPECT_EQ(Communities->ForEachEntryId(Id, FName("Smith"), [](uint32) { return false; }), 1);
    EXPECT_EQ(Communities->ForEachEntryId(Id, FName("Nobody"), [](uint32) { return false; }), 2);

    // The entry event tells of each activation; binding again for the same source replaces the binding.
    int32 Heard = 0;
    std::map<const UObject*, FDelegateHandle> Handles;
    const auto Bind = [&](FCommunityPhaseEvent& Event) { return Event.Add(FCommunityPhaseEvent::FDelegate::CreateLambda([&](FName, uint32) { ++Heard; })); };
    // The handles are kept per source object. The second call replaces the first binding, so one
    // activation raises the count by 1 and not by 2.
    Communities->BindEntryEvent(Id, IsSmith, Bind, Handles);
    Communities->BindEntryEvent(Id, IsSmith, Bind, Handles);
    ASSERT_EQ(Handles.size(), 1u);
    FCommunityEntry& Smith = Activate(Id, "Smith", 8);
    // Guard does not match the predicate, so its activation leaves the count at 1.
    Activate(Id, "Guard", 8);
    EXPECT_EQ(Heard, 1);

    Ids Visited;
    EXPECT_EQ(Communities->ForEachMember(Id, [&](UActorStub* Stub) {
        Visited.push_back(Stub->GetStubId());
        return true;
    }),
              1);
    EXPECT_EQ(Visited, (Ids{Smith.StubIds[0], Communities->FindEntry(Id, FName("Guard"))->StubIds[0]})) << "each entry stops at the first true";
    Visited.clear();
    // With ids to visit and a callback that always answers false, the visitor runs to the end and
    // returns 0.
    EXPECT_EQ(Communities->ForEachEntryId(Id, FName("Smith"), [&](uint32 StubId) {
        Visited.push_back(StubId);
        return false;
    }),
              0);
    EXPECT_EQ(Visited, Smith.StubIds);
    std::vector<FCommunityEntry*> Entries;
    Communities->GetEntries(Id, Entries);
    EXPECT_EQ(Entries.size(), 2u);

    EXPECT_TRUE(Communities->UnbindEntryEvent(Id, FName("Smith"), Handles.begin()->second));
    EXPECT_FALSE(Communities->UnbindEntryEvent(Id, FName("Smith"), Handles.begin()->second));
    // Activating again after the unbinding must leave the count where it was.
    Activate(Id, "Smith", 8);
    EXPECT_EQ(Heard, 1);
}

// Marks are combined as bits: 4, 4 again and 1 give 5, where adding them up would give 9. The
// other stub of the entry stays at 0.
TEST_F(FCommunitySystemTest, AStubKeepsEveryMarkItIsGivenAndOnlyIt)
{
    FCommunityTableSource Source(Table);
    FCommunityEntry& Smith = Activate(Communities->RegisterDataSource(Source), "Smith", 8);
    UActorStub& Revealed = *Smith.Stubs[0];
    EXPECT_EQ(Communities->GetStubMarks(Revealed.GetStubId()), 0);
    Communities->MarkStub(Revealed, 4);
    Communities->MarkStub(Revealed, 4);
    Communities->MarkStub(Revealed, 1);
    EXPECT_EQ(Communities->GetStubMarks(Revealed.GetStubId()), 5);
    EXPECT_EQ(Communities->GetStubMarks(Smith.Stubs[1]->GetStubId()), 0);
}
