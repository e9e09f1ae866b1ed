// The quest helper: its records' operations, its save section's bytes under every version against a layout written
// by hand, the old records keyed through the quest system's waiting nodes, and the sections it refuses.
#include "QuestHelperImpl.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Answers the waiting nodes it is given, with their full paths.
class UWaitingNodesQuestSystem : public UTestQuestSystem
{
    QS_CLASS(UWaitingNodesQuestSystem, UTestQuestSystem)
public:
    // Visits the pairs in the order the test stored them and passes 0 as the third argument
    // throughout. The list may hold one id under several paths, which is how a test makes a node
    // wait in more than one quest instance.
    void ForEachWaitingNode(const std::function<void(const FQuestFullPath&, int64, int32)>& Callback) const override
    {
        for (const auto& [Path, NodeId] : Waiting)
        {
            Callback(Path, NodeId, 0);
        }
    }
    std::vector<std::pair<FQuestFullPath, int64>> Waiting;
};

// The eight bytes all differ and the top bit is set, so a swapped byte order, a lost half or a
// signed conversion would show in the comparison.
constexpr uint64 HashA = 0xFEDCBA9876543210ull;
// Needs more than 32 bits, so an id cut to 32 bits on the way would come back as 0x3456789A and
// fail the comparison.
constexpr int64 BigId = 0x123456789ALL;

// Every field a distinct value.
FQuestHelperSaveRecord SampleRecord()
{
    // Fills only the keyed arrays. The Old arrays stay empty, as they belong to sections written
    // before records were keyed by path.
    FQuestHelperSaveRecord Record;
    // The two records cover both flag values, a count with its top bit set and a negative id, so
    // sign handling and the flag byte are tested together.
    Record.AndNodes = {{{HashA, 7}, 0x80000005u, true}, {{3, -2}, 1, false}};
    Record.OrNodes = {{{HashA, BigId}, -4}};
    Record.ClosedGates = {{5, 6}, {7, 8}};
    Record.InspectionCancellable = {{9, 10}};
    Record.LogicalConditions = {{{11, 12, -13}, true}};
    Record.CinematicDialogues = {{{14, 15}, FGuid(1, 2, 3, 4), FGuid(5, 6, 7, 0xFFFFFFFFu)}};
    return Record;
}

// Little-endian bytes by hand.
struct FBytes
{
    std::vector<uint8> Data;
    // Appends the low Size bytes of Value, lowest first: Le(0x0102, 2) gives 02 01. Size must not
    // exceed 8, since shifting a 64-bit value by 64 bits or more is undefined. Returning the
    // object lets a record be written as one chain of calls.
    FBytes& Le(uint64 Value, int32 Size)
    {
        for (int32 I = 0; I < Size; ++I)
        {
            Data.push_back(uint8(Value >> (8 * I)));
        }
        return *this;
    }
    // A key takes 16 bytes, the path hash first and then the node id. A negative id goes through
    // uint64, so -2 becomes FE followed by seven FF bytes.
    FBytes& Key(uint64 Hash, int64 Id) { return Le(Hash, 8).Le(uint64(Id), 8); }
    FBytes& Guid(const FGuid& G) { return Le(G.A, 4).Le(G.B, 4).Le(G.C, 4).Le(G.D, 4); }
    // Stands for the padding that rounds a record up to its stored size. It goes through Le, so
    // one call may ask for at most 8 bytes.
    FBytes& Zeros(int32 Count) { return Le(0, Count); }
};

// The section of the sample record under the version's layout (the layout before keyed records keys by id only).
std::vector<uint8> SampleLayout(ESaveVersion Version)
{
    // The layout is chosen by comparing versions with the named gates, so the tests don't need to
    // know which number a gate has.
    const auto From = [&](ESaveVersion Needed) { return SaveTestUtil::AtLeast(Version, Needed); };
    FBytes B;
    // Before the first gate the helper stored nothing, not even counts, so the section is there
    // but empty.
    if (!From(ESaveVersion::SavingQuestHelper))
    {
        return B.Data;
    }
    if (!From(ESaveVersion::SavingQuestHelper_V2))
    {
        // A two-byte count, then 16 bytes for each record: id 8, count 4, flag 1 and 3 of padding.
        // The sample's path hashes are left out because this layout has no room for them.
        B.Le(2, 2).Le(7, 8).Le(0x80000005u, 4).Le(1, 1).Zeros(3).Le(uint64(-2), 8).Le(1, 4).Le(0, 1).Zeros(3);
        // Here too a record takes 16 bytes: id 8, count 4 and 4 of padding. The count -4 is cast
        // to uint32 first, which gives FC FF FF FF.
        B.Le(1, 2).Le(uint64(BigId), 8).Le(uint32(-4), 4).Zeros(4);
        if (From(ESaveVersion::SavingQuestHelper_Gate))
        {
            // Gates are bare ids here: of the sample's keys {5, 6} and {7, 8} only 6 and 8 are
            // stored.
            B.Le(2, 2).Le(6, 8).Le(8, 8);
        }
        return B.Data;
    }
    // With the hash in front an AND record grows from 16 to 24 bytes. The flag of the first record
    // therefore lies 2 + 16 + 4 = 22 bytes into the section, an offset the damaged-section test
    // relies on.
    B.Le(2, 2).Key(HashA, 7).Le(0x80000005u, 4).Le(1, 1).Zeros(3).Key(3, -2).Le(1, 4).Le(0, 1).Zeros(3);
    B.Le(1, 2).Key(HashA, BigId).Le(uint32(-4), 4).Zeros(4);
    B.Le(2, 2).Key(5, 6).Key(7, 8);
    // An array newer than the version is left out altogether, without a zero count in its place,
    // so a reader that expected one would run past the end of the section.
    if (From(ESaveVersion::SavingQuestHelper_Inspection))
    {
        B.Le(1, 2).Key(9, 10);
    }
    if (From(ESaveVersion::SavingLogicalConditionState))
    {
        // 32 bytes after the count: key 16, child index 4, padding 4, value 1, padding 7. The gap
        // before the value byte and the one after it are both part of the layout.
        B.Le(1, 2).Key(11, 12).Le(uint32(-13), 4).Zeros(4).Le(1, 1).Zeros(7);
    }
    if (From(ESaveVersion::SavingGameplayDialogueNodeState))
    {
        // 48 bytes after the count: the key and two guids of 16 bytes. In the current layout this
        // array comes last, so the test that damages a logical record counts back over these 50
        // bytes.
        B.Le(1, 2).Key(14, 15).Guid(FGuid(1, 2, 3, 4)).Guid(FGuid(5, 6, 7, 0xFFFFFFFFu));
    }
    return B.Data;
}

// Fill runs while the section object is alive, so what it writes lands inside the helper's
// section. Both the real writer and the hand-made bytes go through here, which makes the two saves
// comparable byte for byte.
std::vector<uint8> WriteHelperSection(ESaveVersion Version, const std::function<void(FSaveWriterImpl&)>& Fill)
{
    return SaveTestUtil::WriteRootSave(
        [&](FSaveWriterImpl& Writer) {
            SaveSection Section(Writer, FName("QuestHelperImpl"));
            Fill(Writer);
        },
        Version);
}

// Bytes is taken by value because SerializeBytes wants a pointer to mutable data; the caller's
// array stays untouched.
std::vector<uint8> SectionOfBytes(ESaveVersion Version, std::vector<uint8> Bytes)
{
    return WriteHelperSection(Version, [&](FSaveWriterImpl& W) { W.SerializeBytes(Bytes.data(), int64(Bytes.size())); });
}

// Returns false both when the section can't be opened and when the record refuses its contents.
// OutError tells the two apart.
bool ReadHelperSection(const std::vector<uint8>& Save, FQuestHelperSaveRecord& Record, FString* OutError = nullptr)
{
    bool bRead = false;
    SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) {
        SaveSection Section(Reader, FName("QuestHelperImpl"));
        // The section is tested first, so the record's Read isn't called when no section was
        // opened.
        bRead = Section && Record.Read(Reader);
        // The text is copied inside the callback, because the reader is only reachable there.
        if (OutError)
            *OutError = Reader.GetErrorText();
    });
    return bRead;
}

FQuestFullPath PathOf(std::initializer_list<int64> Elements)
{
    FQuestFullPath Path;
    for (int64 Element : Elements)
    {
        Path.Add(Element);
    }
    return Path;
}

// Gives each save version its own test run, with the version as the parameter.
class QuestHelperVersions : public testing::TestWithParam<ESaveVersion>
{
};
} // namespace

QS_IMPLEMENT_CLASS(UWaitingNodesQuestSystem, "VantrelQuestTests", [](auto& C) { C.TestDouble(); })

TEST(QuestHelperSaveTest, WritesEveryArrayFieldByFieldAndAnEmptyHelperAsTwelveZeroBytes)
{
    auto* Helper = NewObject<UQuestHelperImpl>();
    // A new helper has six empty arrays, and each still writes its two-byte count: 6 * 2 = 12 zero
    // bytes.
    EXPECT_EQ(SaveTestUtil::WriteRecord(*Helper), SectionOfBytes(ESaveVersion::Current, std::vector<uint8>(12, 0)));

    const FQuestHelperSaveRecord Record = SampleRecord();
    // Write is checked for its return value here and for its bytes on the next line, since a
    // writer could report success and still lay out a field wrongly.
    const std::vector<uint8> Written = WriteHelperSection(ESaveVersion::Current, [&](FSaveWriterImpl& W) { EXPECT_TRUE(Record.Write(W)); });
    EXPECT_EQ(Written, SectionOfBytes(ESaveVersion::Current, SampleLayout(ESaveVersion::Current)));
    Helper->MarkAsGarbage();
}

TEST_P(QuestHelperVersions, ReadsTheArraysItsVersionHolds)
{
    const ESaveVersion Version = GetParam();
    const auto From = [&](ESaveVersion Needed) { return SaveTestUtil::AtLeast(Version, Needed); };
    FQuestHelperSaveRecord Read;
    FString Error;
    // The error text is streamed into the failure message, so a refused version names the array
    // that stopped it.
    ASSERT_TRUE(ReadHelperSection(SectionOfBytes(Version, SampleLayout(Version)), Read, &Error)) << Error;

    // Starts from the full sample and takes away what the version could not have stored. What
    // remains is what a correct read must yield, with no stray records in the other arrays.
    FQuestHelperSaveRecord Expected = SampleRecord();
    if (!From(ESaveVersion::SavingQuestHelper_V2))
    {
        // Sections from before keyed records fill only the Old arrays. The keyed ones must stay
        // empty until KeyOldRecords has found the paths.
        Expected = FQuestHelperSaveRecord();
        if (From(ESaveVersion::SavingQuestHelper))
        {
            // The ids, counts and flags survive, while the sample's hashes HashA and 3 are gone
            // because the old layout never held them.
            Expected.OldAndNodes = {{7, 0x80000005u, true}, {-2, 1, false}};
            Expected.OldOrNodes = {{BigId, -4}};
        }
        if (From(ESaveVersion::SavingQuestHelper_Gate))
        {
            Expected.OldClosedGates = {6, 8};
        }
    }
    else
    {
        // These three arrays came at separate gates, so they are cleared one by one; a version
        // between two gates keeps the earlier array and loses the later one.
        if (!From(ESaveVersion::SavingQuestHelper_Inspection))
            Expected.InspectionCancellable.clear();
        if (!From(ESaveVersion::SavingLogicalConditionState))
            Expected.LogicalConditions.clear();
        if (!From(ESaveVersion::SavingGameplayDialogueNodeState))
            Expected.CinematicDialogues.clear();
    }
    EXPECT_EQ(Read, Expected);

    // The helper itself loads the same section, and writes it back in the current layout.
    if (From(ESaveVersion::SavingQuestHelper_V2))
    {
        auto* Helper = NewObject<UQuestHelperImpl>();
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Helper, SectionOfBytes(Version, SampleLayout(Version))));
        EXPECT_EQ(Helper->GetRecords(), Expected);
        Helper->MarkAsGarbage();
    }
}

// Neighbouring values such as 49 and 50, or 69 and 70, read a section on both sides of any change
// of layout that falls between them. A new gate needs its own pair here and a matching branch in
// SampleLayout.
INSTANTIATE_TEST_SUITE_P(EverySaveGate, QuestHelperVersions,
                         testing::Values(ESaveVersion(8), ESaveVersion(9), ESaveVersion(12), ESaveVersion(13), ESaveVersion(14), ESaveVersion(15),
                                         ESaveVersion(49), ESaveVersion(50), ESaveVersion(69), ESaveVersion(70), ESaveVersion::Current, ESaveVersion(7)));

TEST(QuestHelperSaveTest, OldRecordsGoToTheNodesWaitingWithTheirIdsUnderTheirPaths)
{
    FQuestHelperSaveRecord Read;
    // Version 12 still stores records by id only and already has the gate array, so all three Old
    // arrays have contents to convert.
    ASSERT_TRUE(ReadHelperSection(SectionOfBytes(ESaveVersion(12), SampleLayout(ESaveVersion(12))), Read));
    auto* Quests = NewObject<UWaitingNodesQuestSystem>();
    // Node 7 waits in two instances; -2 and 6 wait nowhere; BigId and 8 wait once.
    const FQuestFullPath Outer = PathOf({0});
    const FQuestFullPath Inner = PathOf({0, 40});
    // The order of this list decides the order of the keyed records expected below. Id 99 waits
    // without an old record and must not produce one.
    Quests->Waiting = {{Outer, 7}, {Inner, 7}, {Inner, BigId}, {Outer, 8}, {Outer, 99}};
    Read.KeyOldRecords(Quests);

    // The expected keys hash the same elements and count that a full path carries, so a record
    // keyed by the wrong instance would not match.
    const uint64 OuterHash = HashQuestPath(Outer.Elements, Outer.Count);
    const uint64 InnerHash = HashQuestPath(Inner.Elements, Inner.Count);
    // One old record becomes two: the record of id 7 is copied, count and flag included, for both
    // paths where the node waits. The record of id -2 is dropped as no node waits for it.
    EXPECT_THAT(Read.AndNodes, ElementsAre(FAndNodeSaveData{{OuterHash, 7}, 0x80000005u, true}, FAndNodeSaveData{{InnerHash, 7}, 0x80000005u, true}));
    EXPECT_THAT(Read.OrNodes, ElementsAre(FOrNodeSaveData{{InnerHash, BigId}, -4}));
    // Of the old gates 6 and 8 only 8 has a waiting node, so a single key remains.
    EXPECT_THAT(Read.ClosedGates, ElementsAre(FQuestNodeKey{OuterHash, 8}));
    // The old arrays are emptied after the conversion, the unmatched records included, so they
    // can't be keyed a second time.
    EXPECT_TRUE(Read.OldAndNodes.empty() && Read.OldOrNodes.empty() && Read.OldClosedGates.empty());

    FQuestHelperSaveRecord Alone;
    ASSERT_TRUE(ReadHelperSection(SectionOfBytes(ESaveVersion(12), SampleLayout(ESaveVersion(12))), Alone));
    // Null is a valid argument here: it gives no nodes to match, yet the old arrays must still be
    // emptied.
    Alone.KeyOldRecords(nullptr);
    EXPECT_EQ(Alone, FQuestHelperSaveRecord()) << "without a quest system the old records belong to nothing";
    Quests->MarkAsGarbage();
}

TEST(QuestHelperSaveTest, ADamagedSectionFailsAndLeavesTheHelpersRecords)
{
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
        // Part of the expected error text. It names the array, so a refusal for a different reason
        // doesn't pass as the right one.
        const char* Error;
    };
    std::vector<uint8> BadFlag = SampleLayout(ESaveVersion::Current);
    // Skips the two-byte count, the 16-byte key and the 4-byte count of the first AND record,
    // which leads to its flag at index 22. A flag may only be 0 or 1.
    BadFlag[2 + 20] = 2;
    std::vector<uint8> BadValue = SampleLayout(ESaveVersion::Current);
    // Counts from the end: 48 bytes of dialogue record, its two-byte count, then the value byte
    // with its 7 bytes of padding. The index holds only while the dialogue array is last and has
    // one record.
    BadValue[BadValue.size() - 48 - 2 - 8] = 7; // the logical record's value byte, before the dialogue array
    const FCase Cases[] = {
        {"a count beyond the bytes left in the save", FBytes().Le(65535, 2).Key(1, 2).Data, "AND records: count 65535"},
        {"a fired byte of 2", BadFlag, "AND records: a flag byte"},
        {"a logical value of 7", BadValue, "logical conditions: a flag byte"},
    };
    for (const FCase& Case : Cases)
    {
        auto* Helper = NewObject<UQuestHelperImpl>();
        // Gives the helper a record that occurs in none of the damaged sections, so its survival
        // shows that the failed load did not replace anything.
        Helper->AddClosedGateNodeId({1, 1});
        FQuestHelperSaveRecord Record;
        FString Error;
        // The plain record is read first because it gives access to the error text; the helper
        // then gets the same bytes through its own load.
        EXPECT_FALSE(ReadHelperSection(SectionOfBytes(ESaveVersion::Current, Case.Bytes), Record, &Error)) << Case.Name;
        EXPECT_THAT(Error, testing::HasSubstr(Case.Error)) << Case.Name;
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*Helper, SectionOfBytes(ESaveVersion::Current, Case.Bytes))) << Case.Name;
        EXPECT_TRUE(Helper->DoesClosedGateNodeIdExist({1, 1})) << Case.Name;
        Helper->MarkAsGarbage();
    }
}

TEST(QuestHelperSaveTest, ACountIsMeasuredAgainstTheSectionNotTheBytesOfTheSectionsAfterIt)
{
    // Two AND records announced, one there; a later section's bytes would hold the second.
    const std::vector<uint8> Short = FBytes().Le(2, 2).Key(1, 2).Le(0, 8).Data;
    const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& W) {
        {
            // The inner braces end this section before the next one starts, so the two lie side by
            // side and the filler isn't part of the helper's section.
            SaveSection Section(W, FName("QuestHelperImpl"));
            W.SerializeBytes(const_cast<uint8*>(Short.data()), int64(Short.size()));
        }
        SaveSection After(W, FName("After"));
        // The missing second record would need 24 bytes. With 256 zeros following, a check against
        // the whole save would pass and take filler for a record.
        std::vector<uint8> Filler(256, 0);
        W.SerializeBytes(Filler.data(), int64(Filler.size()));
    });
    FQuestHelperSaveRecord Record;
    FString Error;
    EXPECT_FALSE(ReadHelperSection(Save, Record, &Error));
    // The section holds 2 + 16 + 8 = 26 bytes, the count and one whole AND record, so a count of 2
    // must be refused by name.
    EXPECT_THAT(Error, testing::HasSubstr("AND records: count 2 is more than the section holds"));
}

TEST(QuestHelperSaveTest, AnArrayOfMoreThan65535RecordsRefusesTheSaveNamingIt)
{
    FQuestHelperSaveRecord Record;
    // One more than a two-byte count can express. Cut to 16 bits, 65536 would be stored as 0 and
    // the gates would be lost without a word.
    Record.ClosedGates.resize(65536);
    // Starts as true, so the expectation below can only be met by Write returning false.
    bool bWritten = true;
    FString Error;
    SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& W) {
        bWritten = Record.Write(W);
        Error = W.GetErrorText();
    });
    EXPECT_FALSE(bWritten);
    EXPECT_THAT(Error, testing::HasSubstr("closed gates: 65536 records"));
}

TEST(QuestHelperTest, KeyedRecordsAreMadeOnReadSetOnlyWhenThereAndRemovedByTheLast)
{
    auto* Helper = NewObject<UQuestHelperImpl>();
    // A and B share the path hash, A and C share the id. A lookup that compared only one half of
    // the key would mix them up.
    const FQuestNodeKey A{1, 2};
    const FQuestNodeKey B{1, 3};
    const FQuestNodeKey C{2, 2};
    // There is no record for A yet, so this value is dropped. A node has to read its record once
    // before it can store anything.
    Helper->SetAndNodeSaveData({A, 5, true});
    EXPECT_TRUE(Helper->GetRecords().AndNodes.empty()) << "set does not create";
    // Reading an unknown key adds a record with count 0 and the flag down, and this is what makes
    // the later set for A succeed.
    EXPECT_EQ(Helper->GetAndNodeSaveData(A), (FAndNodeSaveData{A, 0, false}));
    Helper->GetAndNodeSaveData(B);
    Helper->GetAndNodeSaveData(C);
    Helper->SetAndNodeSaveData({A, 5, true});
    EXPECT_EQ(Helper->GetAndNodeSaveData(A), (FAndNodeSaveData{A, 5, true}));
    // The order is A, B, C before this call. Removing A moves the last record into its place,
    // which leaves C, B, so nothing may rely on the records keeping their order.
    Helper->RemoveAndNodeSaveData(A);
    EXPECT_THAT(Helper->GetRecords().AndNodes, ElementsAre(FAndNodeSaveData{C, 0, false}, FAndNodeSaveData{B, 0, false}));

    // The same rule holds for OR records: the 3 is lost, and the read on the next line creates the
    // record with count 0.
    Helper->SetOrNodeSaveData({A, 3});
    EXPECT_EQ(Helper->GetOrNodeSaveData(A).Count, 0);
    const FQuestNodeRuntimeId Child{1, 2, 4};
    EXPECT_FALSE(Helper->GetLogicalConditionSaveData(Child).bValue);
    Helper->SetLogicalConditionSaveData({Child, true});
    EXPECT_TRUE(Helper->GetLogicalConditionSaveData(Child).bValue);
    // This read adds a second logical record, because the key includes the child index. It is the
    // one left after Child is removed.
    EXPECT_FALSE(Helper->GetLogicalConditionSaveData({1, 2, 5}).bValue) << "another condition of the node";
    Helper->RemoveLogicalConditionSaveData(Child);
    EXPECT_EQ(Helper->GetRecords().LogicalConditions.size(), 1u);

    // A dialogue read gives an empty optional for an unknown key, where the AND, OR and logical
    // reads create a record.
    EXPECT_EQ(Helper->GetCinematicDialogueNodeSaveData(A), std::nullopt);
    EXPECT_TRUE(Helper->GetRecords().CinematicDialogues.empty()) << "a dialogue read creates nothing";
    Helper->SetCinematicDialogueNodeSaveData({A, FGuid(1, 1, 1, 1), FGuid()});
    // For dialogues a set does create the record, and a second set for the same key replaces it,
    // so only the later guid is found.
    Helper->SetCinematicDialogueNodeSaveData({A, FGuid(2, 2, 2, 2), FGuid()});
    EXPECT_EQ(Helper->GetCinematicDialogueNodeSaveData(A)->NodeGuid, FGuid(2, 2, 2, 2));
    Helper->RemoveCinematicDialogueNodeSaveData(A);
    EXPECT_EQ(Helper->GetCinematicDialogueNodeSaveData(A), std::nullopt);

    Helper->AddClosedGateNodeId(A);
    // Adding a key twice keeps one entry, for gates as for inspections. The counts of 1 in the
    // description below depend on it, and so does a single removal being enough.
    Helper->AddClosedGateNodeId(A);
    Helper->SetInspectionCancellable(B);
    Helper->SetInspectionCancellable(B);
    // AND counts C and B, OR the record that reading A created, and logical the one for child 5.
    // The dialogue was removed again, hence 0.
    EXPECT_EQ(Helper->DescribeRecords(), "Quest helper: AND 2, OR 1, closed gates 1, inspection 1, logical 1, dialogue 0");
    Helper->RemoveClosedGateNodeId(A);
    EXPECT_FALSE(Helper->DoesClosedGateNodeIdExist(A));
    EXPECT_TRUE(Helper->IsInspectionCancellable(B));
    EXPECT_FALSE(Helper->IsInspectionCancellable(C));

    Helper->OnEndPlay();
    EXPECT_EQ(Helper->GetRecords(), FQuestHelperSaveRecord()) << "the end of play forgets every record";
    Helper->MarkAsGarbage();
}

TEST(QuestHelperTest, PingsReachEveryListenerInOrderUntilTheirKeyUnregisters)
{
    auto* Helper = NewObject<UQuestHelperImpl>();
    std::vector<FString> Heard;
    const auto Listener = [&](const char* Who) {
        // Who is captured by value, since it is a parameter that ends with this call, while Heard
        // is shared by reference and must outlive the listeners.
        return UQuestHelperInterface::FBlueprintPingListener::CreateLambda([&Heard, Who](FName Ping) { Heard.push_back(FString(Who) + ":" + Ping.ToString()); });
    };
    // The two ids differ only in their last field, so unregistering A must compare the whole id to
    // leave B's listener in place.
    const FQuestNodeRuntimeId A{1, 2, -1};
    const FQuestNodeRuntimeId B{1, 2, 0};
    Helper->RegisterBlueprintPingListener(A, Listener("a1"));
    Helper->RegisterBlueprintPingListener(B, Listener("b"));
    Helper->RegisterBlueprintPingListener(A, Listener("a2"));
    Helper->OnBlueprintPingFired(FName("Bell"));
    // One call removes both listeners under A, the one registered before B and the one after it.
    Helper->UnregisterBlueprintPingListener(A);
    Helper->OnBlueprintPingFired(FName("Horn"));
    // Bell reaches the listeners in the order of registration rather than grouped by key, so b is
    // heard between a1 and a2.
    EXPECT_THAT(Heard, ElementsAre("a1:Bell", "b:Bell", "a2:Bell", "b:Horn"));
    Helper->MarkAsGarbage();
}
