#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "SaveBytes.h"
#include "SaveGame/SaveGameSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Each test gets an empty save directory of its own.
class SaveGameSystemTest : public testing::Test
{
protected:
    // Changes the path but creates no directory, which the listing test relies on for its first
    // check.
    void SetUp() override
    {
        const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
        SavedBefore = FPaths::ProjectSavedDir();
        Saved = FPaths::Combine(SavedBefore, Info->name());
        FPaths::SetProjectSavedDir(Saved);
        System = GetSaveGameSystem();
    }
    // Finishes the work and its completions before the path is put back, so nothing of this test
    // runs against the next one's directory.
    void TearDown() override
    {
        System->WaitForAsyncOperations();
        FGameThreadQueue::Drain();
        FPaths::SetProjectSavedDir(SavedBefore);
    }
    // Lets the asynchronous work finish and runs its completions, as the next frame would.
    void NextFrame()
    {
        System->WaitForAsyncOperations();
        FGameThreadQueue::Drain();
    }
    // A missing directory gives an empty list through the error code instead of an exception.
    // Sorting is needed because the order of a directory's entries is unspecified.
    std::vector<FString> FilesInSaveDir() const
    {
        std::vector<FString> Names;
        std::error_code Ec;
        for (const auto& Entry : fs::directory_iterator(fs::path(FPaths::SaveGameDir()), Ec))
            Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    FString SavedBefore;
    FString Saved;
    ISaveGameSystem* System = nullptr;
};
} // namespace

TEST(SaveGameSlotName, RefusesNamesThatCouldReachOutsideTheSaveDirectory)
{
    struct FCase
    {
        FString Name;
        bool bValid;
    };
    // The cases mark where the rule turns: one leading dot is accepted but two dots in a row are
    // refused anywhere in a name, and 200 characters pass where 201 do not. The name with a zero
    // byte is built with its length of 8, since a plain literal would end at "Nul".
    const std::vector<FCase> Cases = {
        {"ManualSave0", true},
        {"Quicksave 2", true},
        {"Sauvegarde \xC3\xA9t\xC3\xA9", true},
        {".hidden", true},
        {"", false},
        {"..", false},
        {"../Config/DefaultGame", false},
        {"a..b", false},
        {"Dir/Slot", false},
        {"/etc/passwd", false},
        {"Dir\\Slot", false},
        {FString("Nul\0Byte", 8), false},
        {"Line\nBreak", false},
        {"Tab\t", false},
        {"Del\x7f", false},
        {FString(200, 'a'), true},
        {FString(201, 'a'), false},
    };
    for (const FCase& Case : Cases)
    {
        FString Reason;
        // Reason is printed on a mismatch, so a name refused by the wrong rule is easy to trace.
        EXPECT_EQ(ISaveGameSystem::IsValidSlotName(Case.Name, &Reason), Case.bValid) << "\"" << Case.Name << "\" " << Reason;
    }
}

TEST_F(SaveGameSystemTest, KeepsASlotsThreeFilesBesideEachOther)
{
    EXPECT_FALSE(System->DoesSaveGameExist("Slot", 0));
    ASSERT_TRUE(System->SaveGame("Slot", 0, Bytes("data")));
    ASSERT_TRUE(System->SaveMetadata("Slot", 0, "{\"Meta\":{}}"));
    ASSERT_TRUE(System->SaveThumbnail("Slot", 0, Bytes("png")));
    EXPECT_TRUE(System->DoesSaveGameExist("Slot", 0));
    EXPECT_THAT(FilesInSaveDir(), testing::ElementsAre("Slot.meta", "Slot.png", "Slot.sav"));
    FBytes Data;
    FString Meta;
    FBytes Png;
    EXPECT_TRUE(System->LoadGame("Slot", 0, Data));
    EXPECT_TRUE(System->LoadMetadata("Slot", 0, Meta));
    EXPECT_TRUE(System->LoadThumbnail("Slot", 0, Png));
    EXPECT_EQ(Data, Bytes("data"));
    EXPECT_EQ(Meta, "{\"Meta\":{}}");
    EXPECT_EQ(Png, Bytes("png"));
    // Overwriting replaces the whole file and leaves nothing beside it.
    ASSERT_TRUE(System->SaveGame("Slot", 0, Bytes("new")));
    EXPECT_TRUE(System->LoadGame("Slot", 0, Data));
    EXPECT_EQ(Data, Bytes("new"));
    EXPECT_THAT(FilesInSaveDir(), testing::ElementsAre("Slot.meta", "Slot.png", "Slot.sav"));
    // Data still holds "new" from the load above; a failed load must empty it, not leave old bytes
    // that look like a result.
    EXPECT_FALSE(System->LoadGame("Missing", 0, Data));
    EXPECT_TRUE(Data.empty());
}

TEST_F(SaveGameSystemTest, RefusedSlotNamesTouchNoFile)
{
    FLogCapture Capture;
    FBytes Data;
    EXPECT_FALSE(System->SaveGame("../Escape", 0, Bytes("x")));
    EXPECT_FALSE(System->SaveMetadata("a/b", 0, "x"));
    EXPECT_FALSE(System->LoadGame("..", 0, Data));
    EXPECT_FALSE(System->DeleteGame("", 0));
    bool bCalled = false;
    // Starts as the opposite of what is expected, so a false can come just from the completion.
    bool bResult = true;
    // A refused name still gets its completion, on a later frame like any other, so a caller
    // waiting for it is not left hanging.
    System->SaveGameAsync("../Escape", 0, std::make_shared<FBytes>(Bytes("x")), [&](const FString&, int32, bool bOk) {
        bCalled = true;
        bResult = bOk;
    });
    NextFrame();
    EXPECT_TRUE(bCalled);
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(FilesInSaveDir().empty());
    // Followed upwards, the name would land in the parent of the save directory, where the list of
    // files above does not look.
    EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(Saved, "Escape.sav")));
    EXPECT_TRUE(Capture.Contains("slot name \"../Escape\" refused: the name contains \"..\""));
}

TEST_F(SaveGameSystemTest, DeletingASlotAnswersWhetherItsFilesAreGone)
{
    System->SaveGame("Full", 0, Bytes("d"));
    System->SaveMetadata("Full", 0, "m");
    System->SaveThumbnail("Full", 0, Bytes("p"));
    System->SaveGame("NoThumbnail", 0, Bytes("d"));
    System->SaveMetadata("NoThumbnail", 0, "m");
    EXPECT_TRUE(System->DeleteGame("Full", 0));
    // A slot without a thumbnail is still deleted with success; the false below is for a slot that
    // has no files at all.
    EXPECT_TRUE(System->DeleteGame("NoThumbnail", 0));
    EXPECT_FALSE(System->DeleteGame("Never", 0));
    EXPECT_TRUE(FilesInSaveDir().empty());
}

TEST_F(SaveGameSystemTest, ListsEverySlotWithItsMetadataText)
{
    FBytes::size_type Count = 0;
    ISaveGameSystem::FSlotListing Listing;
    EXPECT_TRUE(System->ListSaves(0, Listing)); // no directory yet: no saves
    EXPECT_TRUE(Listing.empty());
    System->SaveGame("A", 0, Bytes("d"));
    System->SaveMetadata("A", 0, "meta of A");
    System->SaveGame("B", 0, Bytes("d"));
    // Metadata without a data file is no save, so this slot must not be listed.
    System->SaveMetadata("OnlyMeta", 0, "orphan");
    FFileHelper::SaveStringToFile("x", FPaths::Combine(FPaths::SaveGameDir(), "Leftover.sav.12.3.tmp"));
    // Has the name of a data file but is a directory, so it must not be listed either.
    FPaths::MakeDirectory(FPaths::Combine(FPaths::SaveGameDir(), "Folder.sav"));
    ASSERT_TRUE(System->ListSaves(0, Listing));
    // B has no metadata and is still listed, with empty text.
    EXPECT_THAT(Listing, testing::ElementsAre(testing::Pair("A", "meta of A"), testing::Pair("B", "")));
    ISaveGameSystem::FSlotListing Async;
    System->ListSavesAsync(0, [&](bool bOk, ISaveGameSystem::FSlotListing Result) {
        EXPECT_TRUE(bOk);
        Async = std::move(Result);
        ++Count;
    });
    NextFrame();
    // A count and not a flag, so a completion that ran twice would show.
    EXPECT_EQ(Count, 1u);
    EXPECT_EQ(Async, Listing);
}

TEST_F(SaveGameSystemTest, AsynchronousCompletionsComeOnALaterFrameInRequestOrder)
{
    std::vector<FString> Events;
    auto Data = std::make_shared<FBytes>(Bytes("first"));
    System->SaveGameAsync("Slot", 3, Data, [&](const FString& Slot, int32 User, bool bOk) {
        Events.push_back(QS::Printf("saved %s %d %d", Slot.c_str(), User, bOk));
    });
    System->SaveThumbnailAsync("Slot", 3, std::make_shared<FBytes>(Bytes("png")), [&](const FString& Slot, int32, bool bOk) {
        Events.push_back(QS::Printf("thumbnail %s %d", Slot.c_str(), bOk));
    });
    // The save above may not have run yet; the load is queued behind it and so reads "first".
    System->LoadGameAsync("Slot", 3, [&](bool bOk, FBytes Read) { Events.push_back("loaded " + FString(Read.begin(), Read.end())); });
    System->LoadThumbnailAsync("Slot", 3, [&](bool bOk, FBytes Read) { Events.push_back("thumbnail read " + FString(Read.begin(), Read.end())); });
    EXPECT_TRUE(Events.empty()); // never inside the call
    // A synchronous call waits for the work requested before it.
    FBytes Read;
    EXPECT_TRUE(System->LoadGame("Slot", 3, Read));
    EXPECT_EQ(Read, Bytes("first"));
    // LoadGame waited for the earlier work, but waiting does not run completions; those need the
    // queue to be drained.
    EXPECT_TRUE(Events.empty());
    System->DeleteGameAsync("Slot", 3, [&](const FString&, int32, bool bOk) { Events.push_back(QS::Printf("deleted %d", bOk)); });
    // Queued behind the delete, so it finds no file and answers 0.
    System->LoadGameAsync("Slot", 3, [&](bool bOk, FBytes) { Events.push_back(QS::Printf("reloaded %d", bOk)); });
    NextFrame();
    EXPECT_THAT(Events, testing::ElementsAre("saved Slot 3 1", "thumbnail Slot 1", "loaded first", "thumbnail read png", "deleted 1", "reloaded 0"));
}

TEST_F(SaveGameSystemTest, AFailedWriteAnswersFalseAndLeavesNothingBehind)
{
    // A directory where the data file should be: the rename cannot replace it.
    FPaths::MakeDirectory(FPaths::Combine(FPaths::SaveGameDir(), "Blocked.sav"));
    FLogCapture Capture;
    EXPECT_FALSE(System->SaveGame("Blocked", 0, Bytes("data")));
    // Just the directory itself is listed: the failed write has removed its own temporary file.
    EXPECT_THAT(FilesInSaveDir(), testing::ElementsAre("Blocked.sav"));
    EXPECT_TRUE(Capture.Contains("Blocked.sav is a directory, not a file of the slot: it must be removed"));
}

namespace
{
// A storage kept in memory that refuses data writes: what the save service's failure tests install.
class FRefusingStorage final : public ISaveGameSystem
{
public:
    // Waits here and not in the base class, because queued work calls the virtual functions below
    // and uses Files, and both are gone once this destructor has ended.
    ~FRefusingStorage() override { WaitForAsyncOperations(); }
    // Keyed by slot and extension, such as "Slot.meta"; the directory argument is ignored.
    std::map<FString, FBytes> Files;

protected:
    // Refuses the data file and keeps the others, so a test can see one part of a save fail while
    // the rest goes through.
    bool WriteSlotFile(const FString&, std::string_view Slot, ESaveFileKind Kind, std::span<const uint8> Data) override
    {
        if (Kind == ESaveFileKind::Data)
            return false;
        Files[FString(Slot) + GetExtension(Kind)] = FBytes(Data.begin(), Data.end());
        return true;
    }
    // A whole save includes the data, so it is refused as a unit and nothing is stored.
    ESlotWriteResult WriteSlot(const FString&, std::string_view, const FSlotContents&, std::vector<ESaveFileKind>&) override
    {
        return ESlotWriteResult::NotWritten;
    }
    bool ReadSlotFile(const FString&, std::string_view Slot, ESaveFileKind Kind, FBytes& Out) override
    {
        const auto It = Files.find(FString(Slot) + GetExtension(Kind));
        if (It == Files.end())
            return false;
        Out = It->second;
        return true;
    }
    bool SlotFileExists(const FString&, std::string_view Slot, ESaveFileKind Kind) override { return Files.contains(FString(Slot) + GetExtension(Kind)); }
    bool DeleteSlotFiles(const FString&, std::string_view) override { return false; }
    bool SetSlotFileAside(const FString&, std::string_view, ESaveFileKind, FString&, FString&) override { return false; }
    // Succeeds without adding a slot, whatever Files holds.
    bool ListSlots(const FString&, FSlotListing&) override { return true; }
};
} // namespace

TEST(SaveGameSystemOverride, ATestStorageStandsInForTheSaveDirectory)
{
    FRefusingStorage Storage;
    // The override is a plain pointer to a local, so it must be taken back before Storage goes out
    // of scope.
    SetSaveGameSystemOverride(&Storage);
    EXPECT_EQ(GetSaveGameSystem(), &Storage);
    EXPECT_FALSE(GetSaveGameSystem()->SaveGame("Slot", 0, Bytes("d")));
    EXPECT_TRUE(GetSaveGameSystem()->SaveMetadata("Slot", 0, "m"));
    bool bResult = true;
    GetSaveGameSystem()->SaveGameAsync("Slot", 0, std::make_shared<FBytes>(Bytes("d")), [&](const FString&, int32, bool bOk) { bResult = bOk; });
    // Waits on the storage that took the request; the completion then comes from the game thread's
    // queue.
    Storage.WaitForAsyncOperations();
    FGameThreadQueue::Drain();
    EXPECT_FALSE(bResult);
    SetSaveGameSystemOverride(nullptr);
    // Null restores the regular storage instead of leaving none.
    EXPECT_NE(GetSaveGameSystem(), &Storage);
}
