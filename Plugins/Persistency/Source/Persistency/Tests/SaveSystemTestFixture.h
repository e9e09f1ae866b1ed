#pragma once
// The save system's engine-level tests: the engine boots with the save system on an in-memory storage, on the
// maps of Tests/Content, with test savables that play the owners of persistent state.
#include "EngineTestFixture.h"
#include "Framework/WorldSettings.h"
#include "PersistencyComponent.h"
#include "PersistencySystemImpl.h"
#include "SaveArchiveBase.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveGameInterface.h"
#include "SaveSystemImpl.h"

#include <functional>
#include <map>
#include <mutex>

class APawn;

// Slot files in memory; writes of a kind can be made to fail (a whole save fails when one of its files does,
// and changes nothing). Thread-safe: the storage runs on a worker.
class FMemorySaveGameSystem final : public ISaveGameSystem
{
public:
    ~FMemorySaveGameSystem() override { WaitForAsyncOperations(); }

    bool HasFile(std::string_view Slot, ESaveFileKind Kind) const;
    FBytes GetFile(std::string_view Slot, ESaveFileKind Kind) const;
    FString GetText(std::string_view Slot, ESaveFileKind Kind) const;
    void SetFile(std::string_view Slot, ESaveFileKind Kind, std::string_view Bytes);
    void SetFile(std::string_view Slot, ESaveFileKind Kind, const FBytes& Bytes);
    void RemoveFile(std::string_view Slot, ESaveFileKind Kind);
    int32 GetWrites(ESaveFileKind Kind) const;
    void SetFailWrites(ESaveFileKind Kind, bool bFail);

protected:
    bool WriteSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, std::span<const uint8> Bytes) override;
    ESlotWriteResult WriteSlot(const FString& Directory, std::string_view SlotName, const FSlotContents& Contents,
                               std::vector<ESaveFileKind>& OutPending) override;
    bool ReadSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FBytes& OutBytes) override;
    bool SlotFileExists(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind) override;
    bool DeleteSlotFiles(const FString& Directory, std::string_view SlotName) override;
    bool SetSlotFileAside(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FString& OutFrom, FString& OutTo) override;
    bool ListSlots(const FString& Directory, FSlotListing& OutListing) override;

private:
    static FString Key(std::string_view Slot, ESaveFileKind Kind) { return FString(Slot) + GetExtension(Kind); }

    mutable std::mutex Mutex;
    std::map<FString, FBytes> Files;
    std::map<ESaveFileKind, int32> Writes;
    std::map<ESaveFileKind, bool> FailWrites;
};

// An owner of persistent state: one number and one text, with every answer of the contract under test control.
class USaveTestSavable : public UObject, public ISaveGameInterface
{
    QS_CLASS(USaveTestSavable, UObject)
public:
    UObject* _getUObject() const override { return const_cast<USaveTestSavable*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return FirstSaveVersion; }
    bool IsSaveLocked() const override { return bLocked; }
    FString GetSaveLockReason() const override { return LockReason; }
    bool Save(SaveArchiveBase& Archive) override;
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;
    bool Load(SaveArchiveBase& Archive) override;
    // Counted; answers what PostLoad answers (true without one).
    bool PostLoadGame() override
    {
        ++PostLoads;
        return !PostLoad || PostLoad();
    }
    bool IsLoadFinished() const override { return bLoadFinished; }
    // Leaves the save system with its world, as owners of persistent state do.
    void BeginDestroy() override;

    int32 Value = 0;
    FString Text;
    ESaveVersion FirstSaveVersion = ESaveVersion::Initial;
    bool bLocked = false;
    FString LockReason;
    bool bFailSave = false;
    bool bFailLoad = false;
    // Load refuses with this archive error, as a savable reading a damaged record does.
    FString LoadError;
    // The refusal (bFailLoad or LoadError) answers the next Load only.
    bool bRefuseOnce = false;
    bool bLoadFinished = true;
    int32 Saves = 0;
    int32 Loads = 0;
    int32 PostLoads = 0;
    std::function<bool()> PostLoad;
};

// A second class, for a second section.
class USaveTestOtherSavable : public USaveTestSavable
{
    QS_CLASS(USaveTestOtherSavable, USaveTestSavable)
};

// The world settings of the test maps: they allow the periodic autosave.
class ASaveTestWorldSettings : public AWorldSettings
{
    QS_CLASS(ASaveTestWorldSettings, AWorldSettings)
public:
    bool bAllowAutomaticSavegames = false;
};

// A placed actor with a persistency component (not as root), like a door.
class ASaveTestDoor : public AActor
{
    QS_CLASS(ASaveTestDoor, AActor)
public:
    ASaveTestDoor();
    UPersistencyComponent* Persistency = nullptr;
};

// An actor whose root is its persistency component, like an action point.
class ASaveTestActionPoint : public AActor
{
    QS_CLASS(ASaveTestActionPoint, AActor)
public:
    ASaveTestActionPoint();
};

// The state a door keeps per id.
struct FSaveTestDoorPS
{
    QS_STRUCT(FSaveTestDoorPS)
    int32 OpenCount = 0;
    bool bLocked = true;
};

// A state type the registry does not know.
struct FSaveTestUnknownPS
{
    QS_STRUCT(FSaveTestUnknownPS)
    int32 Value = 0;
};

class FSaveSystemTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return FString(); }
    // The platform's storage on a save directory of the test's own instead of Storage.
    virtual bool UsesSaveDirectory() const { return false; }
    void SetUp() override;
    void TearDown() override;

    USaveSystemImpl* Service() const;
    UPersistencySystemImpl* Persistency() const;
    APawn* Pawn() const;
    void LoadTestMap(const char* Url = "/Game/Maps/SaveTest");
    // A savable of the class in the current world, registered with the service.
    template <typename T = USaveTestSavable>
    T* AddSavable()
    {
        T* Savable = NewObject<T>(World());
        Service()->RegisterSavable(Savable);
        Savables.push_back(Savable);
        return Savable;
    }
    // The storage's work runs and its completions arrive, as in the next frame.
    void NextFrame();
    void Frames(int32 Count);
    // Frames until the service is back in Idle (at most a few seconds of them); answers whether it is.
    bool RunUntilIdle();
    // Frames until the cooldown after the world's start (or the last save) has passed.
    void PassCooldown();
    // Writes listed metadata for a slot straight into the storage and refreshes the service's list.
    void PutListedSlot(const FString& Slot, const FString& MetadataText);
    void RefreshSaveList();

    FMemorySaveGameSystem Storage;
    std::vector<USaveTestSavable*> Savables;

private:
    FString SavedDirBefore;
};

// Metadata text of a slot as the service writes it, with the fields that tests vary.
FString MakeTestMetadata(const FString& SlotName, ESaveType Type, const FString& Date, const FString& PlaythroughId = FString(),
                         int32 SaveVersion = 142, int32 GameVersion = 5);
// The field names inside "Meta" of a metadata text, in their written order; empty when it has none.
std::vector<FString> MetadataKeys(const FString& Text);
