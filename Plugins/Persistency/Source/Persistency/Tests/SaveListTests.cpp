// The save list of the service: the listing from the storage, the slot names it gives, its queries, deletion.
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "SaveMetadata.h"
#include "SaveSystemTestFixture.h"

#include <gmock/gmock.h>

namespace
{
// Both ids are 32 hex digits, the form FGuid::Parse takes below. They differ in the first and last
// group of eight digits, so a save of one playthrough can't pass for a save of the other.
const char* const Guid1 = "00000001000000000000000000000001";
const char* const Guid2 = "00000002000000000000000000000002";

// Collects the names of the saves that pass Filter and sorts them, so the tests can list the
// expected slots without relying on the order in which the service visits them. The count that
// ForEachSave returns is dropped here; tests that need it call the service directly.
std::vector<FString> Names(const USaveSystemImpl& Service, ESaveGameTypeFilter Filter)
{
    std::vector<FString> Result;
    Service.ForEachSave(Filter, [&](const FUISaveInfo& Info) { Result.push_back(Info.Name); });
    std::sort(Result.begin(), Result.end());
    return Result;
}

// Slots on disk before the engine starts.
class FListedAtStartTest : public FSaveSystemTest
{
protected:
    // The slots have to be in the storage before the base SetUp runs, because the listing under
    // test is made during that start. Added afterwards, they would stay unlisted until an update.
    void SetUp() override
    {
        PutListedSlot("ManualSave0", MakeTestMetadata("ManualSave0", ESaveType::Manual, "2030.01.01-10.00.00"));
        // The text "Empty" is not valid metadata, so this slot must be missing from the list
        // although it is in the storage.
        PutListedSlot("Blank", "Empty");
        FSaveSystemTest::SetUp();
    }
};
} // namespace

TEST_F(FListedAtStartTest, TheFirstMapFillsTheSaveListOnceALocalPlayerExists)
{
    // The listing has already run to its end when SetUp returns, so the list can be queried
    // without a trigger or a frame in between.
    EXPECT_FALSE(Service()->IsUpdatingSaveList());
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::All), testing::ElementsAre("ManualSave0"));
    EXPECT_TRUE(Service()->HasSavesToLoad());
    // Only the first map does it.
    LoadTestMap();
    EXPECT_FALSE(Service()->IsUpdatingSaveList());
}

TEST_F(FSaveSystemTest, AnUpdateAddsNewValidSlotsDropsVanishedOnesAndLeavesListedOnesAlone)
{
    // Updated counts finished updates, Changed those that altered the list. Three updates follow:
    // the first adds slots, the second drops one, the third finds nothing new, which gives 3 and 2
    // at the end.
    int32 Changed = 0;
    int32 Updated = 0;
    Service()->BindOnSaveListChanged(USaveSystemInterface::FOnSaveListChanged::CreateLambda([&] { ++Changed; }));
    Service()->BindOnSaveListUpdated(USaveSystemInterface::FOnSaveListUpdated::CreateLambda([&] { ++Updated; }));
    PutListedSlot("A", MakeTestMetadata("A", ESaveType::Manual, "2030.01.01-10.00.00"));
    PutListedSlot("B", MakeTestMetadata("B", ESaveType::Quick, "2030.01.02-10.00.00"));
    // JSON that breaks off in the middle. A slot whose metadata does not parse is left out and
    // does not keep A and B from being listed.
    PutListedSlot("Broken", "{\"Meta\": ");
    PutListedSlot("NoMeta", "");

    Service()->TriggerSaveListUpdate();
    Service()->TriggerSaveListUpdate(); // while one runs: nothing
    // The update is still running after the trigger, so the list is looked at one frame later.
    // Updated at 1 then shows that the second trigger was dropped and not queued.
    EXPECT_TRUE(Service()->IsUpdatingSaveList());
    NextFrame();
    EXPECT_EQ(Updated, 1);
    EXPECT_EQ(Changed, 1);
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::All), testing::ElementsAre("A", "B"));

    // A listed entry stays as it is although its metadata changed; a vanished one is dropped.
    Storage.SetFile("A", ESaveFileKind::Metadata, MakeTestMetadata("A", ESaveType::Auto, "2030.01.01-10.00.00"));
    // Taking away the data file is enough: B's metadata file is not touched, yet the next update
    // drops the slot.
    Storage.RemoveFile("B", ESaveFileKind::Data);
    RefreshSaveList();
    EXPECT_EQ(Updated, 2);
    EXPECT_EQ(Changed, 2);
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::All), testing::ElementsAre("A"));
    // The stored text says Auto by now; Manual shows that the update kept the entry it had. New
    // metadata reaches a listed entry through WriteSaveMetadata, which has its own test below.
    EXPECT_EQ(Service()->GetSaveInfo("A").SaveType, ESaveType::Manual);

    RefreshSaveList();
    EXPECT_EQ(Updated, 3);
    EXPECT_EQ(Changed, 2) << "nothing changed";
}

TEST_F(FSaveSystemTest, QueriesVisitLoadableSavesOfTheFilterAndCountTheWholeList)
{
    PutListedSlot("M1", MakeTestMetadata("M1", ESaveType::Manual, "2030.01.01-10.00.00", Guid1));
    PutListedSlot("M2", MakeTestMetadata("M2", ESaveType::Manual, "2030.01.02-10.00.00", Guid2));
    PutListedSlot("Q1", MakeTestMetadata("Q1", ESaveType::Quick, "2030.01.03-10.00.00", Guid1));
    PutListedSlot("D1", MakeTestMetadata("D1", ESaveType::Debug, "2030.01.04-10.00.00", Guid1));
    // The last two arguments are the save version and the game version. 143 here and 6 in the next
    // slot are each one above the current 142 and 5, so both slots are listed but not offered for
    // loading.
    PutListedSlot("Newer", MakeTestMetadata("Newer", ESaveType::Manual, "2030.01.05-10.00.00", Guid1, 143));
    PutListedSlot("NewerGame", MakeTestMetadata("NewerGame", ESaveType::Manual, "2030.01.05-10.00.00", Guid1, 142, 6));
    RefreshSaveList();

    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::All), testing::ElementsAre("D1", "M1", "M2", "Q1"));
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::AllExceptDebug), testing::ElementsAre("M1", "M2", "Q1"));
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::QuicksaveOnly), testing::ElementsAre("Q1"));
    // The result is the length of the list, 6, not the number of visits: the filter lets M1 and M2
    // through, and even the two newer saves are counted. It can't tell whether a filter matched
    // anything.
    EXPECT_EQ(Service()->ForEachSave(ESaveGameTypeFilter::ManualOnly, [](const FUISaveInfo&) {}), 6);

    FPlaythroughId One;
    FGuid::Parse(Guid1, One.Value);
    std::vector<FString> OfOne;
    EXPECT_EQ(Service()->ForEachSaveOfPlaythrough(ESaveGameTypeFilter::ManualOnly, One, [&](const FUISaveInfo& I) { OfOne.push_back(I.Name); }), 6);
    // Of the four manual saves, M2 has the other id and the two newer ones are not loadable, which
    // leaves M1.
    EXPECT_THAT(OfOne, testing::ElementsAre("M1"));
    std::vector<FString> OfAll;
    // A default id puts no limit on the playthrough, so the manual saves of both ids are visited.
    Service()->ForEachSaveOfPlaythrough(ESaveGameTypeFilter::ManualOnly, FPlaythroughId(), [&](const FUISaveInfo& I) { OfAll.push_back(I.Name); });
    EXPECT_THAT(OfAll, testing::UnorderedElementsAre("M1", "M2"));

    int32 Seen = 0;
    // Returning true from the callback stops the walk, and the result counts the visits including
    // the one that stopped it, here 2. A walk that is not stopped gives 4, the loadable saves, and
    // not the 6 that ForEachSave returns.
    EXPECT_EQ(Service()->ForEachSaveUntil(ESaveGameTypeFilter::All, [&](const FUISaveInfo&) { return ++Seen == 2; }), 2);
    EXPECT_EQ(Service()->ForEachSaveUntil(ESaveGameTypeFilter::All, [](const FUISaveInfo&) { return false; }), 4);
    EXPECT_TRUE(Service()->HasSavesToLoad());
    EXPECT_EQ(Service()->GetSaveInfo("m1").Name, "M1") << "slot names compare without case";
    EXPECT_EQ(Service()->GetSaveInfo("Missing").Name, "");
}

TEST_F(FSaveSystemTest, WithoutAValidDateThereIsNothingToLoad)
{
    // Neither slot counts as something to load: one has a date text that does not parse, the other
    // has a good date but is a debug save.
    PutListedSlot("Undated", MakeTestMetadata("Undated", ESaveType::Manual, "soon"));
    PutListedSlot("D1", MakeTestMetadata("D1", ESaveType::Debug, "2030.01.04-10.00.00"));
    RefreshSaveList();
    EXPECT_FALSE(Service()->HasSavesToLoad());
    EXPECT_FALSE(Service()->LoadLastSave());
    // The refused load must not have moved the stage, or the service would look busy with a load
    // that was never begun.
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
}

TEST_F(FSaveSystemTest, NewSlotsTakeTheFirstFreeNameOrTheOldestOfFiveRotatingOnes)
{
    PutListedSlot("ManualSave0", MakeTestMetadata("ManualSave0", ESaveType::Manual, "2030.01.01-00.00.00"));
    // The lower-case spelling still takes number 1, so the next manual name is ManualSave2.
    PutListedSlot("manualsave1", MakeTestMetadata("manualsave1", ESaveType::Manual, "2030.01.01-00.00.00"));
    // Number 1 is left out. With four auto saves the rotation is not full, so the gap is filled
    // and no listed save is reused.
    for (int32 I : {0, 2, 3, 4})
        PutListedSlot(QS::Printf("Autosave%d", I), MakeTestMetadata(QS::Printf("Autosave%d", I), ESaveType::Auto, "2030.01.01-00.00.00"));
    // Five quick saves: the one with the oldest date goes, whatever its name.
    const char* QuickDates[] = {"2030.03.01-00.00.00", "2030.02.01-00.00.00", "2030.01.01-00.00.00", "2030.04.01-00.00.00", "2030.05.01-00.00.00"};
    // The rotation finds these slots by their type. Q2 has the January date, so it is the one to
    // be reused, although Q0 comes first by name.
    for (int32 I = 0; I < 5; ++I)
        PutListedSlot(QS::Printf("Q%d", I), MakeTestMetadata(QS::Printf("Q%d", I), ESaveType::Quick, QuickDates[I]));
    // Five debug saves, one without a date: it counts as the oldest.
    for (int32 I = 0; I < 5; ++I)
        PutListedSlot(QS::Printf("Debugsave%d", I), MakeTestMetadata(QS::Printf("Debugsave%d", I), ESaveType::Debug, I == 3 ? "" : "2030.01.01-00.00.00"));
    RefreshSaveList();

    USaveSystemImpl* S = Service();
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::Manual), "ManualSave2");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::Auto), "Autosave1");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::Quick), "Q2");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::Debug), "Debugsave3");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::FinalAuto), "FinalAutosave");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::ReturnToSafetyAuto), "ReturnToSafetyAutosave");
    // No slot of these two kinds is listed, so both numbered names start at 0.
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::NewGamePlusBase), "GameEndSave0");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType::HonorMode), "HonorModeSave0");
    EXPECT_EQ(S->GetSlotNameForSaveType(ESaveType(8)), "");
}

TEST_F(FSaveSystemTest, DeletingASlotAnswersWhetherItsFilesAreGoneThumbnailOrNot)
{
    AddSavable();
    PassCooldown();
    // A real save is run because it also writes a thumbnail and sets the last save, and the
    // deletion has to clear both. The other slot is put straight into the storage.
    ASSERT_TRUE(Service()->SaveToSlot("WithThumbnail"));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(Storage.HasFile("WithThumbnail", ESaveFileKind::Thumbnail));
    ASSERT_NE(Service()->GetLastSaveInfoPtr(), nullptr);
    PutListedSlot("WithoutThumbnail", MakeTestMetadata("WithoutThumbnail", ESaveType::Manual, "2030.01.01-00.00.00"));
    RefreshSaveList();
    int32 Changed = 0;
    Service()->BindOnSaveListChanged(USaveSystemInterface::FOnSaveListChanged::CreateLambda([&] { ++Changed; }));

    EXPECT_TRUE(Service()->DeleteSave("WithThumbnail"));
    EXPECT_TRUE(Service()->DeleteSave("WithoutThumbnail"));
    // Each deletion changed the list at once and notified once, without an update in between.
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(Service()->GetLastSaveInfoPtr(), nullptr) << "the last save's entry went with it";
    EXPECT_EQ(Service()->GetLastSaveInfo().Name, "");
    EXPECT_FALSE(Storage.HasFile("WithThumbnail", ESaveFileKind::Data));
    EXPECT_FALSE(Storage.HasFile("WithoutThumbnail", ESaveFileKind::Metadata));
    EXPECT_THAT(Names(*Service(), ESaveGameTypeFilter::All), testing::IsEmpty());

    EXPECT_FALSE(Service()->DeleteSave("Missing"));
    // The capture begins after the plain missing slot was tried, so the word "refused" must come
    // from the name with path parts in it.
    FLogCapture Capture;
    EXPECT_FALSE(Service()->DeleteSave("../Config/DefaultGame"));
    EXPECT_TRUE(Capture.Contains("refused"));
    EXPECT_EQ(Changed, 2);
}

TEST_F(FSaveSystemTest, WrittenMetadataReplacesTheListedEntryAndBecomesTheLastSave)
{
    PutListedSlot("Slot", MakeTestMetadata("Slot", ESaveType::Manual, "2030.01.01-00.00.00"));
    RefreshSaveList();
    // An update leaves a listed entry alone; writing metadata through the service replaces it at
    // once.
    ASSERT_TRUE(Service()->WriteSaveMetadata("Slot", MakeTestMetadata("Slot", ESaveType::Quick, "2030.06.01-00.00.00")));
    EXPECT_EQ(Service()->GetSaveInfo("Slot").SaveType, ESaveType::Quick);
    ASSERT_NE(Service()->GetLastSaveInfoPtr(), nullptr);
    EXPECT_EQ(Service()->GetLastSaveInfo().Date, FDateTime(2030, 6, 1));
    EXPECT_EQ(Storage.GetText("Slot", ESaveFileKind::Metadata), MakeTestMetadata("Slot", ESaveType::Quick, "2030.06.01-00.00.00"));
    // When the storage fails the write, the entry must keep the type Quick: the list may not run
    // ahead of what is stored.
    Storage.SetFailWrites(ESaveFileKind::Metadata, true);
    EXPECT_FALSE(Service()->WriteSaveMetadata("Slot", MakeTestMetadata("Slot", ESaveType::Auto, "2030.07.01-00.00.00")));
    EXPECT_EQ(Service()->GetSaveInfo("Slot").SaveType, ESaveType::Quick);
}
