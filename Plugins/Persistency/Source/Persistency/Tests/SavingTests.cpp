// Saving: the requests, the stages and their events, the payload and its hand-over to the storage, refusals.
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/PlatformTime.h"
#include "Framework/Pawn.h"
#include "GameplayVisibilitySubsystem.h"
#include "SaveFileLayout.h"
#include "SaveMetadata.h"
#include "SaveReaderImpl.h"
#include "SaveSystemTestFixture.h"
#include "SaveWorldInfo.h"

#include <gmock/gmock.h>

#include <array>
#include <filesystem>

namespace
{
// Sets a console variable for the test's length.
class FScopedConsoleValue
{
public:
    // Name has to belong to a registered variable, since the pointer found here is used directly
    // by the body and the destructor.
    FScopedConsoleValue(const char* Name, const char* Value) : Variable(FConsoleManager::Get().FindVariable(Name))
    {
        // The old value is read before the new one is set; the destructor puts it back at the same
        // Console priority, also when a failed assertion leaves the test early.
        Previous = Variable->GetString();
        Variable->Set(Value, EConsoleSetBy::Console);
    }
    ~FScopedConsoleValue() { Variable->Set(Previous, EConsoleSetBy::Console); }

private:
    IConsoleVariable* Variable;
    FString Previous;
};

// Starts each test with one registered savable holding 42 and "kept", the values that later checks
// look for in the metadata and the payload.
class FSavingTest : public FSaveSystemTest
{
protected:
    void SetUp() override
    {
        FSaveSystemTest::SetUp();
        Savable = AddSavable();
        Savable->Value = 42;
        Savable->Text = "kept";
        // Saving stays locked for a while after the world starts, so the wait keeps a test's first
        // save from being refused for that reason.
        PassCooldown();
    }
    USaveTestSavable* Savable = nullptr;
};
} // namespace

TEST_F(FSavingTest, AManualSaveRunsItsStagesRaisesItsEventsAndWritesTheSlot)
{
    // One list collects all three events, so the checks below cover their order as well as their
    // number.
    std::vector<FString> Events;
    Service()->BindOnSavePreparing(USaveSystemInterface::FOnSavePreparing::CreateLambda([&] { Events.push_back("Preparing"); }));
    Service()->BindOnSaveListChanged(USaveSystemInterface::FOnSaveListChanged::CreateLambda([&] { Events.push_back("ListChanged"); }));
    Service()->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateLambda([&] {
        Events.push_back(QS::Printf("Saved(stage %s)", StaticEnum<ESaveGameStage>()->GetNameStringByValue(int64(Service()->GetSaveGameStage())).c_str()));
    }));
    Pawn()->SetActorLocationAndRotation(FVector(300, 40, 100), FRotator(0, 90, 0));
    FLogCapture Capture;

    ASSERT_TRUE(Service()->TryManualSave());
    // The call returns once the state is gathered and handed over; the slot's files and the
    // remaining events follow in later frames. The checks up to RunUntilIdle look at this middle
    // state.
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::AsyncSaving);
    EXPECT_EQ(Service()->GetPendingSaveSlotName(), "ManualSave0");
    EXPECT_FALSE(Storage.HasFile("ManualSave0", ESaveFileKind::Metadata)) << "the metadata follows the data";
    EXPECT_THAT(Events, testing::ElementsAre("Preparing"));
    EXPECT_TRUE(Service()->GetLastSaveLocation().Equals(FVector(300, 40, 100)));
    ASSERT_TRUE(RunUntilIdle());

    // The stage is still DoneSaving while the saved event runs. Idle follows after it, so a
    // listener that asks for the stage does not see Idle yet.
    EXPECT_THAT(Events, testing::ElementsAre("Preparing", "ListChanged", "ListChanged", "Saved(stage DoneSaving)"));
    EXPECT_TRUE(Capture.Contains("Game SAVED as ManualSave0!"));
    EXPECT_TRUE(Storage.HasFile("ManualSave0", ESaveFileKind::Data));
    EXPECT_TRUE(Storage.HasFile("ManualSave0", ESaveFileKind::Thumbnail));
    const FString Meta = Storage.GetText("ManualSave0", ESaveFileKind::Metadata);
    EXPECT_THAT(MetadataKeys(Meta), testing::ElementsAre("Day", "Source", "PlaythroughId", "SaveName", "Date", "Type", "BuildVersion", "GameVersion",
                                                     "SaveVersion", "TypeString"));
    const FUISaveInfo* Last = Service()->GetLastSaveInfoPtr();
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last->Name, "ManualSave0");
    // Day and Source carry the savable's number and text, which ties the listed metadata to the
    // same state as the payload.
    EXPECT_EQ(Last->Day, 42);
    EXPECT_EQ(Last->Source, "kept");
    EXPECT_EQ(Last->SaveType, ESaveType::Manual);
    EXPECT_EQ(Last->Date, FDateTime(2030, 5, 1, 12, 0, 0));
    EXPECT_EQ(Last->SaveVersion, 142);
    EXPECT_EQ(Last->GameVersion, 5);

    // The payload: Root { WorldInfo, build number, one section per savable }.
    auto Bytes = std::make_shared<std::vector<uint8>>();
    // The payload is read in the order it was written. Info.Read leaves the reader at the build
    // number, which lies directly in Root, and the savable's own section comes after that.
    std::vector<uint8> Scratch;
    const std::shared_ptr<FSaveReaderImpl> Reader = Service()->OpenSaveForReading("ManualSave0", Bytes, Scratch);
    ASSERT_TRUE(Reader && !Reader->IsError());
    FSaveWorldInfo Info;
    ASSERT_TRUE(Info.Read(*Reader));
    EXPECT_EQ(Info.World.ToString(), "/Game/Maps/SaveTest.SaveTest");
    // The persistency system saves through the same contract and is listed ahead of the test's
    // savable. The names are class names without their U prefix.
    EXPECT_THAT(Info.SavableClassNames, testing::ElementsAre(FName("PersistencySystemImpl"), FName("SaveTestSavable")));
    EXPECT_TRUE(Info.PlayerLocation.Equals(FVector(300, 40, 100)));
    EXPECT_NEAR(Info.PlayerRotation.Yaw, 90.0, 1e-9);
    int32 Build = 0;
    *Reader << Build;
    EXPECT_EQ(Build, 271441);
    SaveSection Section(*Reader, "SaveTestSavable");
    ASSERT_TRUE(Section.IsOpen());
    int32 Value = 0;
    FString Text;
    *Reader << Value << Text;
    EXPECT_EQ(Value, 42);
    EXPECT_EQ(Text, "kept");
}

TEST_F(FSavingTest, AFailedWriteOfAnyOfTheSlotsFilesFailsTheSaveAndTheSlotKeepsItsOldSave)
{
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());
    // These copies of the first save are what each failing round below has to leave in the slot,
    // byte for byte.
    const auto Data = Storage.GetFile("Slot", ESaveFileKind::Data);
    const auto Meta = Storage.GetFile("Slot", ESaveFileKind::Metadata);
    const auto Png = Storage.GetFile("Slot", ESaveFileKind::Thumbnail);
    // An empty copy would make the later thumbnail comparison pass without a thumbnail having been
    // there at all.
    ASSERT_FALSE(Png.empty());
    int32 Saved = 0;
    Service()->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateLambda([&] { ++Saved; }));
    std::vector<FString> Thumbnails;
    Service()->BindOnSaveThumbnailSaved(USaveSystemInterface::FOnSaveThumbnailSaved::CreateLambda([&](const FString& Slot) { Thumbnails.push_back(Slot); }));

    // Each round makes one kind of file fail, so a loss in any of the three has to undo the whole
    // save.
    for (const ESaveFileKind Failing : {ESaveFileKind::Data, ESaveFileKind::Metadata, ESaveFileKind::Thumbnail})
    {
        const FString Kind = ISaveGameSystem::GetExtension(Failing);
        PassCooldown();
        Savable->Value = 7;
        // The date moves a day on and the value changes to 7, so any part of the new save that got
        // through would differ from the old one in date or content.
        FPlatformTime::SetCalendarOverride({2030, 5, 2, 8, 0, 0, 0});
        Storage.SetFailWrites(Failing, true);
        Saved = 0;
        FLogCapture Capture;
        // True means that the save has started. The write fails later on the storage's side, so
        // the outcome shows in the log and not in this answer.
        ASSERT_TRUE(Service()->SaveToSlot("Slot"));
        ASSERT_TRUE(RunUntilIdle());
        // The failure is lifted before the next round; otherwise a later round would fail for two
        // kinds and prove nothing about its own.
        Storage.SetFailWrites(Failing, false);
        // The saved event marks the end of the attempt and comes once for a failed save too, so
        // listeners cannot take it as proof of success.
        EXPECT_EQ(Saved, 1) << Kind;
        EXPECT_TRUE(Capture.Contains("Game NOT SAVED as Slot!")) << Kind;
        EXPECT_FALSE(Capture.Contains("Game SAVED as Slot!")) << Kind;
        EXPECT_EQ(Storage.GetFile("Slot", ESaveFileKind::Data), Data) << Kind;
        EXPECT_EQ(Storage.GetFile("Slot", ESaveFileKind::Metadata), Meta) << Kind;
        EXPECT_EQ(Storage.GetFile("Slot", ESaveFileKind::Thumbnail), Png) << Kind;
        EXPECT_EQ(Service()->GetSaveInfo("Slot").Date, FDateTime(2030, 5, 1, 12, 0, 0)) << Kind;
        // The thumbnail event, unlike the saved event, is left out when the save fails, also when
        // the thumbnail is not the file that failed.
        EXPECT_TRUE(Thumbnails.empty()) << Kind;
    }

    // The next save goes through again.
    PassCooldown();
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());
    // The same value and date that the failing rounds tried to write now arrive, so the earlier
    // failures left nothing behind that blocks the slot.
    EXPECT_EQ(Service()->GetSaveInfo("Slot").Date, FDateTime(2030, 5, 2, 8, 0, 0));
    EXPECT_EQ(Service()->GetSaveInfo("Slot").Day, 7);
    EXPECT_THAT(Thumbnails, testing::ElementsAre("Slot"));
}

TEST_F(FSavingTest, ASavableThatFailsToSaveEndsTheSaveWithNothingWritten)
{
    Savable->bFailSave = true;
    std::vector<ESaveGameStage> Stages;
    Service()->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateLambda([&] { Stages.push_back(Service()->GetSaveGameStage()); }));
    FLogCapture Capture;
    // The savable is asked during the call itself, so this failure is known at once and the answer
    // is false, unlike a storage failure that comes after a true.
    EXPECT_FALSE(Service()->TryManualSave());
    // The event was raised before TryManualSave returned, while the stage was DoneSaving.
    EXPECT_THAT(Stages, testing::ElementsAre(ESaveGameStage::DoneSaving));
    EXPECT_TRUE(Capture.Contains("SaveTestSavable could not write its state"));
    EXPECT_TRUE(Capture.Contains("Game NOT SAVED as ManualSave0!"));
    // DoneSaving lasts until the next frame, so one frame is enough to bring the service back to
    // Idle.
    NextFrame();
    EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle);
    // The counts cover attempted writes, which shows that the storage was not asked at all, rather
    // than asked and refused.
    EXPECT_EQ(Storage.GetWrites(ESaveFileKind::Data), 0);
    EXPECT_EQ(Storage.GetWrites(ESaveFileKind::Metadata), 0);
}

namespace
{
// Saves on the platform's storage, whose file steps the test makes fail.
class FSavingOnDiskTest : public FSavingTest
{
protected:
    bool UsesSaveDirectory() const override { return true; }
    void TearDown() override
    {
        // The hook outlives the test body and captures its locals by reference. An assertion that
        // ends the body early skips the reset there, so it has to go here, before the base class
        // tears the storage down.
        SetSaveFileStepHookForTests(nullptr);
        FSavingTest::TearDown();
    }
    // The savable's value in the slot's save as the next use of the slot finds it.
    int32 SavedValue(const FString& Slot)
    {
        // Goes through the service and not straight to the file, since opening the slot is what
        // completes or discards a waiting journal. The answer is -1 when the save cannot be
        // opened, lacks its section or ends in a reader error.
        auto Bytes = std::make_shared<std::vector<uint8>>();
        std::vector<uint8> Scratch;
        const std::shared_ptr<FSaveReaderImpl> Reader = Service()->OpenSaveForReading(Slot, Bytes, Scratch);
        FSaveWorldInfo Info;
        int32 Build = 0;
        if (!Reader || !Info.Read(*Reader))
            return -1;
        *Reader << Build;
        SaveSection Section(*Reader, "SaveTestSavable");
        int32 Value = -1;
        if (Section)
            *Reader << Value;
        return Reader->IsError() ? -1 : Value;
    }
    bool OnDisk(const FString& File) const { return std::filesystem::exists(FPaths::Combine(FPaths::SaveGameDir(), File)); }
};
} // namespace

TEST_F(FSavingOnDiskTest, EverySaveSaysWhetherItWasMadeWhenAFileStepOfItsSlotFails)
{
    ASSERT_TRUE(Service()->SaveToSlot("Slot"));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(SavedValue("Slot"), 42);

    // A case names the steps to break, how often they break, and what the service then has to
    // report. The expected journal and file states are derived from these fields.
    struct FCase
    {
        const char* What;
        // The failing steps, each with the end of the path it acts on.
        std::vector<std::pair<ESaveFileStep, const char*>> Steps;
        // The budget is shared by all steps of a case. 1 lets a second attempt succeed, while 1000
        // is large enough that no attempt within a case gets through.
        int32 Failures;        // how often they fail, in all
        bool bSaved;
        const char* Pending;   // the files the warning names for the slot's next use; empty for none
        bool bEmptiedJournal = false; // a journal that cannot be removed is left empty, for the slot's next use to discard
    };
    // A save counts as made once its journal is complete, so failing renames still end in "saved"
    // while failing journal steps do not. The files are put in place as data, metadata, thumbnail:
    // when the data cannot be renamed all three wait, when the metadata cannot, two, and when the
    // thumbnail cannot, one.
    const FCase Cases[] = {
        {"the rename of the data fails once", {{ESaveFileStep::Rename, "Slot.sav"}}, 1, true, ""},
        {"the rename of the metadata fails once", {{ESaveFileStep::Rename, "Slot.meta"}}, 1, true, ""},
        {"the rename of the thumbnail fails once", {{ESaveFileStep::Rename, "Slot.png"}}, 1, true, ""},
        {"the rename of the data keeps failing", {{ESaveFileStep::Rename, "Slot.sav"}}, 1000, true, "Slot.sav, Slot.meta, Slot.png"},
        {"the rename of the metadata keeps failing", {{ESaveFileStep::Rename, "Slot.meta"}}, 1000, true, "Slot.meta, Slot.png"},
        {"the rename of the thumbnail keeps failing", {{ESaveFileStep::Rename, "Slot.png"}}, 1000, true, "Slot.png"},
        {"the journal cannot be created", {{ESaveFileStep::Open, "Slot.journal"}}, 1, false, ""},
        {"the journal cannot be written", {{ESaveFileStep::Write, "Slot.journal"}}, 1, false, ""},
        {"the journal cannot be flushed", {{ESaveFileStep::Flush, "Slot.journal"}}, 1, false, ""},
        {"the directory holding the journal cannot be flushed", {{ESaveFileStep::Flush, "SaveGames"}}, 1, false, ""},
        {"the journal cannot be closed", {{ESaveFileStep::Close, "Slot.journal"}}, 1, false, ""},
        // The journal is on the disk, but that is not known: it goes, and when it cannot, its save is not made either.
        {"the journal cannot be flushed nor removed", {{ESaveFileStep::Flush, "Slot.journal"}, {ESaveFileStep::Remove, "Slot.journal"}}, 1000, false, "", true},
        {"the journal cannot be closed nor removed", {{ESaveFileStep::Close, "Slot.journal"}, {ESaveFileStep::Remove, "Slot.journal"}}, 1000, false, "", true},
        {"the directory keeps failing its flush and the journal cannot be removed",
         {{ESaveFileStep::Flush, "SaveGames"}, {ESaveFileStep::Remove, "Slot.journal"}}, 1000, false, "", true},
    };
    int32 Value = 42;
    for (const FCase& Case : Cases)
    {
        PassCooldown();
        // Value is what the slot must hold after the round and Before is what it holds now. The
        // six rename cases save 43 to 48; the first journal case then tries 49, fails, and Value
        // goes back to 48, so the next case tries 49 again.
        const int32 Before = Value;
        Savable->Value = ++Value;
        // Reads the three files directly from the directory. Asking the service would count as the
        // slot's next use and could change the very files being compared.
        const auto SlotFiles = [] {
            std::vector<std::vector<uint8>> Files(3);
            for (size_t I = 0; I < 3; ++I)
                FFileHelper::LoadFileToBytes(Files[I], FPaths::Combine(FPaths::SaveGameDir(), FString("Slot") + std::array{".sav", ".meta", ".png"}[I]));
            return Files;
        };
        const auto FilesBefore = SlotFiles();
        int32 Failures = 0;
        SetSaveFileStepHookForTests([&](ESaveFileStep Step, bool bAfter, const FString& Path) {
            // Matching the end of the path keeps the steps apart: "Slot.sav" does not match
            // "Slot.sav.tmp", and "SaveGames" matches the directory but not the files in it.
            const bool bFailing = std::any_of(Case.Steps.begin(), Case.Steps.end(), [&](const auto& S) { return S.first == Step && Path.ends_with(S.second); });
            // The hook answers true to let a step go on and false to make it fail. Calls made
            // after a step pass, as do steps the case does not name and those beyond the budget.
            if (bAfter || !bFailing || Failures == Case.Failures)
                return true;
            ++Failures;
            return false;
        });
        FLogCapture Capture;
        ASSERT_TRUE(Service()->SaveToSlot("Slot")) << Case.What;
        ASSERT_TRUE(RunUntilIdle()) << Case.What;
        // The hook goes before the checks, because SavedValue needs working file steps to complete
        // or discard the journal.
        SetSaveFileStepHookForTests(nullptr);

        // Guards against a case whose step or path no longer matches anything: it would break
        // nothing, and a case that expects a save would then pass for the wrong reason.
        EXPECT_GT(Failures, 0) << Case.What;
        EXPECT_EQ(Capture.Count("Game SAVED as Slot!"), Case.bSaved ? 1 : 0) << Case.What;
        EXPECT_EQ(Capture.Count("Game NOT SAVED as Slot!"), Case.bSaved ? 0 : 1) << Case.What;
        const FString Warning = QS::Printf("The save as Slot is recorded, but %s could not be put in place yet: the slot's next use completes it", Case.Pending);
        // An empty Pending means that no such warning may appear. The message names the waiting
        // files exactly, so a wrong list fails as well.
        EXPECT_EQ(Capture.Contains(Warning), *Case.Pending != 0) << Case.What;
        // This has to be looked at before SavedValue, which uses the slot and thereby removes the
        // journal.
        EXPECT_EQ(OnDisk("Slot.journal"), *Case.Pending != 0 || Case.bEmptiedJournal) << Case.What << ": the journal waits for the slot's next use";
        if (Case.bEmptiedJournal)
        {
            // An empty journal holds no save to complete, so the slot's next use falls back to the
            // old files, which matches the "not saved" message.
            EXPECT_EQ(std::filesystem::file_size(FPaths::Combine(FPaths::SaveGameDir(), FString("Slot.journal"))), 0u) << Case.What;
        }
        if (!Case.bSaved)
        {
            EXPECT_EQ(SlotFiles(), FilesBefore) << Case.What << ": the slot's files are as they were";
        }
        // The slot's next use finds it wholly the new save or wholly the old one, as the message said.
        if (!Case.bSaved)
            Value = Before;
        // Opening the slot is its next use: a recorded save is completed from its journal and an
        // emptied journal is dropped. The metadata is checked next to the data, so a mix of old
        // and new files would show.
        EXPECT_EQ(SavedValue("Slot"), Value) << Case.What;
        EXPECT_EQ(Service()->GetSaveInfo("Slot").Day, Value) << Case.What;
        // After that use neither the journal nor a temporary file may remain, or the next case
        // would start from a directory that is not settled.
        for (const char* Left : {"Slot.journal", "Slot.sav.tmp", "Slot.meta.tmp", "Slot.png.tmp"})
            EXPECT_FALSE(OnDisk(Left)) << Case.What << ": " << Left;
    }
}

TEST_F(FSavingTest, RefusalsLeaveTheStageIdleAndSaySo)
{
    Savable->bLocked = true;
    {
        FLogCapture Capture;
        // The two requests differ on a lock: the quick save is refused without a word, while the
        // manual save logs the reason.
        EXPECT_FALSE(Service()->TryQuicksave());
        EXPECT_TRUE(Capture.GetLines().empty()) << "a quick save while locked emits nothing";
        EXPECT_FALSE(Service()->TryManualSave());
        EXPECT_TRUE(Capture.Contains("Saving is LOCKED NOW!"));
    }
    Savable->bLocked = false;
    FLogCapture Capture;
    // The names cover an empty one, the parent directory, a path out of the save directory, and
    // both kinds of separator. Each could otherwise make the slot's file land somewhere else than
    // in the save directory.
    for (const char* Slot : {"", "..", "../Config/DefaultGame", "Dir/Slot", "Dir\\Slot"})
    {
        EXPECT_FALSE(Service()->SaveToSlot(Slot)) << Slot;
        // A refusal must not leave the stage at a started save, since a save is refused while
        // another one is under way.
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle) << Slot;
    }
    EXPECT_TRUE(Capture.Contains("slot name refused"));
    EXPECT_EQ(Storage.GetWrites(ESaveFileKind::Data), 0);

    // The global save record's slot is not a save's: writing one there would replace the record.
    Service()->MarkNewGamePlusPopupShown();
    // The record is already in the storage here, without a frame in between. The copy lets the
    // check below prove that a refused save did not touch it.
    const auto GlobalRecord = Storage.GetFile("Global", ESaveFileKind::Data);
    ASSERT_FALSE(GlobalRecord.empty());
    Capture.Clear();
    // The spelling in lower case is refused too, because on a file system that ignores case both
    // names lead to the same file.
    for (const char* Slot : {"Global", "global"})
    {
        EXPECT_FALSE(Service()->SaveToSlot(Slot)) << Slot;
        EXPECT_EQ(Service()->GetSaveGameStage(), ESaveGameStage::Idle) << Slot;
    }
    EXPECT_EQ(Capture.Count("Cannot save: slot name refused: the slot holds the global save record"), 2);
    EXPECT_EQ(Storage.GetFile("Global", ESaveFileKind::Data), GlobalRecord);
    EXPECT_FALSE(Storage.HasFile("global", ESaveFileKind::Data));
    // An ordinary name still works after all the refusals, so none of them left the service
    // blocked.
    EXPECT_TRUE(Service()->SaveToSlot("Fine"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Fine", ESaveFileKind::Data));
}

TEST_F(FSavingTest, AtTheSaveLimitOnlyManualSavesAreRefused)
{
    for (int32 I = 0; I < USaveSystemImpl::MaxListedSaves; ++I)
    {
        const FString Slot = QS::Printf("Listed%d", I);
        // These slots consist of metadata in the storage, which is enough to be listed, so the
        // limit is reached without making real saves and waiting for each.
        PutListedSlot(Slot, MakeTestMetadata(Slot, ESaveType::Manual, "2030.01.01-00.00.00"));
    }
    RefreshSaveList();
    ASSERT_FALSE(Service()->CanCreateNewSave());
    FLogCapture Capture;
    EXPECT_FALSE(Service()->TryManualSave());
    EXPECT_TRUE(Capture.Contains("Save limit reached! Cannot create new saves."));
    // No quick save exists yet, so this one takes a new slot although the list is full. The
    // autosave below does the same.
    EXPECT_TRUE(Service()->TryQuicksave());
    ASSERT_TRUE(RunUntilIdle());
    // The quick save has started a new cooldown, which would refuse the autosave for a reason that
    // has nothing to do with the limit.
    PassCooldown();
    EXPECT_TRUE(Service()->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Default));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Quicksave0", ESaveFileKind::Data));
    EXPECT_TRUE(Storage.HasFile("Autosave0", ESaveFileKind::Data));
}

TEST_F(FSavingTest, RefusedAutosavesNameTheirReasonAndEveryLockingSavable)
{
    USaveTestOtherSavable* Other = AddSavable<USaveTestOtherSavable>();
    FLogCapture Capture;
    EXPECT_FALSE(Service()->TryAutosave("Quest", "Gate", false, EQuestAutosaveType::Final));
    EXPECT_TRUE(Capture.Contains("Cannot save game [FinalAuto][Quest][Gate] because of: [RealTimeCooldownNotPassed]"));

    PassCooldown();
    Savable->bLocked = true;
    Savable->LockReason = "in dialogue";
    // This savable locks without giving a reason, so the message has to fill in "<not specified>"
    // for it.
    Other->bLocked = true;
    Capture.Clear();
    EXPECT_FALSE(Service()->TryAutosave("<PeriodicAutosave>", "", false, EQuestAutosaveType::Default));
    // The message goes through all locking savables in the order they were registered and does not
    // stop at the first. The tag in front comes from the autosave type: Default gives "Auto", as
    // Final gives "FinalAuto" above.
    EXPECT_TRUE(Capture.Contains("Cannot save game [Auto][<PeriodicAutosave>][] because of: [LockedSavable]\n"
                                 "Saveable: [SaveTestSavable]\nReason: in dialogue\n"
                                 "Saveable: [SaveTestOtherSavable]\nReason: <not specified>"));
}

TEST_F(FSavingTest, IgnoringTheLockSavesDuringTheCooldownOrALockButNotDuringAnotherSave)
{
    AddSavable<USaveTestOtherSavable>()->bLocked = true;
    // The third argument asks to ignore the lock. The savable added above stays locked through the
    // whole test, so each save that succeeds here does so against it.
    ASSERT_TRUE(Service()->TryAutosave("Quest", "Gate", true, EQuestAutosaveType::ReturnToSafety));
    FLogCapture Capture;
    // Ignoring the lock does not reach this far: the first save is still in AsyncSaving, and the
    // refusal names that stage.
    EXPECT_FALSE(Service()->TryAutosave("Quest", "Again", true, EQuestAutosaveType::Debug));
    EXPECT_TRUE(Capture.Contains("Cannot save game [Debug][Quest][Again] even despite ignoring save lock because of save game stage: [AsyncSaving]"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("ReturnToSafetyAutosave", ESaveFileKind::Data));
    // No PassCooldown stands before this call on purpose, so the save has to get past the cooldown
    // of the previous one as well as the lock.
    EXPECT_TRUE(Service()->TryAutosave("Quest", "Gate", true, EQuestAutosaveType::NewGamePlusBase)) << "during the cooldown";
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("GameEndSave0", ESaveFileKind::Data));
    EXPECT_EQ(Service()->GetSaveInfo("GameEndSave0").SaveType, ESaveType::NewGamePlusBase);
}

TEST_F(FSavingTest, ADebugSaveLeavesTheAutosaveAndCooldownTimersRunning)
{
    // The 30 frames add half a second to both timers; most of the three seconds required below
    // comes from the cooldown passed in SetUp.
    Frames(30);
    const float SinceLast = Service()->GetTimeSinceLastSave();
    const float TowardAutosave = Service()->GetTimeTowardPeriodicAutosave();
    ASSERT_GT(SinceLast, 3.0f);
    ASSERT_TRUE(Service()->TryAutosave("Cheat", "", false, EQuestAutosaveType::Debug));
    // No frame runs between the request and this check, so a timer that had been reset would read
    // 0 and fail at once.
    EXPECT_GE(Service()->GetTimeSinceLastSave(), SinceLast);
    EXPECT_GE(Service()->GetTimeTowardPeriodicAutosave(), TowardAutosave);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Debugsave0", ESaveFileKind::Data));
    EXPECT_FALSE(Service()->IsSavingLocked()) << "no cooldown after a debug save";

    // The counterpart: an ordinary save sets both timers to zero within the call, before its files
    // are written. It also shows that the debug save started no cooldown, as no wait comes before
    // it.
    ASSERT_TRUE(Service()->TryQuicksave());
    EXPECT_EQ(Service()->GetTimeSinceLastSave(), 0.0f);
    EXPECT_EQ(Service()->GetTimeTowardPeriodicAutosave(), 0.0f);
    ASSERT_TRUE(RunUntilIdle());
}

TEST_F(FSavingTest, QuickSavesRotateThroughFiveSlotsOverwritingTheOldest)
{
    for (int32 I = 0; I < 7; ++I)
    {
        // The oldest slot is picked by its saved date, so each save gets its own minute, which
        // also serves as its mark in the names compared below.
        FPlatformTime::SetCalendarOverride({2030, 5, 1, 12, I, 0, 0});
        ASSERT_TRUE(Service()->TryQuicksave()) << I;
        ASSERT_TRUE(RunUntilIdle());
        PassCooldown();
    }
    std::vector<FString> Names;
    Service()->ForEachSave(ESaveGameTypeFilter::QuicksaveOnly, [&](const FUISaveInfo& Info) {
        Names.push_back(QS::Printf("%s@%02d", Info.Name.c_str(), Info.Date.GetMinute()));
    });
    // Saves 0 to 4 fill the five slots. Save 5 then replaces Quicksave0, the oldest with minute
    // 00, and save 6 replaces Quicksave1 with minute 01, so minutes 02 to 06 remain.
    EXPECT_THAT(Names, testing::UnorderedElementsAre("Quicksave0@05", "Quicksave1@06", "Quicksave2@02", "Quicksave3@03", "Quicksave4@04"));
}

TEST_F(FSavingTest, TheCompressionSettingChoosesTheFormatAndAnUnavailableOneFallsBackToZlib)
{
    struct FCase
    {
        const char* Setting;
        SaveFileLayout::EFormatByte Format;
    };
    // Setting 2 asks for Oodle and gets Zlib instead, the same format that 3 asks for directly; 0
    // and 1 both store the data uncompressed.
    const FCase Cases[] = {{"2", SaveFileLayout::EFormatByte::Zlib}, {"3", SaveFileLayout::EFormatByte::Zlib}, {"4", SaveFileLayout::EFormatByte::Gzip},
                           {"5", SaveFileLayout::EFormatByte::LZ4},  {"0", SaveFileLayout::EFormatByte::None}, {"1", SaveFileLayout::EFormatByte::None}};
    for (const FCase& Case : Cases)
    {
        // The scope ends with each pass, so the setting returns to its former value before the
        // next case applies its own.
        FScopedConsoleValue Compression("ov.save.compression", Case.Setting);
        FLogCapture Capture;
        const FString Slot = FString("Format") + Case.Setting;
        ASSERT_TRUE(Service()->SaveToSlot(Slot)) << Case.Setting;
        ASSERT_TRUE(RunUntilIdle());
        const auto Bytes = Storage.GetFile(Slot, ESaveFileKind::Data);
        ASSERT_GT(Bytes.size(), 12u);
        // The format is recorded in byte 12 of the data file, so the check sees what was really
        // written and not what was asked for. The size check before it keeps the index within the
        // file.
        EXPECT_EQ(Bytes[12], uint8(Case.Format)) << Case.Setting;
        EXPECT_EQ(Capture.Contains("Save compression Oodle is not available here; saving with Zlib"), FString(Case.Setting) == "2");
        PassCooldown();
    }
    // Said once per run, not at every save.
    FScopedConsoleValue Compression("ov.save.compression", "2");
    // A new capture starts here, so the warning from the first case with setting 2 cannot be found
    // in it and a repeated one would be.
    FLogCapture Capture;
    ASSERT_TRUE(Service()->SaveToSlot("FormatAgain"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Storage.GetFile("FormatAgain", ESaveFileKind::Data).at(12), uint8(SaveFileLayout::EFormatByte::Zlib));
    EXPECT_FALSE(Capture.Contains("is not available here"));
}

TEST_F(FSavingTest, ThePeriodicAutosaveNeedsTimeAndAMetreOfMovementWhileGameplayIsVisible)
{
    // Within a metre of the last save's place: no autosave however long.
    ASSERT_TRUE(Service()->TryQuicksave());
    ASSERT_TRUE(RunUntilIdle());
    // One unit is a centimetre, so 99 stays just below the metre that the autosave asks for.
    Pawn()->SetActorLocation(Pawn()->GetActorLocation() + FVector(99, 0, 0));
    // The cooldown after the save holds the time back as well.
    Frames(int32(185 * 60));
    EXPECT_GT(Service()->GetTimeTowardPeriodicAutosave(), 180.0f);
    EXPECT_FALSE(Storage.HasFile("Autosave0", ESaveFileKind::Data));

    // Moved a metre: the next frame saves.
    Pawn()->SetActorLocation(Pawn()->GetActorLocation() + FVector(1, 0, 0));
    // The pawn is now 100 units from the place of the last save. The time was already sufficient,
    // so movement was the one condition missing and a single frame starts the save.
    NextFrame();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Storage.HasFile("Autosave0", ESaveFileKind::Data));
    EXPECT_EQ(Service()->GetSaveInfo("Autosave0").SaveType, ESaveType::Auto);

    // Time counts only while saving is unlocked, gameplay visible and the game running.
    PassCooldown();
    // Taken after the cooldown, so that in the checks below the timer is held by the blocker or
    // the pause and not by a locked save.
    const float Start = Service()->GetTimeTowardPeriodicAutosave();
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    Visibility->PushVisibilityBlocker("Menu");
    // Two seconds pass, which the timer would clearly show if it were running.
    Frames(120);
    EXPECT_EQ(Service()->GetTimeTowardPeriodicAutosave(), Start);
    // The blocker goes before the game is paused, so each of the two conditions is shown to stop
    // the timer on its own.
    Visibility->PopVisibilityBlocker("Menu");
    World()->SetPaused(true);
    Frames(120);
    EXPECT_EQ(Service()->GetTimeTowardPeriodicAutosave(), Start);
    World()->SetPaused(false);
    Frames(60);
    // With both lifted, 60 frames count as one second again, so the stops before were holds and
    // not a reset.
    EXPECT_NEAR(Service()->GetTimeTowardPeriodicAutosave() - Start, 1.0f, 1e-3);
}

TEST_F(FSaveSystemTest, ThePeriodicAutosaveNeedsTheLevelsPermission)
{
    // This map replaces the usual one because the permission belongs to the level's world
    // settings. The test therefore builds on the plain fixture and not on FSavingTest, whose
    // savable would belong to the world left behind.
    LoadTestMap("/Game/Maps/SaveTestNorth");
    // Comes after the map has loaded, because AddSavable creates the savable in the current world
    // and it leaves the service together with that world.
    AddSavable();
    Frames(int32(181 * 60));
    Pawn()->SetActorLocation(FVector(0, 0, 0));
    Frames(2);
    EXPECT_FALSE(Storage.HasFile("Autosave0", ESaveFileKind::Data));
}
