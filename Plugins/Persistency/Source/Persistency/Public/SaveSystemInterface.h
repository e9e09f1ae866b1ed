#pragma once
// The save system: the one place through which the game saves and loads. An engine subsystem (one per
// process, created before any world, surviving map changes); callers find it with GetSaveSystem() and never
// name its implementation.
//
// Every operation runs on the game thread. The base class answers neutral values (false, 0, empty) and does
// nothing; the implementation gives the behaviour described here.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "SaveSystemTypes.h"

#include <memory>
#include <vector>

class FSaveReaderImpl;
class ISaveBlocker;
class ISaveGameInterface;

class USaveSystemInterface : public UEngineSubsystem
{
    QS_CLASS(USaveSystemInterface, UEngineSubsystem)
public:
    using FOnSaveSystemReady = TDelegate<void()>;
    using FOnSavePreparing = TDelegate<void()>;
    using FOnSaveListUpdated = TDelegate<void()>;
    using FOnGameSaved = TDelegate<void()>;
    using FOnSaveThumbnailSaved = TDelegate<void(const FString& SlotName)>;
    using FOnGameLoaded = TDelegate<void(const FString& SlotName)>;
    using FOnSaveListChanged = TDelegate<void()>;
    // Null when the slot has no readable thumbnail.
    using FOnSaveThumbnailTexture = std::function<void(FSaveThumbnailTexturePtr Texture)>;
    // The reader of the opened save (positioned inside "Root"; its error state tells whether it opened), or
    // null when the slot could not be read.
    using FOnSaveOpened = std::function<void(std::shared_ptr<FSaveReaderImpl> Reader)>;

    // --- savables ---
    // Adds a savable (not null; one per class). During a load it may complete the read of the save.
    virtual void RegisterSavable(ISaveGameInterface* Savable);
    // Removes it; the last one leaving while a load waits for the level change lets the load go on.
    virtual void UnregisterSavable(ISaveGameInterface* Savable);
    // While a registered blocker blocks, saving is locked (LockedSavable) and a refused save logs its description.
    // Not null; registering twice keeps one entry. The blocker unregisters before it goes.
    virtual void RegisterSaveBlocker(ISaveBlocker* Blocker);
    virtual void UnregisterSaveBlocker(ISaveBlocker* Blocker);

    // --- state ---
    virtual bool IsSavingLocked() const;
    // No world, or a save or load is running.
    virtual bool IsSaveOrLoadInProgress() const;
    // The first reason that locks saving, or NoReason.
    virtual ESaveLockReason GetSaveLockReason() const;
    // Another manual save slot may be made.
    virtual bool CanCreateNewSave() const;
    virtual bool IsLoadingGame() const;
    // OnSaveSystemReady was raised since the last registration or load start: world state may be applied.
    virtual bool IsSaveSystemReady() const;

    // --- playthroughs, honor mode, New Game+ ---
    virtual FPlaythroughId StartNewPlaythrough();
    virtual FPlaythroughId GetPlaythroughId() const;
    virtual void SetHonorModeEnabled(bool bNewHonorModeEnabled);
    virtual bool IsHonorModeEnabled() const;
    virtual void HandleHonorModeSuccess();
    virtual void HandleHonorModeFailure();
    // Records in the global save game that the New Game+ pop-up was shown, and writes it.
    virtual void MarkNewGamePlusPopupShown();
    virtual void ForgetNewGamePlusPopupShown();
    virtual bool HasSeenNewGamePlusPopup() const;
    virtual void HandleDefeat();
    virtual void HandleReturnToMainMenu();

    // The player transform of the save being loaded; true only while the load is past the level change
    // (stages Loading, PostLoading and DoneLoading).
    virtual bool GetLoadedPlayerTransform(FVector& OutLocation, FRotator& OutRotation) const;

    // --- events: bind answers the handle (invalid for an unbound delegate); unbind answers whether a binding
    // was removed ---
    // Raised on the first tick in stage Idle after a savable registered or a load began.
    virtual FDelegateHandle BindOnSaveSystemReady(FOnSaveSystemReady Delegate);
    virtual bool UnbindOnSaveSystemReady(FDelegateHandle Handle);
    // Raised when a save starts writing its payload.
    virtual FDelegateHandle BindOnSavePreparing(FOnSavePreparing Delegate);
    virtual bool UnbindOnSavePreparing(FDelegateHandle Handle);
    // Raised when an asynchronous save-list update has finished, whatever its result.
    virtual FDelegateHandle BindOnSaveListUpdated(FOnSaveListUpdated Delegate);
    virtual bool UnbindOnSaveListUpdated(FDelegateHandle Handle);
    // Raised when a save ends, successful or not.
    virtual FDelegateHandle BindOnGameSaved(FOnGameSaved Delegate);
    // Raised when a slot's thumbnail file has been written.
    virtual FDelegateHandle BindOnSaveThumbnailSaved(FOnSaveThumbnailSaved Delegate);
    // Raised when a load ends, with the slot loaded.
    virtual FDelegateHandle BindOnGameLoaded(FOnGameLoaded Delegate);
    virtual bool UnbindOnGameSaved(FDelegateHandle Handle);
    virtual bool UnbindOnSaveThumbnailSaved(FDelegateHandle Handle);
    virtual bool UnbindOnGameLoaded(FDelegateHandle Handle);
    // Raised when listed saves were added, replaced or removed, and when a save ends.
    virtual FDelegateHandle BindOnSaveListChanged(FOnSaveListChanged Delegate);
    virtual bool UnbindOnSaveListChanged(FDelegateHandle Handle);

    // --- the save list ---
    // Lists the slots on disk asynchronously and merges them into the save list.
    virtual void TriggerSaveListUpdate();
    virtual bool IsUpdatingSaveList() const;
    // Visit the listed saves that this build can load and that pass the filter; the first two answer the
    // number of entries in the whole list, ForEachSaveUntil the number visited. An all-zero playthrough id
    // visits every playthrough.
    virtual int32 ForEachSaveOfPlaythrough(ESaveGameTypeFilter Filter, const FPlaythroughId& Playthrough, const FSaveInfoVisitor& Visitor) const;
    virtual int32 ForEachSave(ESaveGameTypeFilter Filter, const FSaveInfoVisitor& Visitor) const;
    virtual int32 ForEachSaveUntil(ESaveGameTypeFilter Filter, const FSaveInfoPredicate& Predicate) const;
    // Some listed save (not a debug save) has a valid date.
    virtual bool HasSavesToLoad() const;
    // The slot's files are gone; the list forgets it.
    virtual bool DeleteSave(const FString& SlotName);
    // Writes the slot's metadata text and lists the slot with it.
    virtual bool WriteSaveMetadata(const FString& SlotName, const FString& MetadataText);
    // A copy of the listed entry, or an empty record.
    virtual FUISaveInfo GetSaveInfo(const FString& SlotName) const;
    // The entry written by the last successful save (null before the first); valid until the list changes.
    virtual const FUISaveInfo* GetLastSaveInfoPtr() const;
    virtual FUISaveInfo GetLastSaveInfo() const;

    // --- saving ---
    virtual bool TryManualSave();
    virtual bool TryQuicksave();
    // Saves into the named slot as a manual save (to overwrite an existing one).
    virtual bool SaveToSlot(const FString& SlotName);
    // Seconds until the cooldown after the last save allows the next one; never negative.
    virtual float GetRemainingSaveCooldown() const;
    // An autosave asked for by a quest or script; Source and SourceLocation only name it in diagnostics.
    virtual bool TryAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Kind);
    virtual int32 GetBuildNumber() const;

    // --- loading ---
    // Starts loading the slot: reads and checks it, then opens its level. False when it cannot start.
    virtual bool LoadGame(const FString& SlotName);
    // Loads the newest save (not a debug save).
    virtual bool LoadLastSave();
    // Loads the newest quick save; while a save or load runs it retries once the service is free.
    virtual bool TryQuickload();
    // Loads a payload given as bytes (the current slot name is kept).
    virtual void LoadGameFromBytes(const std::vector<uint8>& Bytes);
    // The slot of the save being loaded, and of the last load.
    virtual const FString& GetCurrentSlotName() const;
    // Reads a slot without loading it: Bytes receives the file and Scratch becomes the reader's window (both
    // must outlive the reader). Null when the slot cannot be read.
    virtual std::shared_ptr<FSaveReaderImpl> OpenSaveForReading(const FString& SlotName, const std::shared_ptr<std::vector<uint8>>& Bytes,
                                                                std::vector<uint8>& Scratch);
    // The same, asynchronously; the callback runs on the game thread on a later frame, with null on failure.
    virtual void OpenSaveForReadingAsync(const FString& SlotName, FOnSaveOpened Callback);

    // --- thumbnails ---
    virtual bool LoadSaveThumbnail(const FString& SlotName, std::vector<uint8>& OutPng);
    // Calls back with the slot's decoded thumbnail: at once when the listed entry holds it, else on a later frame.
    virtual bool RequestSaveThumbnailTexture(const FString& SlotName, FOnSaveThumbnailTexture Callback);
};

// The save system of the running engine, or null (no engine, or none created).
USaveSystemInterface* GetSaveSystem();
