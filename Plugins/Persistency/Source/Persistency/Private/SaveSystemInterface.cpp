/*
 * Gives every virtual method of the save system interface a neutral body and holds the lookup that
 * finds the service through the engine. The defaults refuse and forget: actions and queries that
 * return bool say false, registrations and delegates are not kept, and objects come back
 * default-constructed or null. None of them calls another method or keeps state between calls, so
 * they need no order. USaveSystemImpl overrides them with the working service, while a subclass
 * that leaves one out inherits the refusal.
 */
#include "SaveSystemInterface.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(USaveSystemInterface, "Persistency")

USaveSystemInterface* GetSaveSystem() { return GEngine ? GEngine->GetEngineSubsystem<USaveSystemInterface>() : nullptr; }

// The pointer is not stored, so an unregister call has nothing to undo and needs no earlier
// register call.
void USaveSystemInterface::RegisterSavable(ISaveGameInterface*) {}
void USaveSystemInterface::UnregisterSavable(ISaveGameInterface*) {}
void USaveSystemInterface::RegisterSaveBlocker(ISaveBlocker*) {}
void USaveSystemInterface::UnregisterSaveBlocker(ISaveBlocker*) {}
// Agrees with the NoReason below. Unlocked does not promise that a save can be made:
// CanCreateNewSave and the save calls still answer false.
bool USaveSystemInterface::IsSavingLocked() const { return false; }
bool USaveSystemInterface::IsSaveOrLoadInProgress() const { return false; }
ESaveLockReason USaveSystemInterface::GetSaveLockReason() const { return ESaveLockReason::NoReason; }
bool USaveSystemInterface::CanCreateNewSave() const { return false; }
bool USaveSystemInterface::IsLoadingGame() const { return false; }
bool USaveSystemInterface::IsSaveSystemReady() const { return false; }
// Starting a playthrough changes nothing that GetPlaythroughId reports; both build a default id.
FPlaythroughId USaveSystemInterface::StartNewPlaythrough() { return FPlaythroughId(); }
FPlaythroughId USaveSystemInterface::GetPlaythroughId() const { return FPlaythroughId(); }
void USaveSystemInterface::SetHonorModeEnabled(bool) {}
bool USaveSystemInterface::IsHonorModeEnabled() const { return false; }
void USaveSystemInterface::HandleHonorModeSuccess() {}
void USaveSystemInterface::HandleHonorModeFailure() {}
void USaveSystemInterface::MarkNewGamePlusPopupShown() {}
void USaveSystemInterface::ForgetNewGamePlusPopupShown() {}
bool USaveSystemInterface::HasSeenNewGamePlusPopup() const { return false; }
void USaveSystemInterface::HandleDefeat() {}
void USaveSystemInterface::HandleReturnToMainMenu() {}
// The two output arguments stay untouched, so the caller must test the result before using them.
bool USaveSystemInterface::GetLoadedPlayerTransform(FVector&, FRotator&) const { return false; }
// The delegate is dropped and will not fire. The default handle stands for no binding, and the
// matching unbind call accordingly reports that nothing was removed.
FDelegateHandle USaveSystemInterface::BindOnSaveSystemReady(FOnSaveSystemReady) { return FDelegateHandle(); }
bool USaveSystemInterface::UnbindOnSaveSystemReady(FDelegateHandle) { return false; }
FDelegateHandle USaveSystemInterface::BindOnSavePreparing(FOnSavePreparing) { return FDelegateHandle(); }
bool USaveSystemInterface::UnbindOnSavePreparing(FDelegateHandle) { return false; }
FDelegateHandle USaveSystemInterface::BindOnSaveListUpdated(FOnSaveListUpdated) { return FDelegateHandle(); }
bool USaveSystemInterface::UnbindOnSaveListUpdated(FDelegateHandle) { return false; }
FDelegateHandle USaveSystemInterface::BindOnGameSaved(FOnGameSaved) { return FDelegateHandle(); }
FDelegateHandle USaveSystemInterface::BindOnSaveThumbnailSaved(FOnSaveThumbnailSaved) { return FDelegateHandle(); }
FDelegateHandle USaveSystemInterface::BindOnGameLoaded(FOnGameLoaded) { return FDelegateHandle(); }
bool USaveSystemInterface::UnbindOnGameSaved(FDelegateHandle) { return false; }
bool USaveSystemInterface::UnbindOnSaveThumbnailSaved(FDelegateHandle) { return false; }
bool USaveSystemInterface::UnbindOnGameLoaded(FDelegateHandle) { return false; }
FDelegateHandle USaveSystemInterface::BindOnSaveListChanged(FOnSaveListChanged) { return FDelegateHandle(); }
bool USaveSystemInterface::UnbindOnSaveListChanged(FDelegateHandle) { return false; }
void USaveSystemInterface::TriggerSaveListUpdate() {}
bool USaveSystemInterface::IsUpdatingSaveList() const { return false; }
// The visitor is not called, and 0 fits both meanings the count has in USaveSystemImpl: the size
// of the list here and in ForEachSave, the entries visited in ForEachSaveUntil.
int32 USaveSystemInterface::ForEachSaveOfPlaythrough(ESaveGameTypeFilter, const FPlaythroughId&, const FSaveInfoVisitor&) const { return 0; }
int32 USaveSystemInterface::ForEachSave(ESaveGameTypeFilter, const FSaveInfoVisitor&) const { return 0; }
int32 USaveSystemInterface::ForEachSaveUntil(ESaveGameTypeFilter, const FSaveInfoPredicate&) const { return 0; }
bool USaveSystemInterface::HasSavesToLoad() const { return false; }
bool USaveSystemInterface::DeleteSave(const FString&) { return false; }
bool USaveSystemInterface::WriteSaveMetadata(const FString&, const FString&) { return false; }
FUISaveInfo USaveSystemInterface::GetSaveInfo(const FString&) const { return FUISaveInfo(); }
const FUISaveInfo* USaveSystemInterface::GetLastSaveInfoPtr() const { return nullptr; }
FUISaveInfo USaveSystemInterface::GetLastSaveInfo() const { return FUISaveInfo(); }
bool USaveSystemInterface::TryManualSave() { return false; }
bool USaveSystemInterface::TryQuicksave() { return false; }
bool USaveSystemInterface::SaveToSlot(const FString&) { return false; }
// Zero means no wait, not permission: TryManualSave and TryQuicksave above return false all the
// same.
float USaveSystemInterface::GetRemainingSaveCooldown() const { return 0.0f; }
bool USaveSystemInterface::TryAutosave(const FString&, const FString&, bool, EQuestAutosaveType) { return false; }
int32 USaveSystemInterface::GetBuildNumber() const { return 0; }
bool USaveSystemInterface::LoadGame(const FString&) { return false; }
bool USaveSystemInterface::LoadLastSave() { return false; }
bool USaveSystemInterface::TryQuickload() { return false; }
void USaveSystemInterface::LoadGameFromBytes(const std::vector<uint8>&) {}

const FString& USaveSystemInterface::GetCurrentSlotName() const
{
    // The return type is a reference, so the string must outlive the call; a function-local static
    // is built once on first use and then shared by all callers.
    static const FString Empty;
    return Empty;
}

std::shared_ptr<FSaveReaderImpl> USaveSystemInterface::OpenSaveForReading(const FString&, const std::shared_ptr<std::vector<uint8>>&,
                                                                          std::vector<uint8>&)
{
    // Null even when the caller passes bytes, so the result must be tested before reading.
    return nullptr;
}

// The callback is not called, not even to report failure.
void USaveSystemInterface::OpenSaveForReadingAsync(const FString&, FOnSaveOpened) {}
bool USaveSystemInterface::LoadSaveThumbnail(const FString&, std::vector<uint8>& OutPng)
{
    // Emptied so that a buffer reused from an earlier call cannot pass its old picture off as this
    // slot's.
    OutPng.clear();
    return false;
}
bool USaveSystemInterface::RequestSaveThumbnailTexture(const FString&, FOnSaveThumbnailTexture) { return false; }
