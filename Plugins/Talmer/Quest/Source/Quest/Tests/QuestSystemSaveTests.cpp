// The quest system's save section: its bytes under every save version against a layout written by hand, the damaged
// sections it refuses, and a save and load of running sketches through the real system.
#include "QuestSavegameManager.h"
#include "QuestTestSketches.h"
#include "Journal.h"
#include "Nodes/QuestNodeAutoStart.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeStart.h"
#include "SaveSystemTypes.h"
#include "_New/QuestSystemSaveRecord.h"
#include "Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace QuestTest;

// Checks the quest save section at two levels. The record tests fill an FQuestSystemSaveRecord or
// raw bytes, pass them through WriteSection and ReadSection, and need no quest system. The fixture
// tests run sketches, turn the system into bytes with WriteRecord, and load those back, mostly
// through Reload, which ends play and begins it again as a load before reading. Resumed nodes then
// run only once enough ticks have passed. A waiting slot in a wake-up is an index into the
// record's list of waiting nodes, so these lists must stay in step.
FQuestFullPath MakePath(std::initializer_list<int64> Elements)
{
    FQuestFullPath Path;
    for (int64 Element : Elements)
    {
        Path.Add(Element);
    }
    return Path;
}

// Every field a distinct value; the third name is not ASCII.
FQuestSystemSaveRecord SampleRecord()
{
    FQuestSystemSaveRecord Record;
    // The escapes are the two UTF-8 bytes of one letter. They end cleanly because '.' and '_' are
    // not hex digits; a following letter from A to F would be swallowed into the escape.
    Record.SketchNames = {"/Game/Q/QS_A.QS_A_C", "", "/Game/Q/QS_\xC3\x9C.QS_\xC3\x9C_C"};
    // The second element needs more than 32 bits, so a path cut down to int32 anywhere would fail
    // the comparison.
    Record.FullPaths = {MakePath({0}), MakePath({2, 0x123456789ABll})};
    // The empty middle entry must survive as a slot of its own: the wake-ups below name slot 2,
    // which would point past the list if empty entries were dropped.
    Record.WaitingNodes = {{{0xFEDCBA9876543210ull, 7}, 0}, {}, {{42, -9}, 3}};
    Record.WaitingNodeInputs = {{{0xFEDCBA9876543210ull, 7}, 1}};
    Record.WakeUpsAtInput = {{2, -1}};
    // The flags differ on purpose. Versions that do not store the flag read it back as 2, which is
    // visible only on the entry that was 1.
    Record.WakeUpsAtOutput = {{0, 4, 1}, {2, 5, 2}};
    Record.bLastSaveIgnoredLock = true;
    Record.bLastSaveWasDebug = true;
    return Record;
}

std::vector<uint8> WriteSection(ESaveVersion Version, const std::function<void(FSaveWriterImpl&)>& Fill)
{
    return SaveTestUtil::WriteRootSave(
        [&](FSaveWriterImpl& Writer) {
            // The section is open for the lifetime of this object, so Fill has to write before the
            // lambda returns. ReadSection must open it by the same name.
            SaveSection Section(Writer, FName("QuestSystemImpl"));
            Fill(Writer);
        },
        Version);
}

// Reads the section into Record; false when it refused.
bool ReadSection(const std::vector<uint8>& Bytes, FQuestSystemSaveRecord& Record, FString* OutError = nullptr)
{
    bool bRead = false;
    SaveTestUtil::ReadRootSave(Bytes, [&](FSaveReaderImpl& Reader) {
        SaveSection Section(Reader, FName("QuestSystemImpl"));
        // If the section cannot be opened, the && skips the read and the result stays false with
        // Record untouched.
        bRead = Section && Record.Read(Reader);
        // The error text is copied here because the reader exists only during this callback.
        if (OutError)
            *OutError = Reader.GetErrorText();
    });
    return bRead;
}

class QuestSystemRecordVersions : public testing::TestWithParam<ESaveVersion>
{
};
} // namespace

TEST_P(QuestSystemRecordVersions, WritesItsVersionsLayoutAndReadsItBack)
{
    const ESaveVersion Version = GetParam();
    const auto From = [&](ESaveVersion Needed) { return SaveTestUtil::AtLeast(Version, Needed); };
    const FQuestSystemSaveRecord Record = SampleRecord();
    const std::vector<uint8> Written = WriteSection(Version, [&](FSaveWriterImpl& W) { EXPECT_TRUE(Record.Write(W)); });
    const std::vector<uint8> Expected = WriteSection(Version, [&](FSaveWriterImpl& W) {
        // The length is passed because the text holds null characters; without it the string would
        // stop after the first name. Each name ends in a null: 19 + 1, 0 + 1 and 19 + 1 bytes make
        // 41. The non-ASCII letter becomes a single '?', not one per UTF-8 byte.
        const std::string Names("/Game/Q/QS_A.QS_A_C\0\0/Game/Q/QS_?.QS_?_C\0", 41);
        // The stored number is the byte length of the names block, 41, not the number of names, 3.
        int16 NameBytes = int16(Names.size());
        W << NameBytes;
        W.Serialize(const_cast<char*>(Names.data()), int64(Names.size()));
        // Paths are laid end to end, each closed by -1. The count covers the closing marks too, so
        // paths of one and two elements give 5.
        const std::vector<int64> Flat = {0, -1, 2, 0x123456789ABll, -1};
        if (From(ESaveVersion::QuestCombinedPathsArrayUseInt32ForSize))
        {
            int32 Count = int32(Flat.size());
            W << Count;
        }
        else
        {
            int16 Count = int16(Flat.size());
            W << Count;
        }
        for (int64 Element : Flat)
            W << Element;
        const auto Waiting = [&](uint64 Hash, int64 Node, int32 Input) {
            // Four zero bytes bring an entry to 24: hash 8, node 8, input 4, padding 4. The writer
            // must emit zeros here, or equal records would produce different bytes.
            int32 Padding = 0;
            W << Hash << Node << Input << Padding;
        };
        int16 Count = 3;
        W << Count;
        Waiting(0xFEDCBA9876543210ull, 7, 0);
        // An empty slot is written in full, as hash 0, node -1 and input -1, which keeps the
        // indices of later slots.
        Waiting(0, -1, -1);
        Waiting(42, -9, 3);
        Count = 1;
        W << Count;
        Waiting(0xFEDCBA9876543210ull, 7, 1);
        int32 Slot = 2, Pin = -1;
        // Count is still 1 from the list before, and serves here as the number of wake-ups at
        // input.
        W << Count << Slot << Pin;
        Count = 2;
        W << Count;
        for (const auto& [S, P, F] : std::vector<std::tuple<int32, int32, uint8>>{{0, 4, 1}, {2, 5, 2}})
        {
            int32 WakeSlot = S, WakePin = P;
            W << WakeSlot << WakePin;
            // With the flag a row takes 12 bytes, the flag being padded to four; without it, only
            // the 8 bytes of slot and pin.
            if (From(ESaveVersion::SavingQuestSystem_ExecutionInfo))
            {
                uint8 Flag = F, Zero = 0;
                W << Flag << Zero << Zero << Zero;
            }
        }
        if (From(ESaveVersion::SavingSavegameMetadata))
        {
            uint8 One = 1;
            W << One << One;
        }
    });
    ASSERT_FALSE(Written.empty());
    EXPECT_EQ(Written, Expected);

    FQuestSystemSaveRecord Read;
    ASSERT_TRUE(ReadSection(Written, Read));
    FQuestSystemSaveRecord Want = Record;
    // The written '?' cannot be turned back into the letter, so even the newest version returns
    // the changed name.
    Want.SketchNames[2] = "/Game/Q/QS_?.QS_?_C";
    // Only entry 0 needs adjusting, since entry 1 already holds 2, the value a missing flag is
    // read as.
    if (!From(ESaveVersion::SavingQuestSystem_ExecutionInfo))
        Want.WakeUpsAtOutput[0].Flag = 2;
    if (!From(ESaveVersion::SavingSavegameMetadata))
        Want.bLastSaveIgnoredLock = Want.bLastSaveWasDebug = false;
    EXPECT_EQ(Read, Want);
}

// The name generator uses the version's number because GoogleTest accepts only letters, digits and
// underscores in test names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, QuestSystemRecordVersions, testing::ValuesIn(SaveTestUtil::AllVersions()),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return std::to_string(int32(Info.param)); });

TEST(QuestSystemRecordTest, DamagedSectionsAreRefusedNamingTheField)
{
    struct FCase
    {
        const char* What;
        std::function<void(FSaveWriterImpl&)> Fill;
        const char* Error;
    };
    // Writes the values in order, each as wide as its type, so the casts in the cases decide the
    // byte layout. The lambda is mutable because the writer's << takes a non-const reference, and
    // captured copies would otherwise be const.
    const auto Put = [](auto... Values) { return [=](FSaveWriterImpl& W) mutable { ((W << Values), ...); }; };
    // Seventeen elements are one more than a path may have. With the closing -1 the stored count
    // is 18.
    std::vector<int64> LongPath(17, 1);
    LongPath.push_back(-1);
    // Each case writes valid counts up to the field it damages, so the reader gets that far and
    // names that field. For instance, slot 0 is wrong in the fifth case only because the
    // waiting-node count before it is 0.
    const std::vector<FCase> Cases = {
        {"a negative name count", Put(int16(-1)), "sketch names: count -1"},
        {"a negative path count", Put(int16(0), int32(-5)), "full paths: count -5"},
        {"a path of 17 elements",
         [&](FSaveWriterImpl& W) {
             int16 Names = 0;
             int32 Count = int32(LongPath.size());
             W << Names << Count;
             for (int64 Element : LongPath)
                 W << Element;
         },
         "a path has more than 16 elements"},
        {"more waiting nodes than the section holds", Put(int16(0), int32(0), int16(30000)), "waiting nodes: count 30000"},
        {"a wake-up at input of no slot", Put(int16(0), int32(0), int16(0), int16(0), int16(1), int32(0), int32(0)),
         "wake-ups at input: waiting slot 0 names no slot"},
        {"a wake-up at output of a negative slot",
         Put(int16(0), int32(0), int16(1), uint64(5), int64(1), int32(0), int32(0), int16(0), int16(0), int16(1), int32(-1), int32(0), int32(0)),
         "wake-ups at output: waiting slot -1 names no slot"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FQuestSystemSaveRecord Record;
        FString Error;
        // The cases write path counts as int32, which fits the layout of the current version;
        // under an old one with int16 counts the later fields would shift.
        EXPECT_FALSE(ReadSection(WriteSection(ESaveVersion::Current, Case.Fill), Record, &Error));
        EXPECT_THAT(Error, testing::HasSubstr(Case.Error));
    }
}

TEST(QuestSystemRecordTest, SketchNamesThatOutgrowTheirCountFailTheSave)
{
    FQuestSystemSaveRecord Record;
    // Each name takes 100 characters and its null, so 400 names need 40400 bytes, more than the
    // 32767 an int16 count can hold.
    Record.SketchNames.assign(400, FString(100, 'n'));
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    // The writer is built here by hand so that its error state can still be asked for after the
    // sections have closed.
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, FName("Root"));
        SaveSection Section(Writer, FName("QuestSystemImpl"));
        EXPECT_FALSE(Record.Write(Writer));
    }
    const bool bOk = !Writer.IsError();
    const FString Error = Writer.GetErrorText();
    EXPECT_FALSE(bOk);
    EXPECT_THAT(Error, testing::HasSubstr("QuestSystemImpl: the sketch names take 40400 bytes"));
}

// --- through the running system ---

namespace
{
class QuestSystemSaveTest : public QuestSystemTest
{
protected:
    // Waits at node 2 after its start; auto-starts node 4.
    UClass* WaitingSketch()
    {
        FSketchBuilder Sketch;
        Sketch.Add<UQuestNodeStart>(1);
        Sketch.Step(2, "w", {});
        Sketch.Add<UQuestNodeAutoStart>(3);
        Sketch.Step(4, "auto");
        Sketch.Link(1, 0, 2).Link(3, 0, 4);
        return Sketch.Build();
    }
    // Ends itself at once; its auto-start node runs before.
    UClass* EndingSketch()
    {
        FSketchBuilder Sketch;
        Sketch.Add<UQuestNodeStart>(1);
        Sketch.Add<UQuestNodeEnd>(2);
        Sketch.Add<UQuestNodeAutoStart>(3);
        Sketch.Step(4, "ended-auto");
        Sketch.Link(1, 0, 2).Link(3, 0, 4);
        return Sketch.Build();
    }
    // Ends play, begins it again as a load and loads the section.
    bool Reload(UClass* Sketch, const std::vector<uint8>& Bytes)
    {
        // The order matters: the flag has to be set before play begins, and the section can only
        // be read into a system that has begun. The flag stays true afterwards, so a test that
        // wants a normal start again must clear it.
        System->OnEndPlay();
        Saves->bLoadingGame = true;
        System->OnBeginPlay(Sketch);
        return SaveTestUtil::ReadRecord(*System, Bytes);
    }
};
} // namespace

TEST_F(QuestSystemSaveTest, ALoadRemakesTheSketchesAndResumesTheirWaitingNodes)
{
    UClass* Waiting = WaitingSketch();
    UClass* Ending = EndingSketch();
    System->OnBeginPlay(Waiting);
    // Ids follow the order of the starts: the sketch given to OnBeginPlay is 0, this one 1 and the
    // next 2. Sketch 1 ends itself, leaving a gap the load has to keep.
    System->StartSketch(Ending, nullptr);
    System->StartSketch(Waiting, nullptr);
    for (int32 I = 0; I < 6; ++I)
        System->Tick(0.2f);
    ASSERT_TRUE(TopLevel(0) && !TopLevel(1) && TopLevel(2));
    EXPECT_THAT(Saves->Log, testing::IsSupersetOf({"register:Journal", "register:QuestSystemImpl"}));

    System->ScheduleAutosave("Gate", "0-2 [QS]", false, EQuestAutosaveType::Default);
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*System);
    ASSERT_FALSE(Bytes.empty());
    FSaveMetadataMap Metadata;
    System->AddSaveMetadata(Metadata);
    // Cuts the two-character "_C" ending of the class name, which the metadata leaves out.
    const FString Name = Waiting->GetName().substr(0, Waiting->GetName().size() - 2);
    // The list names running sketches only, one entry per instance: ids 0 and 2 share a class and
    // so appear twice, while the ended sketch is absent.
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::ActiveQuests)), Name + ";" + Name);
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::Source)), "Gate");
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::SourceLocation)), "0-2 [QS]");
    EXPECT_EQ(std::get<int32>(*Metadata.Find(ESaveMetadataKey::WasSavingLocked)), 0);
    System->AddSaveMetadata(Metadata);
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::Source)), "") << "the texts are spent by the save";

    ASSERT_TRUE(Reload(Waiting, Bytes));
    RunLog().clear();
    EXPECT_THAT(Saves->Log, testing::Contains("unregister:QuestSystemImpl"));
    ASSERT_TRUE(TopLevel(0) && TopLevel(1) && TopLevel(2));
    EXPECT_EQ(TopLevel(1)->Test_QuestSketch, nullptr) << "the ended sketch keeps its id with an empty placeholder";
    // The read only prepares the sketches. The system counts as running once the queued resume has
    // had its ticks, here four of 0.2 seconds.
    EXPECT_FALSE(System->IsRunning());
    for (int32 I = 0; I < 4; ++I)
        System->Tick(0.2f);
    EXPECT_TRUE(System->IsRunning());
    EXPECT_THAT(RunLog(), testing::ElementsAre("w@0r", "w@0r", "auto@0", "auto~1", "auto@0", "auto~1"))
        << "waiting nodes resume, then the running sketches' auto-starts; the ended sketch's do not run again";
    EXPECT_TRUE(System->HasWaitingNode(KeyOf(2, 2)));

    // A damaged section changes nothing.
    FLogCapture Log;
    // A negative name count makes the read fail at the first field, before anything has been
    // applied to the running sketches.
    const std::vector<uint8> Damaged = WriteSection(ESaveVersion::Current, [](FSaveWriterImpl& W) {
        int16 Names = -3;
        W << Names;
    });
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*System, Damaged));
    EXPECT_THAT(SaveTestUtil::ErrorLines(Log), testing::SizeIs(1)) << "the refusal is logged once";
    EXPECT_TRUE(TopLevel(2) && System->HasWaitingNode(KeyOf(2, 2)));
}

// What the loaded sketches do not hold is refused before anything of the section is applied.
TEST_F(QuestSystemSaveTest, ASectionNamingANodeOrPinItsSketchLacksIsRefusedAndChangesNothing)
{
    UClass* Waiting = WaitingSketch();
    BeginAndStart(Waiting);
    ASSERT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));
    const FQuestSystemSaveRecord Saved = System->MakeSaveRecord();
    ASSERT_EQ(Saved.WaitingNodes.size(), 1u);
    const FQuestNodeKey Key = Saved.WaitingNodes[0].Key;
    struct FCase
    {
        const char* Reason;
        std::function<void(FQuestSystemSaveRecord&)> Damage;
    };
    // Each entry spoils one field of a valid record and leaves the rest, so the expected reason
    // can come from that field alone. Output -2 is used because -1 is an accepted value, as the
    // end of the test shows.
    const FCase Cases[] = {
        {"waiting-node inputs: node 99 names no quest node of", [&](auto& R) { R.WaitingNodeInputs = {{{Key.PathHash, 99}, 0}}; }},
        {"waiting-node inputs: input 3 of node 2 is not one of its", [&](auto& R) { R.WaitingNodeInputs = {{Key, 3}}; }},
        {"wake-ups at input: input 5 of waiting slot 0 is not one of its node's", [](auto& R) { R.WakeUpsAtInput = {{0, 5}}; }},
        {"wake-ups at output: output -2 of waiting slot 0", [](auto& R) { R.WakeUpsAtOutput = {{0, -2, 1}}; }},
        {"waiting nodes: node 77 names no quest node", [&](auto& R) { R.WaitingNodes[0].Key.NodeId = 77; }},
        {"full paths: top-level id 3 names no started sketch", [](auto& R) { R.FullPaths[0].Elements[0] = 3; }},
        {"sketch names: \"Game/Q\" is no object path", [](auto& R) { R.SketchNames[0] = "Game/Q"; }},
    };
    for (const FCase& Case : Cases)
    {
        FQuestSystemSaveRecord Damaged = Saved;
        Case.Damage(Damaged);
        FLogCapture Log;
        // The write is expected to succeed even for damaged records: these references are checked
        // on loading, against the sketches, not on saving.
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*System, WriteSection(ESaveVersion::Current, [&](FSaveWriterImpl& W) { EXPECT_TRUE(Damaged.Write(W)); })))
            << Case.Reason;
        EXPECT_EQ(Log.Count(FString("QuestSystemImpl: ") + Case.Reason), 1) << Case.Reason;
        EXPECT_THAT(SaveTestUtil::ErrorLines(Log), testing::SizeIs(1)) << Case.Reason;
        // The cases share one running system, so this check also guarantees the next case its
        // starting state.
        EXPECT_TRUE(TopLevel(0) && System->HasWaitingNode(KeyOf(0, 2))) << Case.Reason;
    }
    // A pin of -1 (an activation at the other side) and input 0 of a node that lists no pins are the node's own.
    FQuestSystemSaveRecord Pins = Saved;
    Pins.WakeUpsAtInput = {{0, 0}};
    Pins.WakeUpsAtOutput = {{0, -1, 1}};
    EXPECT_TRUE(SaveTestUtil::ReadRecord(*System, WriteSection(ESaveVersion::Current, [&](FSaveWriterImpl& W) { EXPECT_TRUE(Pins.Write(W)); })));
}

TEST_F(QuestSystemSaveTest, ANodeWaitingInALoadedSaveLeavesTheListWhenItFinishes)
{
    struct FCase
    {
        const char* Name;
        // The content changed between the save and the load: the node leaves in its restore run.
        bool bLeavesOnRestore;
        std::vector<FString> Expected;
    };
    const FCase Cases[] = {
        {"woken after the restore", false, {"w@0r", "w!", "w~1", "after@0", "after~1"}},
        // Its output resumes on the next tick, finishing it again at that output.
        {"in its restore run", true, {"w@0r", "w~1", "w~1", "after@0", "after~1"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Node 2 waits; woken, it leaves to node 3, which passes on.
        FSketchBuilder Builder;
        Builder.Add<UQuestNodeStart>(1);
        UTestQuestStep* Waiter = Builder.Step(2, "w", {});
        Waiter->WakeLeaves = {0};
        Builder.Step(3, "after");
        Builder.Link(1, 0, 2).Link(2, 0, 3);
        UClass* Sketch = Builder.Build();
        // Reload in the previous case left this true, and the sketch would then not be started
        // normally.
        Saves->bLoadingGame = false;
        BeginAndStart(Sketch);
        ASSERT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*System);
        if (Case.bLeavesOnRestore)
        {
            // Changed after the save was taken, so the bytes still list node 2 as waiting while
            // the node leaves as soon as it is restored.
            Waiter->Leaves = {0};
        }
        ASSERT_TRUE(Reload(Sketch, Bytes));
        RunLog().clear();
        for (int32 I = 0; I < 4; ++I)
            System->Tick(0.2f);
        ASSERT_TRUE(System->IsRunning());
        // Counts list entries with this key, which catches a node listed twice; HasWaitingNode
        // only answers yes or no.
        const auto Listed = [&](const std::vector<FQuestWaitingNode>& Nodes) {
            return std::count_if(Nodes.begin(), Nodes.end(), [&](const FQuestWaitingNode& W) { return W.Key == KeyOf(0, 2); });
        };
        EXPECT_EQ(Listed(System->GetWaitingNodes()), Case.bLeavesOnRestore ? 0 : 1) << "a node that goes on waiting is listed once";
        // In the second case the node no longer waits, so this wake-up must do nothing: the
        // expected log has no "w!" there.
        System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
        System->Tick(0.1f);
        EXPECT_THAT(RunLog(), testing::ElementsAreArray(Case.Expected));
        EXPECT_FALSE(System->HasWaitingNode(KeyOf(0, 2)));
        EXPECT_EQ(Listed(System->MakeSaveRecord().WaitingNodes), 0) << "the next save does not wait there";
        System->OnEndPlay();
    }
}

TEST_F(QuestSystemSaveTest, AWakeUpAfterALoadReachesTheInstancesTheLoadMade)
{
    struct FCase
    {
        const char* Name;
        // Ending play first, as a load from the menu does; otherwise the section replaces what runs.
        bool bEndsPlay;
        std::vector<FString> Expected;
    };
    const FCase Cases[] = {
        {"after ending play", true, {"w!", "w~1", "after@0", "after~1"}},
        {"into the running game", false, {"w!", "w~1", "after@0", "after~1"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Node 2 waits, and a wake-up keeps it waiting until the load; afterwards a wake-up leaves to node 3.
        FSketchBuilder Builder;
        Builder.Add<UQuestNodeStart>(1);
        UTestQuestStep* Waiter = Builder.Step(2, "w", {});
        Builder.Step(3, "after");
        Builder.Link(1, 0, 2).Link(2, 0, 3);
        UClass* Sketch = Builder.Build();
        Saves->bLoadingGame = false;
        BeginAndStart(Sketch);
        // WakeLeaves is still empty here, so the node handles the wake-up and goes on waiting.
        System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
        System->Tick(0.1f);
        ASSERT_TRUE(System->HasWaitingNode(KeyOf(0, 2)));
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*System);
        // Set only after the save: "after@0" in the expected log depends on the wake-up reaching a
        // node that has this new value.
        Waiter->WakeLeaves = {0};
        if (Case.bEndsPlay)
        {
            ASSERT_TRUE(Reload(Sketch, Bytes));
            for (int32 I = 0; I < 4; ++I)
                System->Tick(0.2f);
        }
        else
        {
            // Play has not ended, so no ticks are needed before the node can be woken.
            ASSERT_TRUE(SaveTestUtil::ReadRecord(*System, Bytes));
        }
        ASSERT_TRUE(TopLevel(0));
        RunLog().clear();
        System->WakeUpNodeAtInput(KeyOf(0, 2), -1);
        System->Tick(0.1f);
        EXPECT_THAT(RunLog(), testing::ElementsAreArray(Case.Expected)) << "the wake-up runs the node of the instance made by the load";
        EXPECT_FALSE(System->HasWaitingNode(KeyOf(0, 2)));
        System->OnEndPlay();
    }
}

TEST_F(QuestSystemSaveTest, ANestedPathThatNoLongerResolvesIsListedOnceAndLockingNodesAreExplained)
{
    BeginAndStart(WaitingSketch());
    FQuestSystemSaveRecord Record = System->MakeSaveRecord();
    // The sketch has no node 5, so this path cannot be followed below top-level sketch 0.
    const FQuestFullPath Nested = MakePath({0, 5});
    Record.FullPaths.push_back(Nested);
    const uint64 Hash = HashQuestPath(Nested.Elements, Nested.Count);
    // Two waiting nodes share the lost path, yet it must be reported once, because the report is
    // per path and not per node.
    Record.WaitingNodes.push_back({{Hash, 8}, 0});
    Record.WaitingNodes.push_back({{Hash, 9}, 0});
    System->ApplySaveRecord(Record);
    const auto& Unresolved = System->GetSavegameManager()->UnresolvedPaths;
    ASSERT_EQ(Unresolved.size(), 1u);
    EXPECT_EQ(Unresolved[0].UnresolvedRest, "[None][5] (None_C)");

    // The heading is returned even when nothing locks, so the text cannot serve as a test for a
    // lock; IsSaveLocked does that.
    EXPECT_EQ(System->GetSaveLockReason(), "Save locking quest nodes:");
    System->RegisterSaveLockingNode(KeyOf(0, 2));
    System->RegisterSaveLockingNode({12345, 1});
    EXPECT_TRUE(System->IsSaveLocked());
    EXPECT_EQ(System->GetSaveLockReason(), "Save locking quest nodes:\n0-2") << "a node of no registered path is left out";
}

// A save keeps started sketches only: one taken while a start still waits in the queue would lose it.
TEST_F(QuestSystemSaveTest, SavingIsLockedWhileASketchStartWaitsSoTheSaveAfterItKeepsTheQuest)
{
    UClass* Waiting = WaitingSketch();
    System->OnBeginPlay(Waiting);
    System->Tick(0.2f);
    EXPECT_TRUE(System->IsSaveLocked()) << "the first start waits behind the half-second wait";
    EXPECT_EQ(System->GetSaveLockReason(), "Save locking quest nodes:\nQueued sketch start: " + TSoftClassPtr<UQuestSketch>(Waiting).ToString());
    // Together with the first tick this makes 0.8 seconds, past the half-second wait, so the
    // queued start has run.
    for (int32 I = 0; I < 3; ++I)
        System->Tick(0.2f);
    ASSERT_TRUE(TopLevel(0));
    EXPECT_FALSE(System->IsSaveLocked());

    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*System);
    ASSERT_TRUE(Reload(Waiting, Bytes));
    EXPECT_FALSE(System->IsSaveLocked()) << "a load queues no start, only the resume";
    for (int32 I = 0; I < 4; ++I)
        System->Tick(0.2f);
    EXPECT_TRUE(TopLevel(0) && System->HasWaitingNode(KeyOf(0, 2))) << "the loaded game has the quest";
    EXPECT_FALSE(TopLevel(1)) << "and starts it no second time";

    System->StartSketch(Waiting, nullptr);
    EXPECT_TRUE(System->IsSaveLocked()) << "a start asked during play locks until its task runs";
    // One tick of 0.1 is enough, since the half-second wait applies when play begins and not to a
    // start asked for later.
    System->Tick(0.1f);
    EXPECT_TRUE(TopLevel(1));
    EXPECT_FALSE(System->IsSaveLocked());
}
