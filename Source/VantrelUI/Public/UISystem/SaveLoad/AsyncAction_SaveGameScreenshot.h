#pragma once
// A script node that fetches the screenshot of a save: OnResult with the decoded picture (null when the save has none
// or it does not decode), at once when the save system holds it already, else on a later frame. Without a save system
// it never fires. Game thread only.
#include "SaveSystemTypes.h"
#include "Core/Delegate.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

class UAsyncAction_SaveGameScreenshot : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_SaveGameScreenshot, UBlueprintAsyncActionBase)
public:
    static UAsyncAction_SaveGameScreenshot* GetSaveScreenshotAsync(UObject* InWorldContextObject, const FString& Name);
    void Activate() override;

    TMulticastDelegate<void(FSaveThumbnailTexturePtr Result)> OnResult;
    TWeakObjectPtr<UObject> WorldContextObject;
    FString Name;
};
