/*
 * Checks the audio persistency record's bytes in each save version, then what the subsystem does
 * with states, events and redirects across a save and a load. The byte helpers build the expected
 * layout apart from the record's own Write and Read, so a mistake shared by those two still shows;
 * altered or shortened, the same bytes serve as damaged saves. The subsystem tests run with a
 * double as the save system and read back the lists, the pending owners or the sound engine's
 * state.
 */
#include "EngineTestFixture.h"
#include "MemorySaveArchive.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "ServiceDoubles.h"
#include "Subsystem/OstraAudioPersistencySaveRecord.h"
#include "Subsystem/OstraAudioPersistencySubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Content/DataTable.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The persistency record's layout, byte by byte: per list an int32 count, then (int32, int32, text) each; a text is
// an int32 length with its terminator and the UTF-8 bytes.
void PutPersistencyInt(std::vector<uint8>& Out, int32 Value)
{
    const auto* Bytes = reinterpret_cast<const uint8*>(&Value);
    Out.insert(Out.end(), Bytes, Bytes + 4);
}

// The two numbers go before the path, although the initialisers of a record name the path first.
// An empty list is its count alone, four zero bytes.
void PutPersistencyList(std::vector<uint8>& Out, const std::vector<FOstraAudioPersistentRecord>& Records)
{
    PutPersistencyInt(Out, int32(Records.size()));
    for (const FOstraAudioPersistentRecord& Record : Records)
    {
        PutPersistencyInt(Out, int32(Record.First));
        PutPersistencyInt(Out, int32(Record.Second));
        // The length counts the terminator: a path of 5 bytes gives length 6 and six bytes after
        // it. An empty path is a length of 0 with nothing behind it.
        PutPersistencyInt(Out, Record.Path.empty() ? 0 : int32(Record.Path.size() + 1));
        Out.insert(Out.end(), Record.Path.begin(), Record.Path.end());
        if (!Record.Path.empty())
        {
            Out.push_back(0);
        }
    }
}

std::vector<uint8> PersistencyBytes(const std::vector<FOstraAudioPersistentRecord>& States, const std::vector<FOstraAudioPersistentRecord>& Events)
{
    std::vector<uint8> Out;
    PutPersistencyList(Out, States);
    PutPersistencyList(Out, Events);
    return Out;
}

FOstraAudioPersistencySaveRecord SamplePersistencyRecord()
{
    FOstraAudioPersistencySaveRecord Record;
    // An id above the int32 range is stored bit for bit.
    Record.States = {{"/Game/Audio/States/Weather_Storm.Weather_Storm", 0x9000'0001u, 7}, {"/Game/Audio/States/Weather_Calm.Weather_Calm", 0x9000'0001u, 8}};
    // The second number of an event is its owner: 1001 for the bell, 0 for none. The load test
    // needs one of each.
    Record.Events = {{"/Game/Audio/Events/Play_Bell.Play_Bell", 42, 1001}, {"/Game/Audio/Events/Play_Wind.Play_Wind", 43, 0}};
    return Record;
}

class AudioPersistencyRecordVersions : public ::testing::TestWithParam<uint16>
{
};

class AudioPersistencyTest : public FEngineTest
{
protected:
    // The double must be in place before the base set-up runs, and TearDown takes it out after the
    // base has finished, so whatever registers with the save system finds it throughout.
    void SetUp() override
    {
        FAkAudioDevice::Get()->ResetForTests();
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UOstraAudioPersistencySubsystem* Persistency() const { return UOstraAudioPersistencySubsystem::Get(World()); }
    UTestSaveSystem* SaveSystem() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UAkStateValue* State(const char* Name, const char* Group, const char* Value) const
    {
        auto* Made = NewObject<UAkStateValue>(World(), nullptr, FName(Name));
        Made->GroupName = FName(Group);
        Made->ValueName = FName(Value);
        return Made;
    }
};
} // namespace

// Write gives the same bytes for whichever version. The version gate is in Read, which reports
// success for an older save, leaves the record empty and takes no byte.
TEST_P(AudioPersistencyRecordVersions, RoundTripsAndMatchesTheHandWrittenLayout)
{
    const auto Version = ESaveVersion(GetParam());
    const bool bHasRecord = Version >= ESaveVersion::AudioPersistencySaves;
    const FOstraAudioPersistencySaveRecord Record = SamplePersistencyRecord();
    const std::vector<uint8> Layout = PersistencyBytes(Record.States, Record.Events);

    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(Record.Write(Writer));
    EXPECT_EQ(Writer.Bytes, Layout);

    FMemorySaveArchive Reader(Version, Layout);
    FOstraAudioPersistencySaveRecord Read;
    ASSERT_TRUE(Read.Read(Reader));
    EXPECT_EQ(Read, bHasRecord ? Record : FOstraAudioPersistencySaveRecord());
    EXPECT_EQ(Reader.ReadAt, bHasRecord ? Layout.size() : 0u);
}

// Range leaves out its end, so the added 1 brings Current itself into the run.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, AudioPersistencyRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::Initial), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(AudioPersistencyRecord, ADamagedCountFailsTheRecordAndLeavesItEmpty)
{
    const FOstraAudioPersistencySaveRecord Sample = SamplePersistencyRecord();
    std::vector<uint8> NegativeStates;
    PutPersistencyInt(NegativeStates, -1);
    std::vector<uint8> TooManyEvents;
    PutPersistencyList(TooManyEvents, Sample.States);
    // Claims 1,048,576 events with no byte behind the count. The states before it are whole, yet
    // the record must still come out empty.
    PutPersistencyInt(TooManyEvents, 1 << 20);
    std::vector<uint8> CutShort = PersistencyBytes(Sample.States, Sample.Events);
    // The last five bytes are the terminator and the final four characters of the last event's
    // path, so its length promises more than is left.
    CutShort.resize(CutShort.size() - 5);
    for (const auto& [What, Bytes] : std::vector<std::pair<const char*, std::vector<uint8>>>{{"negative state count", NegativeStates},
                                                                                             {"event count beyond the bytes", TooManyEvents},
                                                                                             {"cut short", CutShort}})
    {
        FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
        FOstraAudioPersistencySaveRecord Read;
        EXPECT_FALSE(Read.Read(Reader)) << What;
        EXPECT_EQ(Read, FOstraAudioPersistencySaveRecord()) << What;
    }
}

// Storm, Calm, Storm leaves the list as Calm, Storm, because recording a state again moves it and
// adds no second entry. The last state of a group decides its value after a load, so a list kept
// in the order of first recording would end on Calm.
TEST_F(AudioPersistencyTest, TheStateRecordedLastWinsAfterALoadAndTheSaveKeepsThatOrder)
{
    UOstraAudioPersistencySubsystem* P = Persistency();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(SaveSystem()->Registrations(P), 1);
    UAkStateValue* Storm = State("Weather_Storm", "Weather", "Storm");
    UAkStateValue* Calm = State("Weather_Calm", "Weather", "Calm");
    P->AddPersistentState(Storm);
    P->AddPersistentState(Calm);
    P->AddPersistentState(Storm);
    P->AddPersistentState(nullptr);
    ASSERT_EQ(P->GetPersistentStates().size(), 2u) << "one record per state, both of the group kept";
    EXPECT_EQ(P->GetPersistentStates()[1].Path, Storm->GetPathName()) << "recording again moves the state to the end";

    FMemorySaveArchive Writer(ESaveVersion::Current);
    P->Save(Writer);
    // Walks a copy, since each removal changes the subsystem's own list.
    for (const FOstraAudioPersistentRecord Record : std::vector(P->GetPersistentStates()))
    {
        P->RemovePersistentState(Record.First, Record.Second);
    }
    // A third value, so that Storm can only come back through the load.
    FAkAudioDevice::Get()->SetState(FName("Weather"), FName("Clear"));

    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    ASSERT_TRUE(P->Load(Reader));
    P->OnSaveLoaded();
    EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("Weather")), FName("Storm"));
}

TEST_F(AudioPersistencyTest, ALoadAddsEventsThatWaitForTheirOwnerAndADamagedRecordAddsNothing)
{
    UOstraAudioPersistencySubsystem* P = Persistency();
    const FOstraAudioPersistencySaveRecord Sample = SamplePersistencyRecord();
    FMemorySaveArchive Reader(ESaveVersion::Current, PersistencyBytes(Sample.States, Sample.Events));
    ASSERT_TRUE(P->Load(Reader));
    EXPECT_EQ(P->GetPersistentEvents(), Sample.Events);
    EXPECT_EQ(P->GetNumPendingOwners(), 1) << "an event without an owner waits for none";
    // Taking an owner's events empties its waiting list, so a second take gets nothing;
    // GetPersistentEvents still holds them afterwards.
    EXPECT_EQ(P->TakePendingEvents(1001), (std::vector<FOstraAudioPersistentRecord>{Sample.Events[0]}));
    EXPECT_TRUE(P->TakePendingEvents(1001).empty());

    std::vector<uint8> Damaged;
    PutPersistencyInt(Damaged, -5);
    FMemorySaveArchive DamagedReader(ESaveVersion::Current, Damaged);
    EXPECT_TRUE(P->Load(DamagedReader)) << "the rest of the save loads";
    EXPECT_EQ(P->GetPersistentStates(), Sample.States);
    EXPECT_EQ(P->GetPersistentEvents(), Sample.Events);

    // The archive does hold states, so a read position of 0 shows that the version decided, not a
    // lack of bytes.
    FMemorySaveArchive Older(ESaveVersion(uint16(ESaveVersion::AudioPersistencySaves) - 1), PersistencyBytes(Sample.States, {}));
    EXPECT_TRUE(P->Load(Older));
    EXPECT_EQ(Older.ReadAt, 0u) << "a save before the record's version holds none";
}

TEST_F(AudioPersistencyTest, RedirectsAreFollowedWithoutRegardToCaseAndACycleEnds)
{
    UOstraAudioPersistencySubsystem* P = Persistency();
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FOstraAudioAssetRedirectorRow::StaticStruct());
    const auto AddRow = [Table](const char* Row, const char* From, const char* To) {
        FOstraAudioAssetRedirectorRow Redirect;
        Redirect.From = FName(From);
        Redirect.To = FName(To);
        Table->AddRow(FName(Row), Redirect);
    };
    // A and B form a chain whose second link is spelled in lower case, so Bell goes from Old
    // through Mid to New. C and D point at each other: X goes to Y, and the way back to X is not
    // taken, so the answer is Y.
    AddRow("A", "/Game/Old/Bell.Bell", "/Game/Mid/Bell.Bell");
    AddRow("B", "/game/mid/bell.bell", "/Game/New/Bell.Bell");
    AddRow("C", "/Game/Loop/X.X", "/Game/Loop/Y.Y");
    AddRow("D", "/Game/Loop/Y.Y", "/Game/Loop/X.X");
    P->SetRedirectTable(Table);

    struct FCase
    {
        FString Path;
        bool bReplaced;
        FString Resolved;
    };
    for (const FCase& Case : std::vector<FCase>{{"/GAME/OLD/BELL.BELL", true, "/Game/New/Bell.Bell"},
                                                {"/Game/Loop/X.X", true, "/Game/Loop/Y.Y"},
                                                {"/Game/Other/Horn.Horn", false, "/Game/Other/Horn.Horn"}})
    {
        // The path is rewritten in place, so a copy goes in; without a matching row it stays as it
        // was and the result is false.
        FString Path = Case.Path;
        EXPECT_EQ(P->ResolveRedirects(Path), Case.bReplaced) << Case.Path;
        EXPECT_EQ(Path, Case.Resolved) << Case.Path;
    }
}
