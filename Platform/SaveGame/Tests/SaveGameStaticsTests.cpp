/*
 * Checks that a save record keeps its marked properties through a slot, through the asynchronous
 * calls and through text in memory. One fixture builds a record with known values and compares
 * what comes back with them, so the slot tests share one idea of a good read. Asynchronous results
 * need two steps: the storage's work must finish, and then the game thread's queue must be drained
 * to run the callbacks. The last test hands over documents directly and separates those refused
 * outright from those read with a warning.
 */
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveGame/SaveGameSystem.h"

#include <gtest/gtest.h>

// Has a property of several kinds (number, text, list of names, vector) and one that must not be
// saved.
class UStaticsTestSave : public USaveGame
{
    QS_CLASS(UStaticsTestSave, USaveGame)
public:
    int32 Count = 0;
    FString Label;
    std::vector<FName> Visited;
    FVector Where;
    int32 NotSaved = 0;
};

QS_IMPLEMENT_CLASS(UStaticsTestSave, "SaveGameTests", [](auto& C) {
    QS_PROPERTY(C, Count, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, Label, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, Visited, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, Where, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, NotSaved, EPropertyFlags::Transient);
})

namespace
{
class SaveGameStaticsTest : public testing::Test
{
protected:
    // The order matters: finished work queues its callbacks, draining runs them, and only then can
    // the objects they may use be destroyed.
    void TearDown() override
    {
        GetSaveGameSystem()->WaitForAsyncOperations();
        FGameThreadQueue::Drain();
        DestroyAllObjects();
    }
    // Each value differs from the field's default, so a property that is not read back shows. The
    // label has quotes and letters outside ASCII, which the document must carry unchanged.
    UStaticsTestSave* MakeRecord()
    {
        UStaticsTestSave* Record = FSaveGameStatics::CreateSaveGameObject<UStaticsTestSave>();
        Record->Count = 12;
        Record->Label = "Ünïcode \"label\"";
        Record->Visited = {FName("Town"), FName("Crypt_3")};
        Record->Where = FVector(1.5, -2, 3);
        Record->NotSaved = 99;
        return Record;
    }
    // ASSERT_NE needs a function that returns void, and on failure it leaves just this helper, not
    // the test that called it.
    static void ExpectLikeRecord(const USaveGame* SaveGame)
    {
        const UStaticsTestSave* Read = Cast<UStaticsTestSave>(SaveGame);
        ASSERT_NE(Read, nullptr);
        EXPECT_EQ(Read->Count, 12);
        EXPECT_EQ(Read->Label, "Ünïcode \"label\"");
        EXPECT_EQ(Read->Visited, (std::vector<FName>{FName("Town"), FName("Crypt_3")}));
        EXPECT_EQ(Read->Where, FVector(1.5, -2, 3));
        // The record held 99; 0 is the default of a new object, so the value was not written.
        EXPECT_EQ(Read->NotSaved, 0);
    }
};
} // namespace

TEST_F(SaveGameStaticsTest, ARecordReadsBackFromItsSlotByPropertyName)
{
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(MakeRecord(), "StaticsRecord", 0));
    EXPECT_TRUE(FSaveGameStatics::DoesSaveGameExist("StaticsRecord", 0));
    ExpectLikeRecord(FSaveGameStatics::LoadGameFromSlot("StaticsRecord", 0));
    EXPECT_TRUE(FSaveGameStatics::DeleteGameInSlot("StaticsRecord", 0));
    EXPECT_FALSE(FSaveGameStatics::DoesSaveGameExist("StaticsRecord", 0));
}

TEST_F(SaveGameStaticsTest, AsynchronousSavesAndLoadsCallBackOnALaterFrame)
{
    UStaticsTestSave* Record = MakeRecord();
    bool bSaved = false;
    FSaveGameStatics::AsyncSaveGameToSlot(Record, "AsyncRecord", 2, [&](const FString& Slot, int32 User, bool bOk) {
        bSaved = bOk && Slot == "AsyncRecord" && User == 2;
    });
    Record->Count = 0; // serialised at the call
    USaveGame* Loaded = nullptr;
    bool bLoadCalled = false;
    // Requested before the save's callback has run; it still finds the record, because the work is
    // done in request order.
    FSaveGameStatics::AsyncLoadGameFromSlot("AsyncRecord", 2, [&](const FString&, int32, USaveGame* SaveGame) {
        bLoadCalled = true;
        Loaded = SaveGame;
    });
    EXPECT_FALSE(bSaved);
    EXPECT_FALSE(bLoadCalled);
    GetSaveGameSystem()->WaitForAsyncOperations();
    FGameThreadQueue::Drain();
    EXPECT_TRUE(bSaved);
    // Tells a callback that never came from one that came with a null record.
    ASSERT_TRUE(bLoadCalled);
    ExpectLikeRecord(Loaded);
}

TEST_F(SaveGameStaticsTest, RefusesDocumentsThatAreNotRecordsAndSkipsUnknownProperties)
{
    FLogCapture Capture;
    auto Load = [](std::string_view Text) { return FSaveGameStatics::LoadGameFromMemory(std::vector<uint8>(Text.begin(), Text.end())); };
    EXPECT_EQ(Load("not json"), nullptr);
    EXPECT_EQ(Load("[1,2]"), nullptr);
    EXPECT_EQ(Load(R"({"SaveGameClass": "/Script/Engine.SaveGame", "Properties": {}})"), nullptr); // not a concrete record class
    EXPECT_EQ(Load(R"({"SaveGameClass": "/Script/CoreUObject.Package", "Properties": {}})"), nullptr);
    // A known property with a value of the wrong type refuses the whole record, while the unknown
    // property in the next document is skipped and the rest is read.
    EXPECT_EQ(Load(R"({"SaveGameClass": "/Script/SaveGameTests.StaticsTestSave", "Properties": {"Count": "many"}})"), nullptr);
    USaveGame* Loaded = Load(R"({"SaveGameClass": "/Script/SaveGameTests.StaticsTestSave", "Properties": {"Count": 4, "Removed": 1}})");
    ASSERT_NE(Cast<UStaticsTestSave>(Loaded), nullptr);
    EXPECT_EQ(Cast<UStaticsTestSave>(Loaded)->Count, 4);
    EXPECT_TRUE(Capture.Contains("StaticsTestSave has no saved property Removed; skipped"));
    // UPackage is a class but not a save record, so the factory gives null instead of an object.
    EXPECT_EQ(FSaveGameStatics::CreateSaveGameObject(UPackage::StaticClass()), nullptr);
    EXPECT_EQ(FSaveGameStatics::LoadGameFromSlot("NoSuchRecord", 0), nullptr);
}
