// The community respawn service: deaths queued by the row's policy, hours and new days making them due, and
// refills replacing the dead stubs of a due entry under their ids.
#include "CommunitySaveRecords.h"
#include "CommunityTestFixture.h"

namespace
{
// Tests register a table, activate an entry, report deaths, then move time with AdvanceTime and
// look at the lists after the Tick that follows.
class FCommunityRespawnTest : public FCommunityWorldTest
{
protected:
    // A table of one row per policy, each of one phase of Quantity NPCs all day; registered, so each entry has its
    // respawn id.
    uint32 Register(std::vector<ERespawnPolicy> Policies, uint32 Quantity = 1)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FCommunityRow::StaticStruct());
        for (size_t Index = 0; Index < Policies.size(); ++Index)
        {
            FCommunityRow Row;
            Row.NPCRole = ENPCRole::Scene_PartialSave;
            Row.RespawnPolicy = Policies[Index];
            Row.Phases.resize(1);
            Row.Phases[0].Quantity = Quantity;
            // Rows are named Row0, Row1 and so on by their place in Policies; Entry finds them
            // again by the same RowName.
            Table->AddRow(RowName(int32(Index)), Row);
        }
        // Kept in Sources because the system is given a reference to the source, not ownership of
        // it.
        Sources.push_back(std::make_unique<FCommunityTableSource>(Table));
        return Communities->RegisterDataSource(*Sources.back());
    }
    static FName RowName(int32 Row) { return FName(("Row" + std::to_string(Row)).c_str()); }
    // Dereferences the lookup unchecked, so the community and the row must exist.
    FCommunityEntry& Entry(uint32 Id, int32 Row) { return *Communities->FindEntry(Id, RowName(Row)); }
    FCommunityEntry& Activate(uint32 Id, int32 Row)
    {
        Communities->ActivateEntryPhase(Entry(Id, Row), FCommunityPhaseActivation{});
        return Entry(Id, Row);
    }

    // Held by pointer so that a source stays at its address when the vector grows with another
    // Register.
    std::vector<std::unique_ptr<FCommunityTableSource>> Sources;
};
using Ids = std::vector<uint32>;
using HourList = std::vector<uint8>;
} // namespace

TEST_F(FCommunityRespawnTest, TimedDeathsQueueInDueOrderAndHoursPassingMakeThemReady)
{
    // Respawn ids follow the row order, so rows 0 to 3 get ids 1 to 4, as the loop checks.
    const uint32 Id = Register({ERespawnPolicy::After4Hours, ERespawnPolicy::After12Hours, ERespawnPolicy::After4Hours, ERespawnPolicy::DoNotRespawn});
    // Stubs of the inactive entries: their refills answer not done, so due ids stay ready.
    std::vector<UTestActorStub*> Dying;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        EXPECT_EQ(Entry(Id, Row).RespawnId, uint32(Row + 1));
        Dying.push_back(NewObject<UTestActorStub>(World()));
        // Links the stub to its entry, through which the service reaches the respawn policy and
        // id.
        Dying.back()->EntryRecord = &Entry(Id, Row);
    }
    for (UTestActorStub* Stub : Dying)
    {
        Respawns->OnStubDied(*Stub);
    }
    // A second death of an entry already queued must not add its id again.
    Respawns->OnStubDied(*Dying[0]);
    // Ids 1 and 3 wait 4 hours and keep their order of arrival; id 2 waits 12 and comes after them
    // though it died before 3. Id 4 does not respawn and is not queued. The hours list runs
    // parallel to this one.
    EXPECT_EQ(Respawns->GetQueuedIds(), (Ids{1, 3, 2}));
    EXPECT_EQ(Respawns->GetQueuedHours(), (HourList{4, 4, 12}));

    // Two changes of game time in one frame add up.
    Respawns->AdvanceTime(3, false);
    // 3 + 2 makes 5 hours: enough for the two waits of 4, and 12 - 5 leaves 7 for id 2.
    Respawns->AdvanceTime(2, false);
    Respawns->Tick(0.0f);
    EXPECT_EQ(Respawns->GetReadyIds(), (Ids{1, 3}));
    EXPECT_EQ(Respawns->GetQueuedIds(), Ids{2});
    EXPECT_EQ(Respawns->GetQueuedHours(), HourList{7});
    // Far more than the 7 hours left. The hours are held as uint8, so a plain subtraction would
    // wrap; the id must simply become due.
    Respawns->AdvanceTime(100, false);
    Respawns->Tick(0.0f);
    EXPECT_EQ(Respawns->GetReadyIds(), (Ids{1, 3, 2}));
    EXPECT_TRUE(Respawns->GetQueuedHours().empty());

    // An active entry refills and leaves the list.
    Activate(Id, 2);
    Respawns->Tick(0.0f);
    EXPECT_EQ(Respawns->GetReadyIds(), (Ids{1, 2}));
}

TEST_F(FCommunityRespawnTest, AnIdIsTakenBackOnlyWhenHandedOutAndNotPresent)
{
    FCommunityEntry Entry;
    // Refused because no id has been handed out yet.
    EXPECT_FALSE(Respawns->ReRegisterEntry(1, Entry));
    EXPECT_EQ(Respawns->RegisterEntry(Entry), 1u);
    // Handed out but still present, so a second holder is refused. Id 0 is refused as well.
    EXPECT_FALSE(Respawns->ReRegisterEntry(1, Entry));
    EXPECT_FALSE(Respawns->ReRegisterEntry(0, Entry));
    EXPECT_TRUE(Respawns->UnregisterEntry(1));
    EXPECT_FALSE(Respawns->UnregisterEntry(1));
    // Id 1 was handed out and is now free, the one state in which it can be taken back.
    EXPECT_TRUE(Respawns->ReRegisterEntry(1, Entry));
}

TEST_F(FCommunityRespawnTest, ADeadStubIsRemovedOnOnePassAndRecreatedUnderItsIdOnTheNextFromTheNextDay)
{
    const uint32 Id = Register({ERespawnPolicy::NextDay}, 2);
    FCommunityEntry& Smith = Activate(Id, 0);
    // A copy, since the refill changes the entry's own list.
    const Ids Before = Smith.StubIds;
    UActorStub* Dead = Smith.Stubs[1];
    Dead->NotifyPawnDied();
    Smith.Stubs[0]->NotifyPawnDied();
    // Makes count and flags disagree: two deaths are counted for phase 0, but one stub still
    // carries the flag. The refill must go by the flag and leave Stubs[0] alone.
    Smith.Stubs[0]->Flags.Remove(EActorStubFlag::Dead);
    EXPECT_EQ(Smith.MissingCounts, (std::vector<FCommunityMissingCount>{{0, 2}}));
    // Two deaths of one entry put its id on the list once.
    EXPECT_EQ(Respawns->GetNextDayIds(), Ids{Smith.RespawnId});

    Respawns->AdvanceTime(0, true);
    // First pass: the dead stub goes, its id moves to FreeStubIds and the death counts are
    // cleared. The entry is one stub short, so its id stays ready.
    Respawns->Tick(0.0f);
    EXPECT_EQ(Respawns->GetReadyIds(), Ids{Smith.RespawnId});
    EXPECT_TRUE(Respawns->GetNextDayIds().empty());
    EXPECT_EQ(Smith.StubIds, Ids{Before[0]});
    EXPECT_EQ(Smith.FreeStubIds, Ids{Before[1]});
    EXPECT_TRUE(Smith.MissingCounts.empty());

    // Second pass: the new stub takes the freed id, which restores the list as it was, but it is
    // another object.
    Respawns->Tick(0.0f);
    EXPECT_TRUE(Respawns->GetReadyIds().empty());
    EXPECT_EQ(Smith.StubIds, Before);
    EXPECT_NE(Smith.Stubs[1], Dead);
    EXPECT_TRUE(Smith.FreeStubIds.empty());
}

TEST_F(FCommunityRespawnTest, ARefillOfAnAreasEntryTakesItsIdsOffTheDeadListAndRepacksTheAreasEntries)
{
    const std::array<uint32, 4> Guid{1, 2, 3, 4};
    const uint32 Id = Register({ERespawnPolicy::NextDay, ERespawnPolicy::NextDay}, 2);
    // Both entries carry the area's guid, which ties them to the record below for the dead list
    // and for packing.
    Entry(Id, 0).AreaGuid = Guid;
    Entry(Id, 1).AreaGuid = Guid;
    FCommunityEntry& Smith = Activate(Id, 0);
    Activate(Id, 1);
    FCommunityAreaRecord& Record = *Communities->FindOrAddAreaRecord(Guid);
    Record.CommunityId = Id;
    // A lone count of 0, as packing no entries gives. What matters is that it is not empty, which
    // marks the area as one that packs.
    Record.PackedData = {0};
    const uint32 DeadId = Smith.StubIds[1];
    Smith.Stubs[1]->NotifyPawnDied();
    EXPECT_EQ(Record.DeadStubIds, Ids{DeadId});

    Respawns->AdvanceTime(0, true);
    Respawns->Tick(0.0f);
    // The second tick makes the new stub; after the first the entry is still one short.
    Respawns->Tick(0.0f);
    ASSERT_EQ(Smith.StubIds[1], DeadId);
    EXPECT_TRUE(Record.DeadStubIds.empty());
    std::vector<FCommunityEntry*> Entries;
    Communities->GetEntries(Id, Entries);
    // Compared with a fresh packing of the whole community, as both entries belong to this area.
    // The leading 2 shows that the untouched entry is packed too, not just the refilled one.
    EXPECT_EQ(Record.PackedData, PackAreaEntries(std::vector<const FCommunityEntry*>(Entries.begin(), Entries.end())));
    EXPECT_EQ(Record.PackedData.front(), 2);

    // An area that packs nothing is not made to.
    Record.PackedData.clear();
    Smith.Stubs[0]->NotifyPawnDied();
    Respawns->AdvanceTime(0, true);
    Respawns->Tick(0.0f);
    Respawns->Tick(0.0f);
    EXPECT_TRUE(Respawns->GetReadyIds().empty());
    // The refill still cleans the dead list but must not fill an empty packing.
    EXPECT_TRUE(Record.PackedData.empty());
    EXPECT_TRUE(Record.DeadStubIds.empty());
}

TEST_F(FCommunityRespawnTest, ARespawnNowTakesTheIdFromItsListAndRefillsAtOnceIntoTheReport)
{
    const uint32 Id = Register({ERespawnPolicy::After6Hours}, 2);
    FCommunityEntry& Smith = Activate(Id, 0);
    Smith.Stubs[0]->NotifyPawnDied();
    ASSERT_EQ(Respawns->GetQueuedIds(), Ids{Smith.RespawnId});
    FCommunityActivationReport Report;
    // No time has passed and no Tick runs: removal and recreation, spread over two ticks
    // elsewhere, both happen within this call.
    EXPECT_TRUE(Respawns->RespawnNow(Smith.RespawnId, &Report));
    EXPECT_TRUE(Respawns->GetQueuedIds().empty());
    EXPECT_TRUE(Respawns->GetQueuedHours().empty());
    EXPECT_EQ(Report.Destroyed.size(), 1u);
    // Stubs[0] died, so the survivor that stood second is now first, with the new stub behind it.
    EXPECT_EQ(Report.Kept, Ids{Smith.StubIds[0]});
    EXPECT_EQ(Report.Created.size(), 1u);
    EXPECT_EQ(Smith.Stubs.size(), 2u);
    // An id that was not handed out is refused, and the report may be null.
    EXPECT_FALSE(Respawns->RespawnNow(99, nullptr));
}
