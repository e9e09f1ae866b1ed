#pragma once
// A script node that waits for the save system's list of saves to be up to date: WaitOnly raises SaveListUpdated at
// once when no refresh runs, else when the running one ends; UpdateAndWait starts a refresh when none runs and waits
// for it. Without a save system it never fires. Game thread only.
#include "Core/Delegate.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

QS_ENUM(ESaveListWaitType, uint8, WaitOnly = 0, UpdateAndWait = 1)

class UAsyncAction_UpdateSavesList : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_UpdateSavesList, UBlueprintAsyncActionBase)
public:
    static UAsyncAction_UpdateSavesList* WaitForSaveListUpdate(UObject* InWorldContextObject, ESaveListWaitType WaitType);
    void Activate() override;

    ESaveListWaitType WaitType = ESaveListWaitType::WaitOnly;
    TMulticastDelegate<void()> SaveListUpdated;
    TWeakObjectPtr<UObject> WorldContextObject;

private:
    void Finish();

    FDelegateHandle UpdatedHandle;
};
