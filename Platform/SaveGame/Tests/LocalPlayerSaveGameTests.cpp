// A local player's own record: read back with its data version and post-load step, made new for an empty slot, and a
// slot whose record is refused set aside whole before anything can be written over it.
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/LocalPlayer.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/LocalPlayerSaveGame.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveGame/SaveGameSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// A record with one saved field and one counter. Its data version of 2 lets the tests write a file
// from a newer version, 3.
class UPlayerTestRecord : public ULocalPlayerSaveGame
{
    QS_CLASS(UPlayerTestRecord, ULocalPlayerSaveGame)
public:
    int32 GetLatestDataVersion() const override { return 2; }
    // Counts the calls, so a test can tell no post-load step from one or from several.
    void HandlePostLoad() override { ++PostLoads; }
    int32 Count = 0;
    int32 PostLoads = 0;
};

// The flags decide what reaches the file: Count is written and PostLoads is not. The file names
// the class without its leading U, as /Script/SaveGameTests.PlayerTestRecord.
QS_IMPLEMENT_CLASS(UPlayerTestRecord, "SaveGameTests", [](auto& C) {
    QS_PROPERTY(C, Count, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, PostLoads, EPropertyFlags::Transient);
})

namespace
{
class LocalPlayerSaveGame : public testing::Test
{
protected:
    // Each test uses the same slot name, so a file left here would be found by the next one. The
    // damaged path needs remove_all because one test puts a directory there.
    void TearDown() override
    {
        std::filesystem::remove(Path(".sav"));
        std::filesystem::remove_all(Path(".sav.damaged"));
        DestroyAllObjects();
    }
    static FString Path(const char* Extension) { return FPaths::Combine(FPaths::SaveGameDir(), FString("PlayerRecord") + Extension); }
    // Creates the directory first, since ofstream does not. The temporary stream closes at the end
    // of its statement, so the text is on file before a load looks for it.
    static void WriteFile(const FString& File, std::string_view Text)
    {
        std::filesystem::create_directories(FPaths::SaveGameDir());
        std::ofstream(File, std::ios::binary) << Text;
    }
    // Gives an empty string when the file cannot be opened, so a missing file fails a comparison
    // with expected text.
    static FString ReadFile(const FString& File)
    {
        std::ifstream In(File, std::ios::binary);
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    UPlayerTestRecord* Load() const
    {
        return Cast<UPlayerTestRecord>(ULocalPlayerSaveGame::LoadOrCreateSaveGameForLocalPlayer(UPlayerTestRecord::StaticClass(), Player, "PlayerRecord"));
    }
    // GoogleTest builds a new fixture for each test, so each one has its own player.
    ULocalPlayer* Player = NewObject<ULocalPlayer>();
};
} // namespace

TEST_F(LocalPlayerSaveGame, AnEmptySlotGivesANewRecordAndAWrittenOneReadsBackAtItsVersionAfterItsPostLoad)
{
    UPlayerTestRecord* Fresh = Load();
    ASSERT_NE(Fresh, nullptr);
    EXPECT_FALSE(Fresh->WasLoaded());
    EXPECT_EQ(Fresh->PostLoads, 0);
    EXPECT_EQ(Fresh->GetSaveSlotName(), "PlayerRecord");
    EXPECT_EQ(Fresh->GetLocalPlayer(), Player);
    Fresh->Count = 7;
    ASSERT_TRUE(Fresh->SaveGameToSlotForLocalPlayer());
    // The whole text is compared, so an extra property would show too. PostLoads is absent, and
    // SavedDataVersion is 2 although the test never set it.
    EXPECT_EQ(ReadFile(Path(".sav")),
              "{\n\t\"Properties\": {\n\t\t\"Count\": 7,\n\t\t\"SavedDataVersion\": 2\n\t},\n\t\"SaveGameClass\": \"/Script/SaveGameTests.PlayerTestRecord\"\n}");

    UPlayerTestRecord* Read = Load();
    ASSERT_NE(Read, nullptr);
    EXPECT_TRUE(Read->WasLoaded());
    EXPECT_EQ(Read->Count, 7);
    EXPECT_EQ(Read->SavedDataVersion, 2);
    // The counter is not saved, so it starts at 0 in the object read back and 1 means exactly one
    // call.
    EXPECT_EQ(Read->PostLoads, 1);
}

TEST_F(LocalPlayerSaveGame, ARefusedRecordIsSetAsideWholeWithOneErrorNamingTheSlotAndANewRecordStandsIn)
{
    // Reason is a piece of the expected log text, so each case must be refused for its own cause
    // and not merely refused.
    const struct
    {
        const char* Name;
        const char* Text;
        const char* Reason;
    } Cases[] = {
        {"not a document", "{\"SaveGameClass\": \"/Script/SaveGameTests.PlayerTestRecord\", \"Prop", "does not parse"},
        {"another class", R"({"SaveGameClass": "/Script/SaveGameTests.StaticsTestSave", "Properties": {"Count": 3}})",
         "holds a StaticsTestSave record, not a PlayerTestRecord"},
        {"a value of the wrong type", R"({"SaveGameClass": "/Script/SaveGameTests.PlayerTestRecord", "Properties": {"Count": "many"}})",
         "PlayerTestRecord.Count"},
        {"a newer version", R"({"SaveGameClass": "/Script/SaveGameTests.PlayerTestRecord", "Properties": {"SavedDataVersion": 3, "Count": 3}})",
         "data version 3, newer than this build's 2"},
    };
    for (const auto& Case : Cases)
    {
        // Puts an earlier damaged record in the way, to show that the newer one replaces it.
        WriteFile(Path(".sav.damaged"), "an older damaged record");
        WriteFile(Path(".sav"), Case.Text);
        // Made anew for each case, so the error count below does not carry over from the case
        // before.
        FLogCapture Capture;
        UPlayerTestRecord* Record = Load();
        ASSERT_NE(Record, nullptr) << Case.Name;
        EXPECT_FALSE(Record->WasLoaded()) << Case.Name;
        // Two of the refused texts hold a Count of 3; a 0 here shows that nothing of them reached
        // the new record.
        EXPECT_EQ(Record->Count, 0) << Case.Name;
        int32 Errors = 0;
        for (const FLogLine& Line : Capture.GetLines())
        {
            Errors += Line.Verbosity == ELogVerbosity::Error ? 1 : 0;
        }
        EXPECT_EQ(Errors, 1) << Case.Name;
        EXPECT_TRUE(Capture.Contains("slot PlayerRecord is refused")) << Case.Name;
        EXPECT_TRUE(Capture.Contains(Case.Reason)) << Case.Name;
        EXPECT_TRUE(Capture.Contains(Path(".sav") + " set aside as " + Path(".sav.damaged"))) << Case.Name;
        EXPECT_FALSE(std::filesystem::exists(Path(".sav"))) << Case.Name;
        EXPECT_EQ(ReadFile(Path(".sav.damaged")), Case.Text) << Case.Name << ": the older one is replaced";
    }
}

TEST_F(LocalPlayerSaveGame, ARefusedRecordThatCannotBeSetAsideIsKeptAndNoRecordIsGiven)
{
    // A file cannot be renamed over a directory, so the refused record has nowhere to go.
    std::filesystem::create_directories(Path(".sav.damaged"));
    WriteFile(Path(".sav"), "not a document");
    FLogCapture Capture;
    // Null rather than a new record: saving a new one would write over the file that could not be
    // moved.
    EXPECT_EQ(Load(), nullptr);
    EXPECT_TRUE(Capture.Contains(Path(".sav") + " cannot be set aside"));
    EXPECT_EQ(ReadFile(Path(".sav")), "not a document");
}

TEST_F(LocalPlayerSaveGame, AWriteTheStorageRefusesIsAWarningNamingTheSlot)
{
    // Loaded while the slot is still empty, so that just the write meets the directory made below.
    UPlayerTestRecord* Record = Load();
    ASSERT_NE(Record, nullptr);
    // A directory where the slot's file goes: the rename over it fails.
    std::filesystem::create_directories(Path(".sav"));
    FLogCapture Capture;
    EXPECT_FALSE(Record->SaveGameToSlotForLocalPlayer());
    EXPECT_TRUE(Capture.Contains("the record could not be written to slot PlayerRecord"));
    // Clears the directory with whatever is in it; the plain remove in TearDown would fail on one
    // that is not empty.
    std::filesystem::remove_all(Path(".sav"));
}
