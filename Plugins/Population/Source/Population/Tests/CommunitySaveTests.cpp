// The community and respawn save records, byte for byte against layouts written by hand under every save version,
// and a community system's entries and ids across a save and a load.
#include "CommunitySaveRecords.h"
#include "CommunityTestFixture.h"
#include "SaveSystemDouble.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace
{
using FWrite = std::function<void(SaveArchiveBase&)>;


// Wraps the written fields in a root save of the given version. Hand-written layouts and the
// records' own output both go through here, so comparing the bytes compares just the fields.
std::vector<uint8> WriteSave(ESaveVersion Version, const FWrite& Write)
{
    std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { Write(Writer); }, Version);
    EXPECT_FALSE(Bytes.empty());
    return Bytes;
}

// The result tells whether the root save could be read. Whether the record inside accepted its
// data is a separate answer, which callers catch in their callback.
bool ReadSave(const std::vector<uint8>& Bytes, const FWrite& Read)
{
    return SaveTestUtil::ReadRootSave(Bytes, [&](FSaveReaderImpl& Reader) { Read(Reader); });
}

// Field writers of the documented layout.
template <typename T>
void Put(SaveArchiveBase& Ar, T Value)
{
    // The type of the argument decides how many bytes are written, which is why callers cast their
    // literals: uint8(14) is one byte, a bare 14 would be an int.
    Ar << Value;
}
template <typename T>
void PutList(SaveArchiveBase& Ar, const std::vector<T>& Items)
{
    // Lists are a 16-bit count followed by the items. The broken layouts further down write such a
    // count with no items behind it.
    Put(Ar, uint16(Items.size()));
    for (T Item : Items)
    {
        Put(Ar, Item);
    }
}

// Every version that holds the community record.
std::vector<ESaveVersion> CommunityVersions(ESaveVersion Since)
{
    std::vector<ESaveVersion> Versions = SaveTestUtil::AllVersions();
    Versions.erase(std::remove_if(Versions.begin(), Versions.end(), [&](ESaveVersion V) { return !SaveTestUtil::AtLeast(V, Since); }), Versions.end());
    return Versions;
}
bool From(ESaveVersion Version, ESaveVersion Since) { return SaveTestUtil::AtLeast(Version, Since); }

// Two areas (only the one with packed entries is written), a table of a saved, a skipped and an unsaved entry, and
// an empty table; every field a distinct value.
FCommunitySaveRecord SampleRecord()
{
    FCommunitySaveRecord Record;
    Record.AppliedHour = 14;
    // An area is its guid, its packed entries and its dead ids. The second has nothing packed and
    // the third a bare count of 0. Both are left out of the save, although the second holds a dead
    // id.
    Record.Areas = {{{1, 2, 3, 4}, {1, int32(0xFFFF0000), 77, 0x00010002, 11, 13, 9}, {21, 23}}, {{5, 6, 7, 8}, {}, {31}}, {{9, 9, 9, 9}, {0}, {}}};
    FCommunitySavedTable Village{"/Game/Communities/DT_Village.DT_Village", {}};
    // Both save flags write the byte 0x03 of the old masks (0x1 stubs, 0x2 respawn and missing).
    Village.Entries.push_back({FName("Smith"), false, 1, {ECommunityEntrySaveFlag::Stubs, ECommunityEntrySaveFlag::RespawnAndMissing}, 77, {{0, 2}, {1, 1}}, {9}, {11, 13}});
    // The true marks the entry as skipped; its name does not reach the newer saves.
    Village.Entries.push_back({FName("Crowd"), true, 0, {}, 0, {}, {}, {}});
    Village.Entries.push_back({FName("Guard"), false, -1, {}, 0, {}, {}, {}});
    Record.Tables = {Village, {"/Game/Communities/DT_Empty.DT_Empty", {}}};
    return Record;
}

// The sample as the layout of the version holds it, written field by field.
void WriteSampleLayout(SaveArchiveBase& Ar, ESaveVersion Version)
{
    const bool bAreas = From(Version, ESaveVersion::SavingPopulationArea);
    Put(Ar, uint8(14));
    if (bAreas)
    {
        // The number of areas stands before the number of tables, and the areas themselves come
        // after both. It is 1 because two of the three sample areas are not written.
        Put(Ar, uint16(1));
    }
    Put(Ar, uint16(2));
    if (bAreas)
    {
        for (uint32 Word : {1u, 2u, 3u, 4u})
        {
            Put(Ar, Word);
        }
        PutList(Ar, std::vector<int32>{1, int32(0xFFFF0000), 77, 0x00010002, 11, 13, 9});
        PutList(Ar, std::vector<uint32>{21, 23});
    }
    {
        // The scope closes at the end of the enclosing braces, so the blocks here decide the
        // layout: an entry must close before the next opens, and all of them before the table
        // does.
        SaveSection Table(Ar, FName("Table"));
        // The number of entries comes before the table's path, and counts the skipped entry too.
        Put(Ar, uint16(3));
        Put(Ar, FString("/Game/Communities/DT_Village.DT_Village"));
        {
            SaveSection Entry(Ar, FName("Entry"));
            Put(Ar, FName("Smith"));
            Put(Ar, int16(1));
            // Both flags, 0x1 and 0x2, so everything that follows is present for this entry.
            Put(Ar, uint8(3));
            if (From(Version, ESaveVersion::SavingRespawnService))
            {
                Put(Ar, uint32(77));
            }
            Put(Ar, uint16(2));
            // Pairs of a phase and its deaths: 2 in phase 0, then 1 in phase 1.
            Put(Ar, int16(0)), Put(Ar, uint16(2)), Put(Ar, int16(1)), Put(Ar, uint16(1));
            // Free ids come before stub ids here, the reverse of the packed area words, where 11
            // and 13 stand before 9.
            PutList(Ar, std::vector<uint32>{9});
            PutList(Ar, std::vector<uint32>{11, 13});
        }
        {
            SaveSection Entry(Ar, FName("Entry"));
            if (From(Version, ESaveVersion::NotSavingUnsavableCommunityEntries))
            {
                // From this version a skipped entry is a marker name and nothing more, not even a
                // phase or flags. Older versions wrote its real name with phase 0 and no flags.
                Put(Ar, FName("__SkipEntry"));
            }
            else
            {
                Put(Ar, FName("Crowd")), Put(Ar, int16(0)), Put(Ar, uint8(0));
            }
        }
        {
            SaveSection Entry(Ar, FName("Entry"));
            // With no flags set the entry ends here: no respawn id, no deaths and no id lists.
            Put(Ar, FName("Guard")), Put(Ar, int16(-1)), Put(Ar, uint8(0));
        }
    }
    // This scope stays open to the end of the function, so the empty table's count and path lie
    // inside it.
    SaveSection Table(Ar, FName("Table"));
    Put(Ar, uint16(0));
    Put(Ar, FString("/Game/Communities/DT_Empty.DT_Empty"));
}

// What a reader of the version gets back from the sample.
FCommunitySaveRecord SampleAsRead(ESaveVersion Version)
{
    // Starts from the full sample and takes away what the version could not carry.
    FCommunitySaveRecord Record = SampleRecord();
    // Cutting the list works because the one area that is written stands first in the sample.
    Record.Areas.resize(From(Version, ESaveVersion::SavingPopulationArea) ? 1 : 0);
    if (!From(Version, ESaveVersion::SavingRespawnService))
    {
        Record.Tables[0].Entries[0].RespawnId = 0;
    }
    FCommunitySavedEntry& Crowd = Record.Tables[0].Entries[1];
    // The real name is lost in newer saves, and the marker reads back as skipped. In older ones
    // Crowd returns as an ordinary entry with phase 0, its skip mark lost.
    Crowd = From(Version, ESaveVersion::NotSavingUnsavableCommunityEntries) ? FCommunitySavedEntry{FName("__SkipEntry"), true} : FCommunitySavedEntry{FName("Crowd"), false, 0};
    return Record;
}
} // namespace

TEST(CommunitySaveRecord, IsWrittenAsTheLayoutOfEachVersionAndReadsBack)
{
    for (const ESaveVersion Version : CommunityVersions(ESaveVersion::SavingCommunities))
    {
        // Writing and reading are both held against this hand-made layout, not against each other,
        // so a mistake made alike in Write and Read still shows.
        const std::vector<uint8> Layout = WriteSave(Version, [&](SaveArchiveBase& Ar) { WriteSampleLayout(Ar, Version); });
        EXPECT_EQ(WriteSave(Version, [](SaveArchiveBase& Ar) { EXPECT_TRUE(SampleRecord().Write(Ar)); }), Layout) << uint16(Version);
        FCommunitySaveRecord Read;
        // Starts false so that a callback that does not run fails the test.
        bool bRead = false;
        ASSERT_TRUE(ReadSave(Layout, [&](SaveArchiveBase& Ar) { bRead = Read.Read(Ar); }));
        EXPECT_TRUE(bRead) << uint16(Version);
        EXPECT_EQ(Read, SampleAsRead(Version)) << uint16(Version);
    }
}

TEST(CommunitySaveRecord, AnOlderSaveReadsNothingAndAMissingScopeOrAnImpossibleCountFailsTheRead)
{
    const auto ReadOf = [](ESaveVersion Version, const FWrite& Layout) {
        FCommunitySaveRecord Record;
        bool bRead = false;
        // The root save has to read even for the broken layouts, so that a false bRead is the
        // record's own refusal.
        EXPECT_TRUE(ReadSave(WriteSave(Version, Layout), [&](SaveArchiveBase& Ar) { bRead = Record.Read(Ar); }));
        return std::make_pair(bRead, Record);
    };
    // This version is older than the record. The read succeeds without taking anything, so the 14
    // must not turn up as the applied hour.
    const auto [bInitial, Initial] = ReadOf(ESaveVersion::Initial, [](SaveArchiveBase& Ar) { Put(Ar, uint8(14)); });
    EXPECT_TRUE(bInitial);
    EXPECT_EQ(Initial, FCommunitySaveRecord());

    struct FCase
    {
        const char* Name;
        FWrite Layout;
    };
    const FCase Failing[] = {
        {"a table without its scope", [](SaveArchiveBase& Ar) { Put(Ar, uint8(3)), Put(Ar, uint16(0)), Put(Ar, uint16(1)); }},
        {"an entry without its scope",
         [](SaveArchiveBase& Ar) {
             // Hour 3, no areas and one table.
             Put(Ar, uint8(3)), Put(Ar, uint16(0)), Put(Ar, uint16(1));
             SaveSection Table(Ar, FName("Table"));
             // The table announces one entry and then ends.
             Put(Ar, uint16(1)), Put(Ar, FString("/Game/T.T"));
         }},
        {"stub ids past the end",
         [](SaveArchiveBase& Ar) {
             Put(Ar, uint8(3)), Put(Ar, uint16(0)), Put(Ar, uint16(1));
             SaveSection Table(Ar, FName("Table"));
             Put(Ar, uint16(1)), Put(Ar, FString("/Game/T.T"));
             SaveSection Entry(Ar, FName("Entry"));
             // Flag 1 is stubs alone, so the respawn id and the deaths are left out. What follows
             // is 0 free ids, then 60000 stub ids of which none is there.
             Put(Ar, FName("Smith")), Put(Ar, int16(0)), Put(Ar, uint8(1)), Put(Ar, uint16(0)), Put(Ar, uint16(60000));
         }},
        {"area words past the end", [](SaveArchiveBase& Ar) { Put(Ar, uint8(3)), Put(Ar, uint16(1)), Put(Ar, uint16(0)), Put(Ar, uint32(1)), Put(Ar, uint16(60000)); }},
    };
    for (const FCase& Case : Failing)
    {
        EXPECT_FALSE(ReadOf(ESaveVersion::Current, Case.Layout).first) << Case.Name;
    }
}

// Values the writer never writes: each was read and reached the stubs (an id of 2^31 - 1 overflowed the stub's name
// number as its entry activated).
TEST(CommunitySaveRecord, AValueTheGameCannotHaveWrittenFailsTheReadNamingTheFieldAndTheValue)
{
    const FString Smith = "/Game/Communities/DT_Village.DT_Village entry Smith: ";
    // A case spoils one field of the valid sample, so the error can come from that field alone.
    // Packed words run count, header, respawn id, sizes, stub ids, free ids: index 5 is the second
    // stub id and index 6 the free id.
    const struct
    {
        FString Error;
        std::function<void(FCommunitySaveRecord&)> Damage;
    } Cases[] = {
        {"the applied hour 24 is not an hour of the day (0 to 23)", [](FCommunitySaveRecord& R) { R.AppliedHour = 24; }},
        {"area 0: its packed entries are not words the game writes", [](FCommunitySaveRecord& R) { R.Areas[0].PackedData[1] = 0; }},
        {"area 0: packed entry 0: StubIds[1] 2147483647 is not a stub id (3 to 2,147,483,646)",
         [](FCommunitySaveRecord& R) { R.Areas[0].PackedData[5] = 2147483647; }},
        {"area 0: packed entry 0: FreeStubIds[0] 1 is not a stub id", [](FCommunitySaveRecord& R) { R.Areas[0].PackedData[6] = 1; }},
        {"area 0: DeadStubIds[1] 0 is not a stub id", [](FCommunitySaveRecord& R) { R.Areas[0].DeadStubIds[1] = 0; }},
        {Smith + "StubIds[1] 2147483647 is not a stub id (3 to 2,147,483,646)", [](FCommunitySaveRecord& R) { R.Tables[0].Entries[0].StubIds[1] = 2147483647u; }},
        {Smith + "FreeStubIds[0] 4294967295 is not a stub id", [](FCommunitySaveRecord& R) { R.Tables[0].Entries[0].FreeStubIds[0] = 0xFFFFFFFFu; }},
        {Smith + "phase index -2 is below -1 (none)", [](FCommunitySaveRecord& R) { R.Tables[0].Entries[0].CurrentPhaseIndex = -2; }},
        {Smith + "save flags 0x83 hold bits beyond 0x03", [](FCommunitySaveRecord& R) { R.Tables[0].Entries[0].SaveFlags = FCommunityEntrySaveFlags::FromBits(0x83); }},
        {Smith + "a death count of phase -1, below 0", [](FCommunitySaveRecord& R) { R.Tables[0].Entries[0].MissingCounts[0].PhaseIndex = -1; }},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Error);
        // A fresh sample for each case, so that damage does not add up.
        FCommunitySaveRecord Damaged = SampleRecord();
        Case.Damage(Damaged);
        // Writing takes the bad value without complaint; the check belongs to the read.
        const std::vector<uint8> Bytes = WriteSave(ESaveVersion::Current, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Damaged.Write(Ar)); });
        FCommunitySaveRecord Read;
        // Starts true, so the false expected below must come from Read.
        bool bRead = true;
        FString Error;
        ReadSave(Bytes, [&](SaveArchiveBase& Ar) {
            bRead = Read.Read(Ar);
            // Fetched inside the callback, where the archive is at hand.
            Error = Ar.GetErrorText();
        });
        EXPECT_FALSE(bRead);
        // A substring is enough, which lets some cases give just the beginning of the message.
        EXPECT_THAT(Error, testing::HasSubstr("community record: " + Case.Error));
    }
}

TEST(CommunityRespawnSaveRecord, IsWrittenAsItsLayoutFromItsVersionAndSettlesOnLoad)
{
    const FCommunityRespawnSaveRecord Sample{9, {1, 2}, {3, 4, 5}, {4, 6, 12}, {6}, {7}};
    for (const ESaveVersion Version : CommunityVersions(ESaveVersion::SavingRespawnService))
    {
        // The queued ids and their hours are two separate lists matched by position: 3 waits 4
        // hours, 4 waits 6 and 5 waits 12.
        const std::vector<uint8> Layout = WriteSave(Version, [](SaveArchiveBase& Ar) {
            Put(Ar, uint32(9));
            PutList(Ar, std::vector<uint32>{1, 2});
            PutList(Ar, std::vector<uint32>{3, 4, 5});
            PutList(Ar, std::vector<uint8>{4, 6, 12});
            PutList(Ar, std::vector<uint32>{6});
            PutList(Ar, std::vector<uint32>{7});
        });
        EXPECT_EQ(WriteSave(Version, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Sample.Write(Ar)); }), Layout);
        FCommunityRespawnSaveRecord Read;
        ASSERT_TRUE(ReadSave(Layout, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Read.Read(Ar)); }));
        EXPECT_EQ(Read, Sample);
    }
    FCommunityRespawnSaveRecord Older;
    // A version from before the respawn record: the read succeeds, leaves the 9 alone and keeps
    // the defaults.
    ASSERT_TRUE(ReadSave(WriteSave(ESaveVersion::NotSavingUnsavableCommunityEntries, [](SaveArchiveBase& Ar) { Put(Ar, uint32(9)); }),
                         [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Older.Read(Ar)); }));
    EXPECT_EQ(Older, FCommunityRespawnSaveRecord());

    // A damaged queue: more ids than hours, hours out of order; withdrawn ids leave the first list that holds them.
    FCommunityRespawnSaveRecord Damaged{9, {1, 2}, {3, 4, 5, 8}, {12, 4, 12}, {2, 6}, {2, 5, 6, 99}};
    Damaged.Settle();
    // Id 8 has no hour and is dropped. Sorting puts 4 with 4 hours ahead of 3 and 5 with 12.
    // Withdrawn 2 leaves the first list but stays in the later one, 5 leaves the queue with its
    // hour, 6 leaves its list, and 99 is found nowhere. The withdrawn list ends empty.
    EXPECT_EQ(Damaged, (FCommunityRespawnSaveRecord{9, {1}, {4, 3}, {4, 12}, {2}, {}}));
}

TEST(CommunityAreaPacking, PacksEachEntrysIdsBehindAHeaderLinkingToTheNext)
{
    FCommunityEntry First;
    First.RespawnId = 7;
    First.StubIds = {11, 13};
    First.FreeStubIds = {9};
    FCommunityEntry Second;
    Second.RespawnId = 8;
    // 2 entries. The first header holds 7, the index of the next header, above its own position 0;
    // then come respawn id 7, the sizes (1 free, 2 stubs) and the ids, stubs first. The last
    // header has 0xFFFF for no next above position 1, then respawn id 8 and no ids.
    EXPECT_EQ(PackAreaEntries({&First, &Second}), (std::vector<int32>{2, 7 << 16 | 0, 7, 1 << 16 | 2, 11, 13, 9, int32(0xFFFF0000u | 1u), 8, 0}));
    // No entries still pack to a count of 0, which keeps this apart from the empty result of a
    // packing that could not be done.
    EXPECT_EQ(PackAreaEntries({}), std::vector<int32>{0});

    // A count past 16 bits is not packed at all.
    FCommunityEntry Huge;
    // The two sizes share one word, 16 bits each, so at most 65535 fits. Cut to 16 bits, 70000
    // would read as 4464 ids.
    Huge.StubIds.resize(70000, 3);
    EXPECT_TRUE(PackAreaEntries({&Huge}).empty());
}

namespace
{
class FCommunityLoadTest : public FCommunityWorldTest
{
protected:
    // A community table that is an asset of the content (directly in its package), and one made at run time.
    UDataTable* MakeTable(UObject* Outer, const char* Name)
    {
        // The outer decides whether the table is saved: directly in a package it counts as an
        // asset, under the world it does not.
        auto* Table = NewObject<UDataTable>(Outer, UDataTable::StaticClass(), FName(Name));
        Table->SetRowStruct(FCommunityRow::StaticStruct());
        FCommunityRow Smith;
        Smith.NPCRole = ENPCRole::Scene_PartialSave;
        Smith.RespawnPolicy = ERespawnPolicy::NextDay;
        Smith.Phases.resize(1);
        // Three stubs, enough for their order to matter after a load.
        Smith.Phases[0].Quantity = 3;
        Table->AddRow(FName("Smith"), Smith);
        return Table;
    }
};
} // namespace

TEST_F(FCommunityLoadTest, ASavedAssetCommunityComesBackWithItsRespawnIdAndItsStubsUnderTheirIdsInOrder)
{
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Communities/DT_Village"));
    UDataTable* Village = MakeTable(Package, "DT_Village");
    UDataTable* Generated = MakeTable(World(), "DT_Generated");
    FCommunityTableSource VillageSource(Village);
    FCommunityTableSource GeneratedSource(Generated);
    const uint32 Id = Communities->RegisterDataSource(VillageSource);
    Communities->RegisterDataSource(GeneratedSource);
    Communities->SetCurrentHour(9);
    FCommunityEntry& Smith = *Communities->FindEntry(Id, FName("Smith"));
    Communities->ActivateEntryPhase(Smith, FCommunityPhaseActivation{0, 9});
    // Copies, because removing the community below takes the entry away with its ids.
    const std::vector<uint32> Ids = Smith.StubIds;
    const uint32 RespawnId = Smith.RespawnId;

    const FCommunitySaveRecord Record = Communities->MakeSaveRecord();
    ASSERT_EQ(Record.Tables.size(), 1u) << "a table made at run time is not saved";
    EXPECT_EQ(Record.Tables[0].SourcePath, Village->GetPathName());

    // As a load into a world where the community is gone: its stubs and ids are gone too.
    Communities->RemoveCommunity(Id);
    // Both the community and its source go, so applying the record has to register the table again
    // by itself.
    Communities->UnregisterDataSource(Village);
    // Set away from 9, so the 9 expected after the load can come only from the record.
    Communities->SetCurrentHour(0);
    Communities->ApplySaveRecord(Record);
    EXPECT_EQ(Communities->GetAppliedHour(), 9);
    // Looked up again rather than reusing Id, as the table has been registered anew.
    const uint32 LoadedId = Communities->GetDataSourceId(Village);
    FCommunityEntry& Loaded = *Communities->FindEntry(LoadedId, FName("Smith"));
    EXPECT_TRUE(Loaded.bRestoredFromSave);
    EXPECT_FALSE(Loaded.bRespawnIdRegistered) << "respawn ids wait for the post-load";
    EXPECT_EQ(Loaded.RespawnId, RespawnId);
    EXPECT_TRUE(Loaded.Stubs.empty());

    // Loading has two steps. ApplySaveRecord restores the table, the hour and the entry's data;
    // this call then registers the respawn id and brings the stubs back under their saved ids.
    EXPECT_TRUE(Communities->PostLoadGame());
    EXPECT_TRUE(Loaded.bRespawnIdRegistered);
    EXPECT_EQ(Loaded.RespawnId, RespawnId);
    EXPECT_EQ(Loaded.StubIds, Ids);
    EXPECT_EQ(Loaded.CurrentPhaseIndex, 0);
    // Taking an id back is refused while it is present, so this false shows that the loaded entry
    // holds it.
    EXPECT_FALSE(Respawns->ReRegisterEntry(RespawnId, Loaded)) << "the id is taken again";
    Package->MarkAsGarbage();
}

TEST_F(FCommunityLoadTest, ASavedStubIdOfNoStubRefusesTheLoadBeforeAnyEntryTakesIt)
{
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Communities/DT_Village"));
    UDataTable* Village = MakeTable(Package, "DT_Village");
    FCommunityTableSource VillageSource(Village);
    const uint32 Id = Communities->RegisterDataSource(VillageSource);
    Communities->SetCurrentHour(9);
    FCommunityEntry& Smith = *Communities->FindEntry(Id, FName("Smith"));
    Communities->ActivateEntryPhase(Smith, FCommunityPhaseActivation{0, 9});
    // Not const here, as one of its stub ids is spoiled before it is written.
    FCommunitySaveRecord Record = Communities->MakeSaveRecord();
    ASSERT_EQ(Record.Tables.size(), 1u);
    ASSERT_EQ(Record.Tables[0].Entries[0].StubIds.size(), 3u);
    // The largest id whose stub name number overflows once a stub is made with it.
    Record.Tables[0].Entries[0].StubIds[2] = 2147483647u;
    // Sent through real bytes because the refusal under test happens while Load reads the archive.
    const std::vector<uint8> Bytes = WriteSave(ESaveVersion::Current, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Record.Write(Ar)); });

    Communities->RemoveCommunity(Id);
    Communities->UnregisterDataSource(Village);
    // Differs from the saved 9, so an hour applied before the refusal would show.
    Communities->SetCurrentHour(3);
    bool bLoaded = true;
    FString Error;
    ReadSave(Bytes, [&](SaveArchiveBase& Ar) {
        bLoaded = Communities->Load(Ar);
        Error = Ar.GetErrorText();
    });
    EXPECT_FALSE(bLoaded);
    EXPECT_THAT(Error, testing::HasSubstr("entry Smith: StubIds[2] 2147483647 is not a stub id (3 to 2,147,483,646)"));
    EXPECT_EQ(Communities->GetAppliedHour(), 3) << "nothing of the record is applied";
    // 0 means the table has no community: the refusal came before the table was registered, so no
    // entry exists that could have taken the bad id.
    EXPECT_EQ(Communities->GetDataSourceId(Village), 0u);
    Package->MarkAsGarbage();
}
