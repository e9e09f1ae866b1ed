#pragma once
// The designer's "show a dialog" nodes: each builds a descriptor, asks the front end to show it and reports the
// player's answer once (Unknown at once when no dialog can be shown), then ends.
#include "UISystem/Dialogs/DialogTypes.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class UDialogDescriptor;

class UAsyncAction_ShowDialog : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_ShowDialog, UBlueprintAsyncActionBase)
public:
    // Buttons Confirmed.
    static UAsyncAction_ShowDialog* ShowConfirmDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message);
    // Buttons Confirmed, Cancelled.
    static UAsyncAction_ShowDialog* ShowConfirmCancelDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message);
    // Confirmed and Cancelled labelled "YesPrompt" and "NoPrompt" of the UI settings' generic-options string table.
    static UAsyncAction_ShowDialog* ShowYesNoDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message);
    // Confirmed, Cancelled, and a countdown of SecondsToClose showing TimeoutMessage ({PopupTimeLeft}).
    static UAsyncAction_ShowDialog* ShowConfirmCancelDialogWithTimer(UObject* InWorldContextObject, const FText& Title, const FText& Message,
                                                                      const FText& TimeoutMessage, int32 SecondsToClose);
    // One button per entry, in the map's order, labelled with its text (TimedClose and Unknown make none).
    static UAsyncAction_ShowDialog* ShowCustomDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message,
                                                     const std::map<EDialogResult, FText>& Options);

    void Activate() override;

    // The answer, once.
    TMulticastDelegate<void(EDialogResult Result)> OnResult;
    TWeakObjectPtr<UObject> WorldContextObject;
    UDialogDescriptor* Descriptor = nullptr;

private:
    static UAsyncAction_ShowDialog* Create(UObject* InWorldContextObject, const FText& Title, const FText& Message, std::vector<EDialogResult> Buttons);
    void HandleResult(EDialogResult Result);

    bool bReported = false;
};
