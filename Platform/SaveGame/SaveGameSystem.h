#pragma once
// The platform's save-game storage: per slot a data file, a metadata text and a thumbnail, kept in the
// user's save directory as "<Dir>/<Slot>.sav", "<Dir>/<Slot>.meta" and "<Dir>/<Slot>.png".
//
// Every operation exists synchronously and asynchronously. Asynchronous work runs on a worker task and its
// completion is delivered on the game thread through FGameThreadQueue, on a later frame, never inside the
// call. All operations, of both kinds, take effect in the order they were requested: a synchronous call
// first waits for the asynchronous work requested before it.
//
// Slot names come from scripts and menus, so a name that could reach outside the save directory (empty,
// path separators, "..", control characters, over-long) is refused: the operation fails with a warning.
// Every file is written beside its target, flushed to disk and renamed over it, so a crash at any moment
// leaves each file as it was before or as it is after, never half-written. A whole save (SaveSlot) goes further:
// its three files are written and flushed beside their names, a small journal beside the slot records the
// renames that follow, then the renames run and the journal is removed. Once the journal is on disk the save is
// committed: a rename that fails is tried once more, and one that fails again is left to whoever next uses the slot
// (a read, a write, a deletion, the listing), who first completes a journal it finds, or discards one that is
// damaged together with the files written for it, so a slot is always wholly one save. A journal that could not be
// made durable is removed (or, when it cannot be, emptied) with the files written for it: that save is not made. Only
// regular files are read or replaced: a FIFO, device or directory at a slot's path is refused with an error naming it,
// and anything but a regular file at one of a slot's own names (its files, their ".tmp" files, its journal, its lock)
// is never removed or written through: every write of that slot is refused with one message naming it.
//
// Processes share the save directory: the operations on one slot are serialised by an advisory lock on the
// slot (flock on "<Slot>.lock", which the holder removes as it lets go). The listing also takes and so removes the lock
// files that no process holds, which killed saves leave.
//
// This platform keeps one user's saves: the user index is accepted and does not tell slots apart.
#include "Core/CoreTypes.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

enum class ESaveFileKind : uint8
{
    Data,      // ".sav"
    Metadata,  // ".meta"
    Thumbnail, // ".png"
};

// What a whole save did to its slot.
enum class ESlotWriteResult : uint8
{
    Written,    // every file of the slot is the new save's
    NotWritten, // every file of the slot is as it was
    Unfinished, // the new save is recorded but not every file is in place yet; the next use of the slot completes it
};

class ISaveGameSystem
{
public:
    using FBytes = std::vector<uint8>;
    using FSharedBytes = std::shared_ptr<const FBytes>;
    // Slot name to its metadata text (empty when the slot has none).
    using FSlotListing = std::map<FString, FString>;
    using FOnSlotWritten = std::function<void(const FString& SlotName, int32 UserIndex, bool bSuccess)>;
    using FOnSlotRead = std::function<void(bool bSuccess, FBytes Bytes)>;
    using FOnSlotsListed = std::function<void(bool bSuccess, FSlotListing Listing)>;
    // Pending: for Unfinished, the kinds of the slot's files that its next use puts in place (else empty).
    using FOnSlotSaved = std::function<void(const FString& SlotName, int32 UserIndex, ESlotWriteResult Result, const std::vector<ESaveFileKind>& Pending)>;

    // The three files of a whole save. The bytes are shared with the storage until they are written and must
    // not change meanwhile.
    struct FSlotContents
    {
        FSharedBytes Data;
        FString MetadataText;
        // Null or empty: the new save has no thumbnail, and the slot's old one goes with the rest of the old save.
        FSharedBytes Thumbnail;
    };

    ISaveGameSystem() = default;
    virtual ~ISaveGameSystem();
    QS_NONCOPYABLE(ISaveGameSystem)

    // Whether the name may address a slot; Reason (when given) tells why not.
    static bool IsValidSlotName(std::string_view SlotName, FString* Reason = nullptr);
    static const char* GetExtension(ESaveFileKind Kind);

    bool DoesSaveGameExist(std::string_view SlotName, int32 UserIndex);
    bool SaveGame(std::string_view SlotName, int32 UserIndex, std::span<const uint8> Data);
    bool LoadGame(std::string_view SlotName, int32 UserIndex, FBytes& OutData);
    // True when at least one of the slot's files existed and none is left afterwards.
    bool DeleteGame(std::string_view SlotName, int32 UserIndex);
    bool SaveMetadata(std::string_view SlotName, int32 UserIndex, std::string_view Text);
    bool LoadMetadata(std::string_view SlotName, int32 UserIndex, FString& OutText);
    bool SaveThumbnail(std::string_view SlotName, int32 UserIndex, std::span<const uint8> Png);
    bool LoadThumbnail(std::string_view SlotName, int32 UserIndex, FBytes& OutPng);
    // Every slot with a data file, with its metadata text.
    bool ListSaves(int32 UserIndex, FSlotListing& OutListing);
    // Moves the slot's data file aside, beside itself under its name with DamagedSuffix ("<Slot>.sav.damaged"; an
    // older file of that name is replaced), so that a record its reader refused is kept while the slot is written
    // afresh. OutFrom and OutTo name the two files. False when there is no data file or it cannot be moved.
    bool SetDataAside(std::string_view SlotName, int32 UserIndex, FString& OutFrom, FString& OutTo);
    static constexpr const char* DamagedSuffix = ".damaged";
    // Replaces the slot's data, metadata and thumbnail as one (see above); Data must be given. OutPending (when
    // given): for Unfinished, the kinds of the files that the slot's next use puts in place.
    ESlotWriteResult SaveSlot(std::string_view SlotName, int32 UserIndex, const FSlotContents& Contents,
                              std::vector<ESaveFileKind>* OutPending = nullptr);

    // The bytes are shared with the worker until it has written them; the caller must not change them.
    void SaveGameAsync(std::string_view SlotName, int32 UserIndex, FSharedBytes Data, FOnSlotWritten OnDone);
    void LoadGameAsync(std::string_view SlotName, int32 UserIndex, FOnSlotRead OnDone);
    void DeleteGameAsync(std::string_view SlotName, int32 UserIndex, FOnSlotWritten OnDone);
    void SaveThumbnailAsync(std::string_view SlotName, int32 UserIndex, FSharedBytes Png, FOnSlotWritten OnDone);
    void LoadThumbnailAsync(std::string_view SlotName, int32 UserIndex, FOnSlotRead OnDone);
    void ListSavesAsync(int32 UserIndex, FOnSlotsListed OnDone);
    void SaveSlotAsync(std::string_view SlotName, int32 UserIndex, FSlotContents Contents, FOnSlotSaved OnDone);

    // Blocks until the asynchronous work requested so far has run and queued its completion.
    void WaitForAsyncOperations();

protected:
    // The storage itself. Called one at a time, in request order, on the game thread or a worker; the
    // slot name is valid. Directory is the save directory at the time of the request.
    virtual bool WriteSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, std::span<const uint8> Bytes) = 0;
    // A whole save (Contents.Data is set): afterwards the slot's files are all the new save's (Written), all as
    // they were (NotWritten), or recorded to become the new save's at the slot's next use (Unfinished, with the
    // kinds of the files still to be put in place in OutPending, which stays empty otherwise).
    virtual ESlotWriteResult WriteSlot(const FString& Directory, std::string_view SlotName, const FSlotContents& Contents,
                                       std::vector<ESaveFileKind>& OutPending) = 0;
    virtual bool ReadSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FBytes& OutBytes) = 0;
    virtual bool SlotFileExists(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind) = 0;
    virtual bool DeleteSlotFiles(const FString& Directory, std::string_view SlotName) = 0;
    // Renames the slot's file of the kind to its name with DamagedSuffix, replacing a file of that name.
    virtual bool SetSlotFileAside(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FString& OutFrom, FString& OutTo) = 0;
    virtual bool ListSlots(const FString& Directory, FSlotListing& OutListing) = 0;
    // Where the slots are; FPaths::SaveGameDir() unless a test storage says otherwise.
    virtual FString GetSaveDirectory() const;

private:
    bool CheckSlotName(std::string_view SlotName, const char* Operation) const;
    // Runs Work now, after the asynchronous work requested before it.
    template <typename F>
    auto RunInOrder(F&& Work);
    // Queues Work behind the asynchronous work requested before it.
    void Enqueue(std::function<void()> Work);
    void DrainQueue();

    std::mutex QueueMutex;
    std::condition_variable QueueIdle;
    std::deque<std::function<void()>> Queue;
    bool bWorkerActive = false;
};

// The platform's save-game storage (the save directory on disk), or the one a test installed; never null.
ISaveGameSystem* GetSaveGameSystem();
// Tests install their own storage (null restores the platform's); the caller keeps it alive while installed.
void SetSaveGameSystemOverride(ISaveGameSystem* System);

// Test-only seam of the save directory's storage: every file step of a slot's files and journal, before it and
// after it (bAfter) with the path it acts on. Answering false makes the step fail there: before, it is not done;
// after, it is done but reported as failed. Null removes the hook.
enum class ESaveFileStep : uint8
{
    Open,
    Write,
    Flush, // of a file, or of the save directory
    Rename,
    Remove,
    Close, // of a file written
};
using FSaveFileStepHook = std::function<bool(ESaveFileStep Step, bool bAfter, const FString& Path)>;
void SetSaveFileStepHookForTests(FSaveFileStepHook Hook);

// Whether the bytes are a whole, undamaged rename journal of the slot (the reason when not): what every slot
// operation asks of a journal it finds before acting on it. With the journal of a save of all three files, for
// the save reader's fuzz target and its seeds.
bool IsWholeSaveJournal(const std::vector<uint8>& Bytes, std::string_view SlotName, FString& OutReason);
std::vector<uint8> MakeWholeSaveJournal(std::string_view SlotName);
