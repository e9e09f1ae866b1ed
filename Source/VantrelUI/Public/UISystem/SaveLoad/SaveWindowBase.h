#pragma once
// The save and load window: the saves the save system lists, one entry object per save kept across rebuilds,
// filtered by the window's mode, newest first, with the new-save entry at the head in save mode when a new save may
// be made. Whoever opens it sets the mode first (SetType). While active it follows the save system: the list is
// rebuilt (keeping the selection's place) when the saves change, BP_OnDoneSaving is raised when a save ends, and an
// entry's OnSaveUpdated when its save's screenshot was written. Without a save system the list keeps what it shows
// and every request fails or does nothing. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"

#include <map>
#include <vector>

class UListView;
class UQSButtonBase;
class USaveUIObject;
class UUserWidget;

QS_ENUM(ESaveLoadWindowType, uint8, Save = 0, Load = 1, NewGamePlus = 2)
QS_ENUM(ESaveSortMode, uint8, Date = 0)
QS_ENUM(ESaveRequestResult, uint8, Success = 0, SavingLocked = 1, Failure = 2)

class USaveWindowBase : public UQSActivatableWidget
{
    QS_CLASS(USaveWindowBase, UQSActivatableWidget)
public:
    void SetType(ESaveLoadWindowType InType) { ActiveType = InType; }
    // A save system exists and saving is not locked.
    bool IsSavingEnabled() const;
    // A new manual save, or an overwrite of the named save; the result goes to BP_PostSaveCreationRequested.
    ESaveRequestResult RequestNewSave();
    ESaveRequestResult RequestOverwriteSave(const FString& SaveName);
    // Lets the loading screen show (the main menu's block is lifted) and loads the named save.
    void RequestLoadSave(const FString& SaveName);
    // The list follows through the saves-changed event.
    void RequestDeleteSave(const FString& SaveName);
    // The entry the list shows for the item now, or null.
    UUserWidget* GetEntryWidgetFromItem(const USaveUIObject* Item) const;
    // Rebuilds the list from the save system; bRestoreSelection keeps the selected place (clamped to the last entry),
    // else the first entry is selected.
    void RefreshSaveList(bool bRestoreSelection);

    // The entries the list shows now, in order.
    std::vector<USaveUIObject*> GetShownEntries() const;

    // Script events: a save ended while the window was active; the result of a save request.
    virtual void BP_OnDoneSaving() {}
    virtual void BP_PostSaveCreationRequested(ESaveRequestResult Result) {}

    // The entry buttons' class.
    TSubclassOf<UQSButtonBase> SaveButtonWidgetClass;
    // Raised by the entry scripts when the player picks a save.
    TMulticastDelegate<void(const FString& Save)> OnSaveSelectedDelegate;
    ESaveLoadWindowType ActiveType = ESaveLoadWindowType::Save;
    // The entry object of every listed save by slot name, kept for the window's life.
    std::map<FString, USaveUIObject*> SaveMap;
    UListView* SaveListView = nullptr;
    // Made on first need and kept.
    USaveUIObject* NewSaveButtonObject = nullptr;

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    static bool IsAllowedIn(ESaveLoadWindowType Type, const USaveUIObject& Entry);

    FDelegateHandle SavesChangedHandle;
    FDelegateHandle DoneSavingHandle;
    FDelegateHandle SaveUpdatedHandle;
};
