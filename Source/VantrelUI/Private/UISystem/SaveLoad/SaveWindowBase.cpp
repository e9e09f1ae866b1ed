/*
 * Backs the save, load and new-game-plus window: it mirrors the save system's saves into list
 * entries and passes the player's requests back. RefreshSaveList syncs SaveMap with the save
 * system, filters it by ActiveType, sorts it and fills the list view. Activation refreshes once
 * and then subscribes to save events, which trigger further refreshes or notify single entries;
 * deactivation removes those subscriptions. The Request methods act on the save system directly
 * and leave the list to be updated by its change event.
 */
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "SaveSystemInterface.h"
#include "UISystem/SaveLoad/SaveButtonInterface.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Object/ClassRegistration.h"
#include "UI/ListView.h"
#include "UI/UserWidget.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USaveUIObject, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, bIsNewSaveButton);
    QS_PROPERTY(C, SaveInfo);
})
QS_IMPLEMENT_ABSTRACT_CLASS(USaveButtonInterface, "VantrelUI")
QS_IMPLEMENT_CLASS(USaveWindowBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, SaveButtonWidgetClass);
    QS_PROPERTY(C, ActiveType);
    QS_BIND_WIDGET_OPTIONAL(C, SaveListView);
})

namespace
{
// The save types save mode leaves out: Auto, FinalAuto, Debug, Quick and NewGamePlusBase.
constexpr uint32 SaveWindowExcludedInSaveMode = 0xB6;
} // namespace

bool USaveWindowBase::IsAllowedIn(ESaveLoadWindowType Type, const USaveUIObject& Entry)
{
    const FUISaveInfo& Info = Entry.SaveInfo;
    switch (Type)
    {
    case ESaveLoadWindowType::Save:
        // Each save type's numeric value is a bit position in the mask. Value 3 gives 0xB6 >> 3 =
        // 0x16, whose low bit is 0, so it is allowed; value 4 gives 0xB, whose low bit is 1, so it
        // is left out. Renumbering ESaveType means rebuilding the mask, and values must stay below
        // 32.
        return ((SaveWindowExcludedInSaveMode >> uint32(Info.SaveType)) & 1u) == 0;
    case ESaveLoadWindowType::Load:
        return Info.SaveType != ESaveType::NewGamePlusBase;
    case ESaveLoadWindowType::NewGamePlus:
        // A save that already has a new-game-plus counter of 1 or more can't serve as the base for
        // another run.
        return Info.bCanBeBaseForNewGamePlus && Info.NewGamePlusCounter <= 0;
    }
    return false;
}

bool USaveWindowBase::IsSavingEnabled() const
{
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    return SaveSystem && !SaveSystem->IsSavingLocked();
}

ESaveRequestResult USaveWindowBase::RequestNewSave()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    // The lock is tested before any attempt, so the widget can tell a locked system from a save
    // that failed. The Blueprint event gets the result in all cases, failures included.
    const ESaveRequestResult Result = !SaveSystem                ? ESaveRequestResult::Failure
                                      : SaveSystem->IsSavingLocked() ? ESaveRequestResult::SavingLocked
                                      : SaveSystem->TryManualSave()  ? ESaveRequestResult::Success
                                                                     : ESaveRequestResult::Failure;
    BP_PostSaveCreationRequested(Result);
    return Result;
}

ESaveRequestResult USaveWindowBase::RequestOverwriteSave(const FString& SaveName)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    const ESaveRequestResult Result = !SaveSystem                      ? ESaveRequestResult::Failure
                                      : SaveSystem->IsSavingLocked()       ? ESaveRequestResult::SavingLocked
                                      : SaveSystem->SaveToSlot(SaveName) ? ESaveRequestResult::Success
                                                                           : ESaveRequestResult::Failure;
    BP_PostSaveCreationRequested(Result);
    return Result;
}

void USaveWindowBase::RequestLoadSave(const FString& SaveName)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
    {
        // The main menu's block on the loading screen is lifted before LoadGame, so that it is
        // already gone when the load begins.
        Loading->RemoveMainMenuLoadingScreenBlock();
    }
    SaveSystem->LoadGame(SaveName);
}

void USaveWindowBase::RequestDeleteSave(const FString& SaveName)
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->DeleteSave(SaveName);
    }
}

UUserWidget* USaveWindowBase::GetEntryWidgetFromItem(const USaveUIObject* Item) const
{
    return SaveListView && Item ? SaveListView->GetEntryWidgetFromItem(Item) : nullptr;
}

std::vector<USaveUIObject*> USaveWindowBase::GetShownEntries() const
{
    std::vector<USaveUIObject*> Entries;
    if (SaveListView)
    {
        for (UObject* Item : SaveListView->GetListItems())
        {
            Entries.push_back(Cast<USaveUIObject>(Item));
        }
    }
    return Entries;
}

void USaveWindowBase::RefreshSaveList(bool bRestoreSelection)
{
    // Taken before the list is replaced, because the position is what gets restored, not the item.
    // -1 means there is nothing to restore.
    const int32 SelectedIndex = bRestoreSelection && SaveListView && SaveListView->GetSelectedItem()
                                    ? SaveListView->GetIndexForItem(SaveListView->GetSelectedItem())
                                    : -1;
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    // Starts with every known name; each save reported below strikes its own, so what remains has
    // vanished from the save system and is erased.
    std::vector<FString> Stale;
    for (const auto& [Name, Entry] : SaveMap)
    {
        Stale.push_back(Name);
    }
    SaveSystem->ForEachSave(ESaveGameTypeFilter::AllExceptDebug, [this, &Stale](const FUISaveInfo& Info) {
        // An existing entry object is reused and only its info is replaced, so widgets and
        // listeners attached to it survive a refresh.
        USaveUIObject*& Entry = SaveMap[Info.Name];
        if (!Entry)
        {
            Entry = NewObject<USaveUIObject>(this);
        }
        Entry->SaveInfo = Info;
        std::erase(Stale, Info.Name);
    });
    for (const FString& Name : Stale)
    {
        SaveMap.erase(Name);
    }
    std::vector<USaveUIObject*> Entries;
    for (const auto& [Name, Entry] : SaveMap)
    {
        if (IsAllowedIn(ActiveType, *Entry))
        {
            Entries.push_back(Entry);
        }
    }
    // Newest save first.
    std::sort(Entries.begin(), Entries.end(), [](const USaveUIObject* A, const USaveUIObject* B) { return A->SaveInfo.Date > B->SaveInfo.Date; });
    if (ActiveType == ESaveLoadWindowType::Save && SaveSystem->CanCreateNewSave())
    {
        if (!NewSaveButtonObject)
        {
            NewSaveButtonObject = NewObject<USaveUIObject>(this);
            NewSaveButtonObject->bIsNewSaveButton = true;
        }
        // Inserted after the sort so that it stays on top whatever the dates are. The object lives
        // outside SaveMap, so the stale pass can't remove it.
        Entries.insert(Entries.begin(), NewSaveButtonObject);
    }
    if (!SaveListView)
    {
        return;
    }
    SaveListView->SetListItems(std::vector<UObject*>(Entries.begin(), Entries.end()));
    if (!bRestoreSelection)
    {
        SaveListView->SetSelectedIndex(0);
    }
    else if (SelectedIndex >= 0 && !Entries.empty())
    {
        // Clamped because the list may have shrunk: index 4 in a list now holding 3 entries
        // becomes min(4, 2) = 2, so deleting the last save selects the new last one.
        SaveListView->SetSelectedIndex(std::min(SelectedIndex, int32(Entries.size()) - 1));
    }
    SaveListView->RequestRefresh();
}

void USaveWindowBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    // A fresh activation starts at the top of the list; the change events below keep the player's
    // position instead.
    RefreshSaveList(false);
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    SavesChangedHandle = SaveSystem->BindOnSaveListChanged(USaveSystemInterface::FOnSaveListChanged::CreateWeakLambda(this, [this] {
        if (IsActivated())
        {
            RefreshSaveList(true);
        }
    }));
    DoneSavingHandle = SaveSystem->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateWeakLambda(this, [this] {
        if (IsActivated())
        {
            BP_OnDoneSaving();
        }
    }));
    SaveUpdatedHandle = SaveSystem->BindOnSaveThumbnailSaved(USaveSystemInterface::FOnSaveThumbnailSaved::CreateWeakLambda(this, [this](const FString& Slot) {
        const auto Found = SaveMap.find(Slot);
        if (Found != SaveMap.end())
        {
            // A new thumbnail touches a single entry, so that entry is notified without rebuilding
            // the list. A slot missing from SaveMap is ignored.
            Found->second->OnSaveUpdated.Broadcast();
        }
    }));
}

void USaveWindowBase::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    // The handles are needed for unbinding, so they are reset afterwards, and reset even when the
    // save system is already gone.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnSaveListChanged(SavesChangedHandle);
        SaveSystem->UnbindOnGameSaved(DoneSavingHandle);
        SaveSystem->UnbindOnSaveThumbnailSaved(SaveUpdatedHandle);
    }
    SavesChangedHandle.Reset();
    DoneSavingHandle.Reset();
    SaveUpdatedHandle.Reset();
}
