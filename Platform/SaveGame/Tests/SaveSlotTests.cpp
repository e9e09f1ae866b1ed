// A whole save of a slot: failed, stopped and killed saves, two processes saving one slot, damaged journals and
// things at a slot's paths that are not files. Afterwards every slot is wholly one save.
#include "Core/Log.h"
#include "Core/Paths.h"
#include "SaveBytes.h"
#include "SaveGame/SaveGameSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Save number N: its three files name it; every third save has no thumbnail.
ISaveGameSystem::FSlotContents Generation(int32 N)
{
    // The number is in each file's content, so files from two different saves can be told apart.
    // Generation(2) has "data 2", "meta 2" and "png 2"; Generation(3) has no thumbnail.
    ISaveGameSystem::FSlotContents Contents;
    Contents.Data = std::make_shared<FBytes>(Bytes(QS::Printf("data %d", N)));
    Contents.MetadataText = QS::Printf("meta %d", N);
    if (N % 3 != 0)
        Contents.Thumbnail = std::make_shared<FBytes>(Bytes(QS::Printf("png %d", N)));
    return Contents;
}

class FSaveSlotTest : public testing::Test
{
protected:
    // The directory is named after the test and may remain from an earlier run, so it is emptied
    // before use.
    void SetUp() override
    {
        SavedBefore = FPaths::ProjectSavedDir();
        FPaths::SetProjectSavedDir(FPaths::Combine(SavedBefore, testing::UnitTest::GetInstance()->current_test_info()->name()));
        Dir = fs::path(FPaths::SaveGameDir());
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
        System = GetSaveGameSystem();
    }
    void TearDown() override
    {
        // Goes before the wait, because the hooks refer to locals of a test that has already
        // ended.
        SetSaveFileStepHookForTests(nullptr);
        System->WaitForAsyncOperations();
        FPaths::SetProjectSavedDir(SavedBefore);
    }

    // The save the slot's files on disk hold, read without using the slot (so nothing is completed): its
    // number, or -1 when the files come from different saves or are not whole.
    int32 SaveOnDisk(std::string_view Slot) const
    {
        FString Data, Meta, Png;
        const bool bData = FFileHelper::LoadFileToString(Data, (Dir / (FString(Slot) + ".sav")).string());
        const bool bMeta = FFileHelper::LoadFileToString(Meta, (Dir / (FString(Slot) + ".meta")).string());
        const bool bPng = FFileHelper::LoadFileToString(Png, (Dir / (FString(Slot) + ".png")).string());
        int32 N = -1;
        // The number is read from the data and then printed again for comparison, because sscanf
        // alone would take "data 12x" for 12.
        if (!bData || !bMeta || std::sscanf(Data.c_str(), "data %d", &N) != 1 || Data != QS::Printf("data %d", N) || Meta != QS::Printf("meta %d", N))
            return -1;
        // A thumbnail that should not be there counts as a mix too: save 3 with the "png 1" of an
        // older save gives -1.
        if (N % 3 == 0 ? bPng : (!bPng || Png != QS::Printf("png %d", N)))
            return -1;
        return N;
    }
    // The save the slot holds once it is used (its unfinished save completed or discarded), checked through the
    // storage's own reads.
    int32 SaveAfterUse(std::string_view Slot)
    {
        // Listing and loading come first, since either is a use that settles an unfinished save.
        // The files are then read directly, so the answer does not rest on the storage's own word.
        ISaveGameSystem::FSlotListing Listing;
        EXPECT_TRUE(System->ListSaves(0, Listing));
        FBytes Data;
        EXPECT_TRUE(System->LoadGame(Slot, 0, Data));
        return SaveOnDisk(Slot);
    }
    std::vector<FString> Files() const
    {
        std::vector<FString> Names;
        std::error_code Ec;
        for (const auto& Entry : fs::directory_iterator(Dir, Ec))
            Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    // Names the files in sorted order, as Files gives them, with the thumbnail between the other
    // two.
    std::vector<FString> SlotFiles(std::string_view Slot, bool bThumbnail) const
    {
        std::vector<FString> Names = {FString(Slot) + ".meta", FString(Slot) + ".sav"};
        if (bThumbnail)
            Names.insert(Names.begin() + 1, FString(Slot) + ".png");
        return Names;
    }
    // Runs Work in a child process, which ends with _exit, and waits for it; answers its exit status.
    template <typename F>
    int32 InChild(F&& Work)
    {
        // fork copies just the calling thread, so work still in progress on another would never
        // finish in the child.
        System->WaitForAsyncOperations();
        const pid_t Child = ::fork();
        if (Child == 0)
        {
            // Runs on the child's own copy of memory, so a hook set here is not seen by the
            // parent. _exit skips the test program's own cleanup, which belongs to the parent.
            Work();
            ::_exit(0);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        // This is the raw status from waitpid; callers take it apart with WIFEXITED and
        // WEXITSTATUS.
        return Status;
    }

    FString SavedBefore;
    fs::path Dir;
    ISaveGameSystem* System = nullptr;
};

// Every hook call of one whole save, in order.
std::vector<std::pair<ESaveFileStep, bool>> StepsOfASave(ISaveGameSystem* System, int32 N)
{
    // The hook is called before and after a step, with bAfter telling which. Returning true lets
    // the save go on, so this records without disturbing it. The hook holds a reference to Steps
    // and must be removed before the function returns.
    std::vector<std::pair<ESaveFileStep, bool>> Steps;
    SetSaveFileStepHookForTests([&](ESaveFileStep Step, bool bAfter, const FString&) {
        Steps.emplace_back(Step, bAfter);
        return true;
    });
    EXPECT_EQ(System->SaveSlot("Slot", 0, Generation(N)), ESlotWriteResult::Written);
    SetSaveFileStepHookForTests(nullptr);
    return Steps;
}
} // namespace

TEST_F(FSaveSlotTest, ASaveThatFailsAtAnyFileStepLeavesTheSlotWhollyOldOrWhollyNewAndSaysWhich)
{
    // Over a save with a thumbnail, by one with and by one without.
    for (const int32 New : {2, 3})
    {
        ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
        const size_t StepCount = StepsOfASave(System, 1).size();
        // Guards the loop below: with no hook calls it would run zero times and pass.
        ASSERT_GT(StepCount, 20u);
        for (size_t Failing = 0; Failing < StepCount; ++Failing)
        {
            // Puts save 1 back for each round. It must also succeed after whatever the failed save
            // before it left behind.
            ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
            size_t Call = 0;
            // Fails exactly one call. With Failing at 3, calls 0 to 2 pass, call 3 returns false
            // and later calls pass again.
            SetSaveFileStepHookForTests([&](ESaveFileStep, bool, const FString&) { return Call++ != Failing; });
            const ESlotWriteResult Result = System->SaveSlot("Slot", 0, Generation(New));
            SetSaveFileStepHookForTests(nullptr);
            const FString Where = QS::Printf("save %d failing at step %zu", New, Failing);
            // The answer must match the disk at once. Just an unfinished save may have files from
            // both saves at this point, so there the check waits for the next use.
            switch (Result)
            {
            case ESlotWriteResult::Written: EXPECT_EQ(SaveOnDisk("Slot"), New) << Where; break;
            case ESlotWriteResult::NotWritten: EXPECT_EQ(SaveOnDisk("Slot"), 1) << Where; break;
            case ESlotWriteResult::Unfinished: break; // the journal is whole: the next use completes it
            }
            // An unfinished save counts as the new one, because using the slot must complete it
            // and never roll it back.
            EXPECT_EQ(SaveAfterUse("Slot"), Result == ESlotWriteResult::NotWritten ? 1 : New) << Where;
            // The exact list also shows that no temporary, lock or journal file remains. The
            // thumbnail is expected when save 1 stayed or when the new save has one, so it is
            // missing just after save 3.
            EXPECT_EQ(Files(), SlotFiles("Slot", Result == ESlotWriteResult::NotWritten || New % 3 != 0)) << Where;
        }
    }
}

TEST_F(FSaveSlotTest, ASaveStoppedAtAnyFileStepIsCompletedOrDiscardedByWhoeverUsesTheSlotNext)
{
    ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
    const auto Steps = StepsOfASave(System, 1);
    // Both outcomes are counted, because a run that gave only one of them would have tested one
    // side of the journal.
    int32 Completed = 0;
    int32 Discarded = 0;
    for (size_t Stop = 0; Stop < Steps.size(); ++Stop)
    {
        ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
        // The stop needs a real process end: in the child no code after the chosen step runs, so
        // no cleanup can hide what is left on disk.
        const int32 Status = InChild([&] {
            size_t Call = 0;
            SetSaveFileStepHookForTests([&](ESaveFileStep, bool, const FString&) {
                if (Call++ == Stop)
                    ::_exit(9); // the process ends here, as if killed
                return true;
            });
            System->SaveSlot("Slot", 0, Generation(2));
        });
        // Status 9 proves the hook reached the chosen step. A save that ran to its end would let
        // the child exit with 0.
        ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 9) << "step " << Stop;
        // The parent is the next user of the slot and settles what the child left.
        const int32 After = SaveAfterUse("Slot");
        EXPECT_THAT(After, testing::AnyOf(1, 2)) << "stopped at step " << Stop;
        (After == 2 ? Completed : Discarded) += 1;
        // Saves 1 and 2 both have a thumbnail, so the expected files are the same whichever one
        // won.
        EXPECT_EQ(Files(), SlotFiles("Slot", true)) << "stopped at step " << Stop;
    }
    // Stopped before its journal the save is gone; stopped after it, it is completed.
    EXPECT_GT(Completed, 0);
    EXPECT_GT(Discarded, 0);
}

TEST_F(FSaveSlotTest, SavesKilledAtRandomMomentsLeaveEverySlotWhollyOneSave)
{
    ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
    // A fixed seed gives the same sequence of random numbers each run, though the moment the kill
    // lands still varies with the machine.
    std::mt19937 Random(12);
    std::uniform_int_distribution<int> Microseconds(0, 3000);
    for (int32 Round = 0; Round < 25; ++Round)
    {
        System->WaitForAsyncOperations();
        const pid_t Child = ::fork();
        if (Child == 0)
        {
            // Has no end of its own; the parent's SIGKILL stops it, often in the middle of a save.
            // Its numbers start at 2 again each round, so the slot's number may go down between
            // rounds.
            for (int32 N = 2;; ++N)
                System->SaveSlot("Slot", 0, Generation(N));
        }
        ::usleep(useconds_t(Microseconds(Random)));
        ::kill(Child, SIGKILL);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        const int32 After = SaveAfterUse("Slot");
        // Any whole save will do, since the kill may come after any number of them. A mix of saves
        // would give -1.
        EXPECT_GE(After, 1) << "round " << Round;
        EXPECT_EQ(Files(), SlotFiles("Slot", After % 3 != 0)) << "round " << Round;
    }
}

TEST_F(FSaveSlotTest, TwoProcessesSavingOneSlotTakeTurns)
{
    ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
    System->WaitForAsyncOperations();
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        // The child cannot report through the parent's test results, so it folds its outcome into
        // its exit status.
        bool bAll = true;
        // The two processes use separate ranges, 1000 to 1099 here and 2000 to 2099 in the parent,
        // so the final number tells whose save it is. The call stands before && so that each save
        // is made even after one has failed.
        for (int32 N = 1000; N < 1100; ++N)
            bAll = System->SaveSlot("Slot", 0, Generation(N)) == ESlotWriteResult::Written && bAll;
        ::_exit(bAll ? 0 : 1);
    }
    int32 Written = 0;
    for (int32 N = 2000; N < 2100; ++N)
        Written += System->SaveSlot("Slot", 0, Generation(N)) == ESlotWriteResult::Written;
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "the other process's saves all went through";
    EXPECT_EQ(Written, 100);
    // Read without using the slot, since saves that all went through leave nothing to complete.
    // The very last save must be the last one of its process, hence 1099 or 2099.
    const int32 After = SaveOnDisk("Slot");
    EXPECT_TRUE(After == 1099 || After == 2099) << After;
    EXPECT_EQ(Files(), SlotFiles("Slot", After % 3 != 0));
}

TEST_F(FSaveSlotTest, AJournalThatIsNotWholeIsDiscardedWithTheFilesWrittenForIt)
{
    ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
    // A real journal of a save stopped just before its renames, to damage.
    const auto Steps = StepsOfASave(System, 1);
    ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written);
    size_t FirstRename = 0;
    // Finds the number of the first hook call for a rename. It holds for save 2 as well, because
    // saves 1 and 2 both have three files and go through the same steps.
    while (Steps[FirstRename].first != ESaveFileStep::Rename)
        ++FirstRename;
    // Ends the child at that call, when the journal is written but none of the slot's files has
    // been replaced.
    ASSERT_EQ(WEXITSTATUS(InChild([&] {
                  size_t Call = 0;
                  SetSaveFileStepHookForTests([&](ESaveFileStep, bool, const FString&) {
                      if (Call++ == FirstRename)
                          ::_exit(9);
                      return true;
                  });
                  System->SaveSlot("Slot", 0, Generation(2));
              })),
              9);
    FBytes Journal;
    ASSERT_TRUE(FFileHelper::LoadFileToBytes(Journal, (Dir / "Slot.journal").string()));
    FString Reason;
    EXPECT_TRUE(IsWholeSaveJournal(Journal, "Slot", Reason)) << Reason;
    // The journal carries its slot's name, so the same bytes are refused for another slot.
    EXPECT_FALSE(IsWholeSaveJournal(Journal, "Other", Reason));
    EXPECT_TRUE(IsWholeSaveJournal(MakeWholeSaveJournal("Slot"), "Slot", Reason)) << Reason;
    // Keeps the stopped state beside the save directory, because using the slot settles it and
    // each case needs it fresh.
    const fs::path Saved = Dir.parent_path() / "Stopped";
    fs::remove_all(Saved);
    fs::copy(Dir, Saved);

    struct FCase
    {
        const char* What;
        std::function<void(FBytes&)> Damage;
        const char* Reason;
    };
    // Each case is damaged in one way. The changed byte keeps the length right, so just the
    // checksum can catch it, while cut, empty and longer journals are caught by their size.
    const std::vector<FCase> Cases = {
        {"cut short", [](FBytes& J) { J.resize(J.size() - 3); }, "it is incomplete"},
        {"empty", [](FBytes& J) { J.clear(); }, "it is incomplete or not a journal"},
        {"a byte changed", [](FBytes& J) { J[9] ^= 1; }, "its checksum does not match"},
        {"longer", [](FBytes& J) { J.push_back(0); }, "it is incomplete"},
    };
    for (const FCase& Case : Cases)
    {
        fs::remove_all(Dir);
        fs::copy(Saved, Dir);
        FBytes Damaged = Journal;
        Case.Damage(Damaged);
        fs::remove(Dir / "Slot.journal");
        ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(Damaged.begin(), Damaged.end()), (Dir / "Slot.journal").string()));
        FLogCapture Capture;
        // Save 2's files are complete at this point, but without a whole journal they must not be
        // used, so the slot stays at save 1.
        EXPECT_EQ(SaveAfterUse("Slot"), 1) << Case.What;
        EXPECT_EQ(Files(), SlotFiles("Slot", true)) << Case.What;
        EXPECT_TRUE(Capture.Contains("An unfinished save of slot Slot is discarded")) << Case.What;
        EXPECT_TRUE(Capture.Contains(Case.Reason)) << Case.What;
    }
    // A whole journal of another slot does not act on this one.
    fs::remove_all(Dir);
    fs::copy(Saved, Dir);
    // The content still names Slot while the file name says Other, so it must act on neither.
    fs::rename(Dir / "Slot.journal", Dir / "Other.journal");
    FLogCapture Capture;
    EXPECT_EQ(SaveAfterUse("Slot"), 1);
    EXPECT_TRUE(Capture.Contains("it belongs to another slot"));
    // The undamaged journal completes the save.
    fs::remove_all(Dir);
    fs::copy(Saved, Dir);
    // The counterpart to the cases above: the same files with an intact journal give save 2, so
    // the refusals came from the damage.
    EXPECT_EQ(SaveAfterUse("Slot"), 2);
    fs::remove_all(Saved);
}

TEST_F(FSaveSlotTest, WhatIsNotAFileAtASlotsPathIsRefusedByNameAndNeverWaitedOn)
{
    // Piped is a whole save whose metadata is then swapped for a pipe, so its data must stay
    // readable.
    ASSERT_EQ(System->SaveSlot("Piped", 0, Generation(1)), ESlotWriteResult::Written);
    ASSERT_TRUE(fs::remove(Dir / "Piped.meta"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((Dir / "Piped.meta").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((Dir / "OnlyPipe.sav").c_str(), 0644), 0);
    fs::create_directories(Dir / "Folder.png");
    // /dev/zero never ends, so a reader that followed the link would not finish either.
    fs::create_symlink("/dev/zero", Dir / "Device.sav");
    const FString PipePath = (Dir / "Piped.meta").string();

    FLogCapture Capture;
    FString Meta;
    EXPECT_FALSE(System->LoadMetadata("Piped", 0, Meta));
    EXPECT_TRUE(Capture.Contains(PipePath + ": it is a named pipe, not a file"));
    FBytes Data;
    EXPECT_FALSE(System->LoadGame("Device", 0, Data));
    EXPECT_FALSE(System->LoadGame("OnlyPipe", 0, Data));
    EXPECT_FALSE(System->LoadThumbnail("Folder", 0, Data));
    EXPECT_TRUE(Capture.Contains("Cannot read Device: " + (Dir / "Device.sav").string() + " is a symbolic link, not a file of the slot: it must be removed"))
        << "a link is not followed, not even to a device";
    ISaveGameSystem::FSlotListing Listing;
    ASSERT_TRUE(System->ListSaves(0, Listing));
    // A slot needs a real data file to be listed. Piped has one and appears with empty metadata;
    // the others have a pipe, a link or no data file at all.
    EXPECT_THAT(Listing, testing::ElementsAre(testing::Pair("Piped", "")));

    // A save does not replace it: the slot stays as it was.
    Capture.Clear();
    // The whole save is refused because of one file, so data and thumbnail are not replaced
    // either, as the read of "data 1" below confirms.
    EXPECT_EQ(System->SaveSlot("Piped", 0, Generation(2)), ESlotWriteResult::NotWritten);
    EXPECT_FALSE(System->SaveMetadata("Piped", 0, "meta 2"));
    EXPECT_EQ(System->SaveSlot("Folder", 0, Generation(2)), ESlotWriteResult::NotWritten);
    EXPECT_TRUE(Capture.Contains("Cannot save Piped: " + PipePath + " is a named pipe, not a file of the slot: it must be removed"));
    struct stat Info{};
    // lstat looks at the entry itself without opening it, so the check cannot block on the pipe.
    ASSERT_EQ(::lstat(PipePath.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISFIFO(Info.st_mode));
    EXPECT_TRUE(System->LoadGame("Piped", 0, Data));
    EXPECT_EQ(Data, Bytes("data 1"));
    // The full list shows that the refused saves left no temporary or journal file and removed
    // none of the odd entries.
    EXPECT_THAT(Files(), testing::ElementsAre("Device.sav", "Folder.png", "OnlyPipe.sav", "Piped.meta", "Piped.png", "Piped.sav"));
}

TEST_F(FSaveSlotTest, TheListingRemovesLockFilesThatNoProcessHolds)
{
    ASSERT_EQ(System->SaveSlot("Killed", 0, Generation(1)), ESlotWriteResult::Written);
    ASSERT_EQ(System->SaveSlot("Busy", 0, Generation(1)), ESlotWriteResult::Written);
    // A killed save leaves its lock file; a live holder keeps its own.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("", (Dir / "Killed.lock").string()));
    // Belongs to no slot at all, so the clean-up has to go by the lock files and not by the saves
    // it lists.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("", (Dir / "Orphan.lock").string()));
    // flock ties a lock to the open file and not to the process, so this descriptor conflicts with
    // the storage's own, as one held by another process would.
    const int Held = ::open((Dir / "Busy.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(Held, 0);
    // LOCK_NB makes the test fail here instead of waiting if something else already holds the
    // lock.
    ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);
    ISaveGameSystem::FSlotListing Listing;
    ASSERT_TRUE(System->ListSaves(0, Listing));
    // Busy is listed with its metadata even while its lock is held.
    EXPECT_THAT(Listing, testing::ElementsAre(testing::Pair("Busy", "meta 1"), testing::Pair("Killed", "meta 1")));
    EXPECT_THAT(Files(), testing::ElementsAre("Busy.lock", "Busy.meta", "Busy.png", "Busy.sav", "Killed.meta", "Killed.png", "Killed.sav"));
    ::close(Held);
    EXPECT_EQ(SaveOnDisk("Killed"), 1);
}

TEST_F(FSaveSlotTest, WhatIsNotAFileAtOneOfASlotsOwnNamesIsNeverRemovedOrFollowedAndEverySaveOfTheSlotIsRefusedNamingIt)
{
    // Lies outside the save directory and is what the links point to, so a write through a link
    // would change this text.
    const fs::path Outside = Dir.parent_path() / "Outside.txt";
    // The names a save of the slot uses: its lock, its temporary files, its journal and the three
    // files themselves. With three kinds of entry for each, that makes 24 rounds.
    const char* Names[] = {".lock", ".sav.tmp", ".meta.tmp", ".png.tmp", ".journal", ".sav", ".meta", ".png"};
    // Make puts the entry in place, and Is recognises it afterwards from its lstat mode, so an
    // entry swapped for a plain file is noticed.
    struct FKind
    {
        const char* What;
        std::function<void(const fs::path&)> Make;
        std::function<bool(const struct stat&)> Is;
    };
    // The directory is given a child because an empty one could be deleted by a plain remove. What
    // doubles as the wording expected in the log.
    const FKind Kinds[] = {
        {"a directory", [](const fs::path& P) { fs::create_directories(P / "inside"); }, [](const struct stat& S) { return S_ISDIR(S.st_mode); }},
        {"a named pipe", [](const fs::path& P) { ASSERT_EQ(::mkfifo(P.c_str(), 0644), 0); }, [](const struct stat& S) { return S_ISFIFO(S.st_mode); }},
        {"a symbolic link", [&](const fs::path& P) { fs::create_symlink(Outside, P); }, [](const struct stat& S) { return S_ISLNK(S.st_mode); }},
    };
    for (const char* Name : Names)
    {
        for (const FKind& Kind : Kinds)
        {
            const FString Where = FString(Kind.What) + " at Slot" + Name;
            fs::remove_all(Dir);
            ASSERT_EQ(System->SaveSlot("Slot", 0, Generation(1)), ESlotWriteResult::Written) << Where;
            ASSERT_TRUE(FFileHelper::SaveStringToFile("not the game's", Outside.string()));
            const fs::path Foreign = Dir / (FString("Slot") + Name);
            // Clears the slot's real file where there is one. For names such as .lock nothing need
            // be there, and remove then just answers false.
            fs::remove(Foreign);
            Kind.Make(Foreign);
            // Taken with the odd entry in place, so the later comparison catches both a removed
            // file and an added one.
            std::vector<FString> Before = Files();

            FLogCapture Capture;
            EXPECT_EQ(System->SaveSlot("Slot", 0, Generation(2)), ESlotWriteResult::NotWritten) << Where;
            EXPECT_FALSE(System->SaveGame("Slot", 0, Bytes("data 2"))) << Where;
            EXPECT_FALSE(System->SaveMetadata("Slot", 0, "meta 2")) << Where;
            EXPECT_FALSE(System->DeleteGame("Slot", 0)) << Where;
            ISaveGameSystem::FSlotListing Listing;
            EXPECT_TRUE(System->ListSaves(0, Listing)) << Where;
            const FString Message = Foreign.string() + " is " + Kind.What + ", not a file of the slot: it must be removed";
            // SaveSlot, SaveGame and SaveMetadata each give this message once, whichever name is
            // blocked; the delete has a wording of its own.
            EXPECT_EQ(Capture.Count("Cannot save Slot: " + Message), 3) << Where;
            EXPECT_EQ(Capture.Count("Cannot delete Slot: " + Message), 1) << Where;

            struct stat Info{};
            // stat would follow the link and describe Outside.txt, so the link itself could not be
            // recognised.
            ASSERT_EQ(::lstat(Foreign.c_str(), &Info), 0) << Where;
            EXPECT_TRUE(Kind.Is(Info)) << Where;
            EXPECT_EQ(Files(), Before) << Where;
            FString Text;
            EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Outside.string()));
            EXPECT_EQ(Text, "not the game's") << Where << ": the link was followed";
            // Name and What are char pointers, so they are wrapped in string_view to compare the
            // text and not the addresses.
            if (std::string_view(Kind.What) == "a symbolic link" && std::string_view(Name) == ".sav")
            {
                ISaveGameSystem::FBytes Read;
                EXPECT_FALSE(System->LoadGame("Slot", 0, Read)) << Where << ": the link is not read through";
                EXPECT_TRUE(Read.empty());
                EXPECT_EQ(Capture.Count("Cannot read Slot: " + Message), 1) << Where;
            }
            // With .sav, .meta or .png taken by the odd entry the slot cannot be whole, so the
            // last check is skipped. With the lock, temporary and journal names all three real
            // files must still be save 1.
            if (std::string_view(Name).find(".tmp") == std::string_view::npos && std::string_view(Name) != ".journal" && std::string_view(Name) != ".lock")
                continue; // the slot's own file is the foreign one
            EXPECT_EQ(SaveOnDisk("Slot"), 1) << Where;
        }
    }
    fs::remove(Outside);
}
