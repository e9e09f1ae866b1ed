/*
 * Provides the reflected test types, an in-memory save storage and the fixture that runs the
 * engine around each save test. The fixture puts the storage in place before the engine starts and
 * takes it away only after the engine has stopped and pending operations have ended. Storage
 * functions share one map of files under a mutex, since save operations can run on worker threads.
 * The frame helpers wait for that work before they tick, so its results reach the game thread in a
 * predictable frame.
 */
#include "SaveSystemTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/PlatformTime.h"
#include "Core/Tasks.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PersistentStateRegistry.h"
#include "SaveThumbnailCapture.h"

#include <nlohmann/json.hpp>

#include <filesystem>

QS_IMPLEMENT_CLASS(USaveTestSavable, "PersistencyTests", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_CLASS(USaveTestOtherSavable, "PersistencyTests")
QS_IMPLEMENT_CLASS(ASaveTestWorldSettings, "PersistencyTests",
                   [](auto& C) { QS_PROPERTY(C, bAllowAutomaticSavegames); })
QS_IMPLEMENT_CLASS(ASaveTestDoor, "PersistencyTests")
QS_IMPLEMENT_CLASS(ASaveTestActionPoint, "PersistencyTests")
QS_IMPLEMENT_STRUCT(FSaveTestDoorPS, "PersistencyTests", [](auto& S) {
    QS_PROPERTY(S, OpenCount);
    QS_PROPERTY(S, bLocked);
})
QS_IMPLEMENT_STRUCT(FSaveTestUnknownPS, "PersistencyTests", [](auto& S) { QS_PROPERTY(S, Value); })

namespace
{
// Instance arrives without a type. The cast holds because the registration below pairs this
// function with FSaveTestDoorPS::StaticStruct().
bool SerializeDoorPS(void* Instance, SaveArchiveBase& Archive)
{
    auto& State = *static_cast<FSaveTestDoorPS*>(Instance);
    Archive << State.OpenCount << State.bLocked;
    return !Archive.IsError();
}

// The registration runs while static objects are initialized. One function serves as both saver
// and loader, so the order of its fields is the stored layout. FSaveTestUnknownPS gets no such
// registration here.
[[maybe_unused]] const bool GDoorPSRegistered = RegisterPersistentStateType(FSaveTestDoorPS::StaticStruct(), &SerializeDoorPS, &SerializeDoorPS);
} // namespace

ASaveTestDoor::ASaveTestDoor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Persistency = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
}

// Here the persistency component is itself the root, whereas ASaveTestDoor keeps it beside a plain
// scene root, so the two actors cover both arrangements.
ASaveTestActionPoint::ASaveTestActionPoint() { SetRootComponent(UPersistencyComponent::CreateDefaultPersistencyComponent(this, "SceneRoot")); }

bool USaveTestSavable::Save(SaveArchiveBase& Archive)
{
    // Counted before the failure check, so refused attempts are included in the number.
    ++Saves;
    if (bFailSave)
    {
        return false;
    }
    Archive << Value << Text;
    return !Archive.IsError();
}

void USaveTestSavable::BeginDestroy()
{
    // The service holds plain pointers to its savables, so this object has to leave the list
    // before it is destroyed. During shutdown the service may already be gone.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

void USaveTestSavable::AddSaveMetadata(FSaveMetadataMap& Metadata)
{
    Metadata.Add(ESaveMetadataKey::Day, int32(Value));
    Metadata.Add(ESaveMetadataKey::Source, Text);
}

bool USaveTestSavable::Load(SaveArchiveBase& Archive)
{
    ++Loads;
    if (bFailLoad)
    {
        // With bRefuseOnce set, the flag turns false and the next load succeeds. Otherwise it
        // stays true and each load fails.
        bFailLoad = !bRefuseOnce;
        return false;
    }
    if (!LoadError.empty())
    {
        // This failure leaves an error text in the archive, while the one above only returns
        // false, so callers can be tested with both kinds.
        Archive.SetError(LoadError);
        if (bRefuseOnce)
        {
            LoadError.clear();
        }
        return false;
    }
    // Must keep the order used in Save, as the archive returns values in the order they were
    // written.
    Archive << Value << Text;
    return !Archive.IsError();
}

// --- the storage -----------------------------------------------------------------------------------------------

bool FMemorySaveGameSystem::HasFile(std::string_view Slot, ESaveFileKind Kind) const
{
    std::lock_guard Lock(Mutex);
    return Files.contains(Key(Slot, Kind));
}

ISaveGameSystem::FBytes FMemorySaveGameSystem::GetFile(std::string_view Slot, ESaveFileKind Kind) const
{
    std::lock_guard Lock(Mutex);
    const auto It = Files.find(Key(Slot, Kind));
    // A missing file and an empty file both come back as empty bytes. HasFile tells them apart.
    return It == Files.end() ? FBytes() : It->second;
}

FString FMemorySaveGameSystem::GetText(std::string_view Slot, ESaveFileKind Kind) const
{
    // GetFile takes the lock and returns a copy, so the conversion to text needs no lock of its
    // own.
    const FBytes Bytes = GetFile(Slot, Kind);
    return FString(Bytes.begin(), Bytes.end());
}

void FMemorySaveGameSystem::SetFile(std::string_view Slot, ESaveFileKind Kind, std::string_view Bytes)
{
    SetFile(Slot, Kind, FBytes(Bytes.begin(), Bytes.end()));
}

void FMemorySaveGameSystem::SetFile(std::string_view Slot, ESaveFileKind Kind, const FBytes& Bytes)
{
    std::lock_guard Lock(Mutex);
    // Neither the write counter nor FailWrites is consulted, so a test can plant a file without
    // disturbing what it measures.
    Files[Key(Slot, Kind)] = Bytes;
}

void FMemorySaveGameSystem::RemoveFile(std::string_view Slot, ESaveFileKind Kind)
{
    std::lock_guard Lock(Mutex);
    Files.erase(Key(Slot, Kind));
}

int32 FMemorySaveGameSystem::GetWrites(ESaveFileKind Kind) const
{
    std::lock_guard Lock(Mutex);
    const auto It = Writes.find(Kind);
    return It == Writes.end() ? 0 : It->second;
}

void FMemorySaveGameSystem::SetFailWrites(ESaveFileKind Kind, bool bFail)
{
    std::lock_guard Lock(Mutex);
    FailWrites[Kind] = bFail;
}

bool FMemorySaveGameSystem::WriteSlotFile(const FString&, std::string_view SlotName, ESaveFileKind Kind, std::span<const uint8> Bytes)
{
    std::lock_guard Lock(Mutex);
    // A kind that was never set is added to the map as false, so writes succeed by default. A
    // refused write changes neither the files nor the counter.
    if (FailWrites[Kind])
    {
        return false;
    }
    ++Writes[Kind];
    Files[Key(SlotName, Kind)] = FBytes(Bytes.begin(), Bytes.end());
    return true;
}

ESlotWriteResult FMemorySaveGameSystem::WriteSlot(const FString&, std::string_view SlotName, const FSlotContents& Contents, std::vector<ESaveFileKind>&)
{
    std::lock_guard Lock(Mutex);
    // A null thumbnail and an empty one are treated alike, as a save without a picture.
    const bool bThumbnail = Contents.Thumbnail && !Contents.Thumbnail->empty();
    // All kinds are checked before anything is stored, so a failing slot keeps its former files
    // complete and never mixes old with new ones.
    if (FailWrites[ESaveFileKind::Data] || FailWrites[ESaveFileKind::Metadata] || (bThumbnail && FailWrites[ESaveFileKind::Thumbnail]))
    {
        return ESlotWriteResult::NotWritten;
    }
    ++Writes[ESaveFileKind::Data];
    ++Writes[ESaveFileKind::Metadata];
    // Contents.Data is used without a check, so callers must always supply it. Only the thumbnail
    // may be absent.
    Files[Key(SlotName, ESaveFileKind::Data)] = *Contents.Data;
    Files[Key(SlotName, ESaveFileKind::Metadata)] = FBytes(Contents.MetadataText.begin(), Contents.MetadataText.end());
    if (bThumbnail)
    {
        ++Writes[ESaveFileKind::Thumbnail];
        Files[Key(SlotName, ESaveFileKind::Thumbnail)] = *Contents.Thumbnail;
    }
    else
    {
        // Without this, overwriting a slot with a save that has no picture would leave the
        // previous save's picture beside it.
        Files.erase(Key(SlotName, ESaveFileKind::Thumbnail));
    }
    return ESlotWriteResult::Written;
}

bool FMemorySaveGameSystem::ReadSlotFile(const FString&, std::string_view SlotName, ESaveFileKind Kind, FBytes& OutBytes)
{
    std::lock_guard Lock(Mutex);
    const auto It = Files.find(Key(SlotName, Kind));
    if (It == Files.end())
    {
        // OutBytes keeps its former content when the file is missing.
        return false;
    }
    OutBytes = It->second;
    return true;
}

bool FMemorySaveGameSystem::SlotFileExists(const FString&, std::string_view SlotName, ESaveFileKind Kind)
{
    std::lock_guard Lock(Mutex);
    return Files.contains(Key(SlotName, Kind));
}

bool FMemorySaveGameSystem::DeleteSlotFiles(const FString&, std::string_view SlotName)
{
    std::lock_guard Lock(Mutex);
    bool bAny = false;
    for (ESaveFileKind Kind : {ESaveFileKind::Data, ESaveFileKind::Metadata, ESaveFileKind::Thumbnail})
    {
        // The erase stands on the left of the || so that it runs for each kind. The other way
        // round, the first hit would end the evaluation and leave the remaining files in place.
        bAny = Files.erase(Key(SlotName, Kind)) > 0 || bAny;
    }
    return bAny;
}

bool FMemorySaveGameSystem::SetSlotFileAside(const FString&, std::string_view SlotName, ESaveFileKind Kind, FString& OutFrom, FString& OutTo)
{
    std::lock_guard Lock(Mutex);
    // Both names are filled in before the lookup, so the caller has them even when there is no
    // file to move.
    OutFrom = Key(SlotName, Kind);
    OutTo = OutFrom + DamagedSuffix;
    const auto It = Files.find(OutFrom);
    if (It == Files.end())
    {
        return false;
    }
    // A file set aside earlier under the same name is replaced. The suffix follows the extension,
    // so ListSlots no longer finds the slot by its data file.
    Files[OutTo] = std::move(It->second);
    Files.erase(OutFrom);
    return true;
}

bool FMemorySaveGameSystem::ListSlots(const FString&, FSlotListing& OutListing)
{
    std::lock_guard Lock(Mutex);
    OutListing.clear();
    const FString Data = GetExtension(ESaveFileKind::Data);
    for (const auto& [Name, Bytes] : Files)
    {
        // A slot is listed only if it has a data file. The size check rejects a name that is
        // nothing but the extension, which would give an empty slot name.
        if (Name.size() > Data.size() && Name.ends_with(Data))
        {
            const FString Slot = Name.substr(0, Name.size() - Data.size());
            // Files is searched directly because the lock is already held. A slot without metadata
            // is still listed, with an empty text.
            const auto Meta = Files.find(Key(Slot, ESaveFileKind::Metadata));
            OutListing[Slot] = Meta == Files.end() ? FString() : FString(Meta->second.begin(), Meta->second.end());
        }
    }
    return true;
}

// --- the fixture -------------------------------------------------------------------------------------------------

void FSaveSystemTest::SetUp()
{
    if (UsesSaveDirectory())
    {
        SavedDirBefore = FPaths::ProjectSavedDir();
        // A directory named after the test keeps tests from seeing each other's saves. Clearing it
        // first removes what an interrupted run may have left.
        FPaths::SetProjectSavedDir(FPaths::Combine(SavedDirBefore, testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(FPaths::SaveGameDir());
    }
    else
    {
        // Has to come before FEngineTest::SetUp, since the save service starts with the engine and
        // must find this storage from the beginning.
        SetSaveGameSystemOverride(&Storage);
    }
    // A fixed clock makes the dates written into saves the same in every run.
    FPlatformTime::SetCalendarOverride({2030, 5, 1, 12, 0, 0, 0});
    FEngineTest::SetUp();
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Persistency/Source/Persistency/Tests/Content");
    LoadTestMap();
    // The first map's listing of the storage ends before the test begins.
    GetSaveGameSystem()->WaitForAsyncOperations();
    // Finished operations can leave work for the game thread, so the queue is emptied after the
    // wait and not before it.
    FGameThreadQueue::Drain();
}

void FSaveSystemTest::TearDown()
{
    GetSaveGameSystem()->WaitForAsyncOperations();
    FEngineTest::TearDown();
    // Stopping the engine can itself write, for example a queued global save, so the wait is
    // repeated before the storage is taken away.
    GetSaveGameSystem()->WaitForAsyncOperations();
    FGameThreadQueue::Drain();
    SetSaveGameSystemOverride(nullptr);
    if (UsesSaveDirectory())
    {
        // The directory must be deleted while ProjectSavedDir still points to the test's own one.
        // After the next line it would name the directory shared by all tests.
        std::filesystem::remove_all(FPaths::ProjectSavedDir());
        FPaths::SetProjectSavedDir(SavedDirBefore);
    }
    FPlatformTime::ClearCalendarOverride();
    FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
}

USaveSystemImpl* FSaveSystemTest::Service() const { return Engine()->GetEngineSubsystem<USaveSystemImpl>(); }

// There is no world between maps or after a failed travel, so callers have to expect null.
UPersistencySystemImpl* FSaveSystemTest::Persistency() const { return World() ? World()->GetSubsystem<UPersistencySystemImpl>() : nullptr; }

APawn* FSaveSystemTest::Pawn() const
{
    const APlayerController* Controller = World() ? World()->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}

void FSaveSystemTest::LoadTestMap(const char* Url)
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap(Url, Error)) << Error;
}

void FSaveSystemTest::NextFrame()
{
    // The frame sees the end of all work handed to workers so far (storage, thumbnail encoding and decoding).
    GetSaveGameSystem()->WaitForAsyncOperations();
    // Storage operations and tasks can each give rise to the other, as when an encoded thumbnail
    // is then stored, so storage is waited for on both sides of the tasks.
    FTasks::WaitUntilIdle();
    GetSaveGameSystem()->WaitForAsyncOperations();
    Loop.Tick();
}

void FSaveSystemTest::Frames(int32 Count)
{
    for (int32 I = 0; I < Count; ++I)
    {
        NextFrame();
    }
}

bool FSaveSystemTest::RunUntilIdle()
{
    for (int32 Frame = 0; Frame < 600; ++Frame)
    {
        // The capture is checked as well because a picture can be taken while the stage is Idle.
        // The check comes before the frame, so a service already at rest runs no frame at all.
        if (Service()->GetSaveGameStage() == ESaveGameStage::Idle && !Service()->GetThumbnailCapture()->IsCapturing())
        {
            GetSaveGameSystem()->WaitForAsyncOperations();
            FGameThreadQueue::Drain();
            return true;
        }
        NextFrame();
    }
    // After 600 frames the save counts as stuck, so the calling test fails instead of hanging.
    return false;
}

void FSaveSystemTest::PassCooldown()
{
    // The loop ends as soon as the reason is anything else, even another lock, so callers still
    // check the reason themselves. At 60 frames a second, a cooldown of 3 seconds takes about 180
    // of the 1000 frames.
    for (int32 Frame = 0; Frame < 1000 && Service()->GetSaveLockReason() == ESaveLockReason::RealTimeCooldownNotPassed; ++Frame)
    {
        NextFrame();
    }
}

void FSaveSystemTest::PutListedSlot(const FString& Slot, const FString& MetadataText)
{
    // These bytes are no real save. They are enough for the slot to be listed, but it is not meant
    // to be loaded. The service learns of it with the next list update.
    Storage.SetFile(Slot, ESaveFileKind::Data, "data");
    Storage.SetFile(Slot, ESaveFileKind::Metadata, MetadataText);
}

void FSaveSystemTest::RefreshSaveList()
{
    Service()->TriggerSaveListUpdate();
    // Gives up silently after 10 frames, leaving it to the test's own checks to notice a list that
    // is still updating.
    for (int32 Frame = 0; Frame < 10 && Service()->IsUpdatingSaveList(); ++Frame)
    {
        NextFrame();
    }
}

FString MakeTestMetadata(const FString& SlotName, ESaveType Type, const FString& Date, const FString& PlaythroughId, int32 SaveVersion, int32 GameVersion)
{
    // The type is stored both as a number and as its enum name, and both come from the same
    // argument so that they cannot disagree.
    nlohmann::json Meta = {{"SaveName", SlotName},
                           {"Date", Date},
                           {"Type", int(Type)},
                           {"TypeString", StaticEnum<ESaveType>()->GetNameStringByValue(int64(Type))},
                           {"SaveVersion", SaveVersion},
                           {"GameVersion", GameVersion},
                           {"PlaythroughId", PlaythroughId}};
    return nlohmann::json{{"Meta", Meta}}.dump();
}

std::vector<FString> MetadataKeys(const FString& Text)
{
    std::vector<FString> Keys;
    // ordered_json keeps the keys in the order of the text, whereas plain json would sort them.
    // With exceptions turned off, malformed text gives a value that is not an object, and the
    // result is an empty list.
    const auto Json = nlohmann::ordered_json::parse(Text, nullptr, false);
    if (Json.is_object() && Json.contains("Meta"))
    {
        for (const auto& Item : Json["Meta"].items())
        {
            Keys.push_back(Item.key());
        }
    }
    return Keys;
}
