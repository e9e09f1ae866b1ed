#pragma once
// A script node that asks the player to confirm a fast travel to a map pin, then travels under a loading screen.
// It reports once: OnCancelled when the player declines (or no dialog could be shown, or the world is gone), else
// OnFastTravelExecuted with the travel's result. After a travel it keeps following the loading screen until PostLoad,
// which lets the world stop blocking on asynchronous loading; it is let go once it has nothing left to do.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "FastTravelSystem.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "OstraLoadingSystem.h"
#include "UISystem/Dialogs/DialogTypes.h"

class UDialogDescriptor;

class UAsyncAction_FastTravelWithConfirmation : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_FastTravelWithConfirmation, UBlueprintAsyncActionBase)
public:
    static UAsyncAction_FastTravelWithConfirmation* FastTravelWithConfirmation(UObject* InWorldContextObject, FMappinInstanceId TargetMapPin,
                                                                               const FText& Title, const FText& Message);
    // Shows the confirmation dialog through the front end of the world context.
    void Activate() override;
    // Bound to the loading system's state event while a travel runs.
    void OnLoadingScreenStateChanged(ELoadingScreenState State);

    TMulticastDelegate<void(EFastTravelResult Result)> OnFastTravelExecuted;
    TMulticastDelegate<void()> OnCancelled;
    TWeakObjectPtr<UObject> WorldContextObject;
    UDialogDescriptor* Descriptor = nullptr;
    FMappinInstanceId TargetMapPin;

private:
    void HandleDialogResult(EDialogResult Result);
    void HandleLoadingScreenShown();
    void Cancel();
    void ReportFailure();
};
