/*
 * Two one-shot async actions for save menus: one reports when the save list is up to date, the
 * other delivers a save's thumbnail. The static factories create the action and register it with
 * the game instance, which keeps it alive until SetReadyToDestroy. Activate then asks the save
 * system for the work, and the callback broadcasts the result and releases the action.
 */
#include "SaveSystemInterface.h"
#include "UISystem/SaveLoad/AsyncAction_SaveGameScreenshot.h"
#include "UISystem/SaveLoad/AsyncAction_UpdateSavesList.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAsyncAction_UpdateSavesList, "VantrelUI", [](auto& C) { QS_PROPERTY(C, WaitType); })
QS_IMPLEMENT_CLASS(UAsyncAction_SaveGameScreenshot, "VantrelUI", [](auto& C) { QS_PROPERTY(C, Name); })

UAsyncAction_UpdateSavesList* UAsyncAction_UpdateSavesList::WaitForSaveListUpdate(UObject* InWorldContextObject, ESaveListWaitType WaitType)
{
    auto* Action = NewObject<UAsyncAction_UpdateSavesList>(GetTransientPackage());
    Action->WaitType = WaitType;
    Action->WorldContextObject = InWorldContextObject;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_UpdateSavesList::Activate()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    const bool bRefreshing = SaveSystem->IsUpdatingSaveList();
    // WaitOnly never starts a refresh of its own, so with none running there is nothing to wait
    // for and the action completes at once.
    if (!bRefreshing && WaitType == ESaveListWaitType::WaitOnly)
    {
        SaveListUpdated.Broadcast();
        SetReadyToDestroy();
        return;
    }
    // A refresh already in progress is shared rather than started a second time.
    if (!bRefreshing)
    {
        SaveSystem->TriggerSaveListUpdate();
    }
    UpdatedHandle = SaveSystem->BindOnSaveListUpdated(USaveSystemInterface::FOnSaveListUpdated::CreateWeakLambda(this, [this] { Finish(); }));
}

void UAsyncAction_UpdateSavesList::Finish()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Unbinding comes before the broadcast, so a listener that starts another refresh can't
        // bring this action back into Finish.
        SaveSystem->UnbindOnSaveListUpdated(UpdatedHandle);
    }
    UpdatedHandle.Reset();
    SaveListUpdated.Broadcast();
    SetReadyToDestroy();
}

UAsyncAction_SaveGameScreenshot* UAsyncAction_SaveGameScreenshot::GetSaveScreenshotAsync(UObject* InWorldContextObject, const FString& Name)
{
    auto* Action = NewObject<UAsyncAction_SaveGameScreenshot>(GetTransientPackage());
    Action->WorldContextObject = InWorldContextObject;
    Action->Name = Name;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_SaveGameScreenshot::Activate()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    // The request may outlive the action, so the callback holds a weak pointer and drops the
    // texture if the action is gone.
    TWeakObjectPtr<UAsyncAction_SaveGameScreenshot> WeakThis(this);
    SaveSystem->RequestSaveThumbnailTexture(Name, [WeakThis](FSaveThumbnailTexturePtr Texture) {
        if (UAsyncAction_SaveGameScreenshot* This = WeakThis.Get())
        {
            This->OnResult.Broadcast(std::move(Texture));
            This->SetReadyToDestroy();
        }
    });
}
