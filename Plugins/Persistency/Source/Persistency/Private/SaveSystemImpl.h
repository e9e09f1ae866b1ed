#pragma once
// The save system service (see SaveSystemInterface.h for the contract).
//
// Stage machine; every change goes through SetSaveGameStage (atomic exchange), clean-up claims a finished
// save or load by compare-exchange:
//
//   save:  Idle -> Preparing -> ReadyToSave -> AsyncSaving -> DoneSaving -> CleaningUp -> Idle
//                  (payload, synchronous)      (thumbnail,    (next tick)
//                                               then the slot's three files as one write)
//          a failed payload goes Preparing -> DoneSaving
//   load:  Idle -> PreLoading -> Loading -> PostLoading -> DoneLoading -> CleaningUp -> Idle
//                 (read, travel) (old world  (savables      (streaming
//                                 gone)       read)          completed)
//          a failure at any step goes to DoneLoading ("LOADING ERROR!")
#include "SaveGame/SaveGameSystem.h"
#include "SaveList.h"
#include "SaveSystemInterface.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class AActor;
class APawn;
class FSaveWriterImpl;
class UEngine;
class SaveThumbnailCapture;
class UGlobalSaveGame;
class UWorld;

class USaveSystemImpl : public USaveSystemInterface, public FTickableGameObject
{
    QS_CLASS(USaveSystemImpl, USaveSystemInterface)
public:
    using FBytes = std::vector<uint8>;

    // The build tag whose last part after "-" is the build number written into saves.
    static constexpr const char* BuildTag = "qs1-pc-271441-shipping-Patch4-all-CL-271441";
    // Most listed saves for which another manual save may be made.
    static constexpr int32 MaxListedSaves = 8192;
    // Bytes reserved for the payload and the thumbnail, so that a save allocates nothing as it writes.
    static constexpr size_t SaveDataReserve = 2097152;
    static constexpr size_t ThumbnailPngReserve = 1067776;
    // Seconds a load waits in Loading for the savables its save names; a class this build no longer has never
    // registers, and the load then fails instead of locking saving for good.
    static constexpr float AwaitedSavablesTimeout = 10.0f;

    USaveSystemImpl();
    ~USaveSystemImpl() override;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void RegisterSavable(ISaveGameInterface* Savable) override;
    void UnregisterSavable(ISaveGameInterface* Savable) override;
    void RegisterSaveBlocker(ISaveBlocker* Blocker) override;
    void UnregisterSaveBlocker(ISaveBlocker* Blocker) override;
    bool IsSavingLocked() const override;
    bool IsSaveOrLoadInProgress() const override;
    ESaveLockReason GetSaveLockReason() const override;
    bool CanCreateNewSave() const override;
    bool IsLoadingGame() const override;
    bool IsSaveSystemReady() const override { return bReadyNotified; }
    FPlaythroughId StartNewPlaythrough() override;
    FPlaythroughId GetPlaythroughId() const override { return CurrentPlaythroughId; }
    void SetHonorModeEnabled(bool bNewHonorModeEnabled) override;
    bool IsHonorModeEnabled() const override { return false; }
    // Honor mode is never enabled, so its results change nothing.
    void HandleHonorModeSuccess() override {}
    void HandleHonorModeFailure() override {}
    void MarkNewGamePlusPopupShown() override;
    void ForgetNewGamePlusPopupShown() override;
    bool HasSeenNewGamePlusPopup() const override;
    void HandleDefeat() override {}
    void HandleReturnToMainMenu() override { StartNewPlaythrough(); }
    bool GetLoadedPlayerTransform(FVector& OutLocation, FRotator& OutRotation) const override;

    FDelegateHandle BindOnSaveSystemReady(FOnSaveSystemReady Delegate) override { return OnSaveSystemReady.Add(std::move(Delegate)); }
    bool UnbindOnSaveSystemReady(FDelegateHandle Handle) override { return OnSaveSystemReady.Remove(Handle); }
    FDelegateHandle BindOnSavePreparing(FOnSavePreparing Delegate) override { return OnSavePreparing.Add(std::move(Delegate)); }
    bool UnbindOnSavePreparing(FDelegateHandle Handle) override { return OnSavePreparing.Remove(Handle); }
    FDelegateHandle BindOnSaveListUpdated(FOnSaveListUpdated Delegate) override { return OnSaveListUpdated.Add(std::move(Delegate)); }
    bool UnbindOnSaveListUpdated(FDelegateHandle Handle) override { return OnSaveListUpdated.Remove(Handle); }
    FDelegateHandle BindOnGameSaved(FOnGameSaved Delegate) override { return OnGameSaved.Add(std::move(Delegate)); }
    FDelegateHandle BindOnSaveThumbnailSaved(FOnSaveThumbnailSaved Delegate) override { return OnSaveThumbnailSaved.Add(std::move(Delegate)); }
    FDelegateHandle BindOnGameLoaded(FOnGameLoaded Delegate) override { return OnGameLoaded.Add(std::move(Delegate)); }
    bool UnbindOnGameSaved(FDelegateHandle Handle) override { return OnGameSaved.Remove(Handle); }
    bool UnbindOnSaveThumbnailSaved(FDelegateHandle Handle) override { return OnSaveThumbnailSaved.Remove(Handle); }
    bool UnbindOnGameLoaded(FDelegateHandle Handle) override { return OnGameLoaded.Remove(Handle); }
    FDelegateHandle BindOnSaveListChanged(FOnSaveListChanged Delegate) override { return OnSaveListChanged.Add(std::move(Delegate)); }
    bool UnbindOnSaveListChanged(FDelegateHandle Handle) override { return OnSaveListChanged.Remove(Handle); }

    void TriggerSaveListUpdate() override;
    bool IsUpdatingSaveList() const override { return bUpdatingSaveList; }
    int32 ForEachSaveOfPlaythrough(ESaveGameTypeFilter Filter, const FPlaythroughId& Playthrough, const FSaveInfoVisitor& Visitor) const override;
    int32 ForEachSave(ESaveGameTypeFilter Filter, const FSaveInfoVisitor& Visitor) const override;
    int32 ForEachSaveUntil(ESaveGameTypeFilter Filter, const FSaveInfoPredicate& Predicate) const override;
    bool HasSavesToLoad() const override;
    bool DeleteSave(const FString& SlotName) override;
    bool WriteSaveMetadata(const FString& SlotName, const FString& MetadataText) override;
    FUISaveInfo GetSaveInfo(const FString& SlotName) const override;
    const FUISaveInfo* GetLastSaveInfoPtr() const override { return LastSaveInfo; }
    FUISaveInfo GetLastSaveInfo() const override;

    bool TryManualSave() override;
    bool TryQuicksave() override;
    bool SaveToSlot(const FString& SlotName) override;
    float GetRemainingSaveCooldown() const override;
    bool TryAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Kind) override;
    int32 GetBuildNumber() const override { return BuildNumber; }

    bool LoadGame(const FString& SlotName) override;
    bool LoadLastSave() override;
    bool TryQuickload() override;
    void LoadGameFromBytes(const std::vector<uint8>& Bytes) override;
    const FString& GetCurrentSlotName() const override { return CurrentSlotName; }
    std::shared_ptr<FSaveReaderImpl> OpenSaveForReading(const FString& SlotName, const std::shared_ptr<std::vector<uint8>>& Bytes,
                                                        std::vector<uint8>& Scratch) override;
    void OpenSaveForReadingAsync(const FString& SlotName, FOnSaveOpened Callback) override;

    bool LoadSaveThumbnail(const FString& SlotName, std::vector<uint8>& OutPng) override;
    bool RequestSaveThumbnailTexture(const FString& SlotName, FOnSaveThumbnailTexture Callback) override;

    // FTickableGameObject: every frame, also while paused.
    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override;
    bool IsTickable() const override { return IsInitialized(); }
    bool IsTickableWhenPaused() const override { return true; }

    // --- slot names ---
    // The slot a new save of the type goes to (empty for an unknown type).
    FString GetSlotNameForSaveType(ESaveType Type);
    // A free slot while fewer than five saves of the type are listed, else the one with the oldest date.
    FString PickRotatingSlotName(ESaveType Type, std::string_view Prefix) const;
    // The build number of a tag: the decimal digits after its last "-" (0 when they are not a number); a tag
    // without "-", or ending in it, leaves the number as it is.
    static void ParseBuildNumber(std::string_view Tag, int32& InOutBuildNumber);

    // --- state, for listings and tests ---
    ESaveGameStage GetSaveGameStage() const { return Stage.load(); }
    const std::vector<ISaveGameInterface*>& GetSavables() const { return Savables; }
    const std::vector<FName>& GetAwaitedSavables() const { return AwaitedSavables; }
    UWorld* GetSavableWorld() const { return SavableWorld.Get(); }
    UGlobalSaveGame* GetGlobalSaveGame() const { return GlobalSaveGame; }
    bool IsGlobalSaveQueued() const { return bGlobalSaveQueued; }
    float GetTimeTowardPeriodicAutosave() const { return TimeTowardPeriodicAutosave; }
    float GetTimeSinceLastSave() const { return TimeSinceLastSave; }
    float GetQuickloadRetryTime() const { return QuickloadRetryTime; }
    const FVector& GetLastSaveLocation() const { return LastSaveLocation; }
    bool DidLastLoadSucceed() const { return bLoadSucceeded; }
    const FString& GetPendingSaveSlotName() const { return PendingSaveSlotName; }
    const SaveThumbnailCapture* GetThumbnailCapture() const { return ThumbnailCapture.get(); }
    AActor* GetStreamingSourceActor() const { return StreamingSourceActor.Get(); }
    // The format a new save is compressed with: "ov.save.compression", or zlib when that one is not available
    // (said once per run).
    FName GetSaveCompressionFormat();

    // Reflected.
    UObject* SaveMenuStringTable = nullptr;
    UObject* AudioOnGameLoadedEvent = nullptr;
    TWeakObjectPtr<AActor> StreamingSourceActor;
    UGlobalSaveGame* GlobalSaveGame = nullptr;

private:
    // --- saving ---
    bool TrySaveOfType(ESaveType Type, const FString* FixedSlotName = nullptr, bool bCheckLock = true);
    bool CanBeginSaveToSlot(const FString& SlotName) const;
    bool WriteSavePayload(FName Format);
    bool WriteWorldInfo(FSaveWriterImpl& Writer);
    bool BeginSaveToSlot(const FString& SlotName, ESaveType Type);
    // Hands the pending save's data, metadata and thumbnail (null: none) to the platform as one write.
    void WritePendingSave(std::shared_ptr<FBytes> Png);
    void OnSaveSlotWritten(const FString& SlotName, ESlotWriteResult Result, const std::vector<ESaveFileKind>& Pending, bool bWithThumbnail);

    // --- loading ---
    bool CanStartLoad(const char* Operation, const FString* SlotName) const;
    bool ReadSaveHeaderAndRoot();
    bool ReadWorldInfoSection();
    // Before the level change: what every registered savable holds now, for a refused load to give back.
    void KeepStateBeforeLoad();
    void RestoreStateBeforeLoad();
    bool LoadSavablesFromReader();
    bool FinishLoading();
    void FinishSaveOrLoad();
    void FailLoad(const char* Message);
    void OnPreWorldInitialization(UWorld* World);
    void OnTravelFailure(const FString& URL, const FString& Error);

    // --- save list and thumbnails ---
    void UpdateSaveListFromPlatform(const std::map<FString, FString>& Listing);
    void RemoveListedSave(std::string_view SlotName);
    bool SaveSlotThumbnail(const FString& SlotName);
    // Lists the slot as holding the save of the metadata text.
    void ListWrittenSave(const FString& SlotName, const FString& MetadataText);
    const FUISaveInfo* FindNewestSave(ESaveGameTypeFilter Filter) const;

    // --- the rest ---
    void SetSaveGameStage(ESaveGameStage NewStage);
    void WriteGlobalSaveGame(bool bEvenIfLocked = false);
    void OnFirstPostLoadMap(UWorld* World);
    int32 GetUserIndex() const;
    APawn* GetFirstPlayerPawn() const;
    bool IsVisible(const FUISaveInfo& Info, ESaveGameTypeFilter Filter) const;
    UEngine* GetEngine() const;

    std::shared_ptr<FBytes> SaveData;
    FBytes ScratchBuffer;
    std::shared_ptr<FBytes> ThumbnailPng;
    std::vector<ISaveGameInterface*> Savables;
    std::vector<ISaveBlocker*> SaveBlockers;
    std::vector<FName> AwaitedSavables;
    std::vector<ISaveGameInterface*> SavablesRegisteredDuringLoad;
    std::unique_ptr<FSaveReaderImpl> ActiveArchive;
    // What the savables held before the load that runs, by class, kept from before its level change: a refused load
    // gives it back (SaveSystemSaving.cpp).
    std::shared_ptr<struct FSaveSystemStateBeforeLoad> StateBeforeLoad;
    TWeakObjectPtr<UWorld> SavableWorld;
    FVector LoadedPlayerLocation;
    FRotator LoadedPlayerRotation;
    bool bLoadSucceeded = false;
    bool bPostLoadPending = false;
    bool bReadyNotified = false;
    TMulticastDelegate<void()> OnSaveSystemReady;
    TMulticastDelegate<void()> OnSavePreparing;
    TMulticastDelegate<void()> OnGameSaved;
    TMulticastDelegate<void(const FString&)> OnGameLoaded;
    FString CurrentSlotName;
    TMulticastDelegate<void(const FString&)> OnSaveThumbnailSaved;
    TMulticastDelegate<void()> OnSaveListChanged;
    TMulticastDelegate<void()> OnSaveListUpdated;
    std::atomic<ESaveGameStage> Stage{ESaveGameStage::Idle};
    float TimeTowardPeriodicAutosave = 0.0f;
    float TimeSinceLastSave = 0.0f;
    FVector LastSaveLocation;
    FSaveMetadataMap Metadata;
    const FUISaveInfo* LastSaveInfo = nullptr;
    FSaveList SaveList;
    std::shared_ptr<SaveThumbnailCapture> ThumbnailCapture;
    FString PendingSaveSlotName;
    ESaveType PendingSaveType = ESaveType::Manual;
    int32 BuildNumber = 0;
    FPlaythroughId CurrentPlaythroughId;
    FString HonorModeSlotName;
    bool bUpdatingSaveList = false;
    float QuickloadRetryTime = 0.0f;
    bool bGlobalSaveQueued = false;

    // The metadata text of the save being written, written with its data and thumbnail.
    FString PendingMetadataText;
    // The pending save waits for its thumbnail capture to end before its files are written.
    bool bSaveAwaitsThumbnail = false;
    // The unavailable compression format was reported (once per run).
    bool bCompressionFallbackReported = false;
    // Seconds spent in Loading by the load in progress.
    float TimeInLoading = 0.0f;

    FScopedDelegateBinding PreLoadMapHandle;
    FScopedDelegateBinding PostLoadMapHandle;
    FScopedDelegateBinding LocalPlayerAddedHandle;
    FScopedDelegateBinding PreWorldInitHandle;
    FScopedDelegateBinding TravelFailureHandle;
};
