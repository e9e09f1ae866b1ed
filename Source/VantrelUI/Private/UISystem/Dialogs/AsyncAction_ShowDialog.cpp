#include "UISystem/Dialogs/AsyncAction_ShowDialog.h"
#include "UISystem/Dialogs/DialogDescriptor.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAsyncAction_ShowDialog, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, WorldContextObject);
    QS_PROPERTY(C, Descriptor);
})

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::Create(UObject* InWorldContextObject, const FText& Title, const FText& Message,
                                                         std::vector<EDialogResult> Buttons)
{
    auto* Action = NewObject<UAsyncAction_ShowDialog>(GetTransientPackage());
    Action->WorldContextObject = InWorldContextObject;
    Action->Descriptor = NewObject<UDialogDescriptor>(Action);
    Action->Descriptor->Header = Title;
    Action->Descriptor->Body = Message;
    Action->Descriptor->ButtonActions = std::move(Buttons);
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::ShowConfirmDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message)
{
    return Create(InWorldContextObject, Title, Message, {EDialogResult::Confirmed});
}

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::ShowConfirmCancelDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message)
{
    return Create(InWorldContextObject, Title, Message, {EDialogResult::Confirmed, EDialogResult::Cancelled});
}

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::ShowYesNoDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message)
{
    UAsyncAction_ShowDialog* Action = ShowConfirmCancelDialog(InWorldContextObject, Title, Message);
    const UStringTable* Options = GetDefault<UVantrelUISettings>()->GenericOptionsStringTable.LoadSynchronous();
    const FName TableId = Options ? Options->GetStringTableId() : FName(GetDefault<UVantrelUISettings>()->GenericOptionsStringTable.ToSoftObjectPath().ToString());
    Action->Descriptor->ActionNameOverrides = {{EDialogResult::Confirmed, FText::FromStringTable(TableId, "YesPrompt")},
                                               {EDialogResult::Cancelled, FText::FromStringTable(TableId, "NoPrompt")}};
    return Action;
}

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::ShowConfirmCancelDialogWithTimer(UObject* InWorldContextObject, const FText& Title,
                                                                                   const FText& Message, const FText& TimeoutMessage, int32 SecondsToClose)
{
    UAsyncAction_ShowDialog* Action = ShowConfirmCancelDialog(InWorldContextObject, Title, Message);
    Action->Descriptor->TimeoutMessage = TimeoutMessage;
    Action->Descriptor->TimeToClose = float(SecondsToClose);
    return Action;
}

UAsyncAction_ShowDialog* UAsyncAction_ShowDialog::ShowCustomDialog(UObject* InWorldContextObject, const FText& Title, const FText& Message,
                                                                   const std::map<EDialogResult, FText>& Options)
{
    UAsyncAction_ShowDialog* Action = Create(InWorldContextObject, Title, Message, {});
    for (const auto& [Result, Label] : Options)
    {
        Action->Descriptor->ButtonActions.push_back(Result);
        Action->Descriptor->ActionNameOverrides[Result] = Label;
    }
    return Action;
}

void UAsyncAction_ShowDialog::Activate()
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject.Get());
    if (!Frontend)
    {
        HandleResult(EDialogResult::Unknown);
        return;
    }
    Frontend->ShowDialog(Descriptor, TDelegate<void(EDialogResult)>::CreateWeakLambda(this, [this](EDialogResult Result) { HandleResult(Result); }));
}

void UAsyncAction_ShowDialog::HandleResult(EDialogResult Result)
{
    if (bReported)
    {
        return;
    }
    bReported = true;
    OnResult.Broadcast(Result);
    SetReadyToDestroy();
}
