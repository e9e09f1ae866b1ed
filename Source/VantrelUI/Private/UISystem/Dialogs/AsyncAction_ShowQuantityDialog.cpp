#include "UISystem/Dialogs/AsyncAction_ShowQuantityDialog.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAsyncAction_ShowQuantityDialog, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, WorldContextObject);
    QS_PROPERTY(C, Descriptor);
})

UAsyncAction_ShowQuantityDialog* UAsyncAction_ShowQuantityDialog::ShowQuantityDialog(UObject* InWorldContextObject, const FText& Action, int32 MinQuantity,
                                                                                     int32 MaxQuantity, int32 CostPerUnit, EUIAudioCategory PopupContext,
                                                                                     int32 DiscountedCostPerUnit, int32 DiscountedQuantity)
{
    auto* Made = NewObject<UAsyncAction_ShowQuantityDialog>(GetTransientPackage());
    Made->WorldContextObject = InWorldContextObject;
    Made->Descriptor.ActionName = Action;
    Made->Descriptor.MinQuantity = MinQuantity;
    Made->Descriptor.MaxQuantity = MaxQuantity;
    Made->Descriptor.CostPerUnit = CostPerUnit;
    Made->Descriptor.PopupContext = PopupContext;
    Made->Descriptor.DiscountedCostPerUnit = DiscountedCostPerUnit;
    Made->Descriptor.DiscountedQuantity = DiscountedQuantity;
    Made->RegisterWithGameInstance(InWorldContextObject);
    return Made;
}

void UAsyncAction_ShowQuantityDialog::Activate()
{
    Descriptor.ResultCallback = TDelegate<void(EDialogResult, int32)>::CreateWeakLambda(this, [this](EDialogResult Result, int32 Quantity) {
        OnResult.Broadcast(Result, Quantity);
    });
    if (UQuantityDialog::RefuseInvalid(Descriptor))
    {
        return;
    }
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject.Get());
    const TSoftClassPtr<UQSActivatableWidget>& DialogClass = GetDefault<UVantrelUISettings>()->QuantityDialogClass;
    if (!Frontend || DialogClass.IsNull())
    {
        Fail();
        return;
    }
    PushHandle = Frontend->PushWidgetClassAsync(
        TAG_UI_Layer_Modal, true, TSoftClassPtr<UCommonActivatableWidget>(DialogClass.ToSoftObjectPath()),
        [Weak = TWeakObjectPtr<UAsyncAction_ShowQuantityDialog>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
            UAsyncAction_ShowQuantityDialog* Action = Weak.Get();
            if (!Action)
            {
                return;
            }
            auto* Dialog = Cast<UQuantityDialog>(Widget);
            if (Stage == EWidgetPushStage::Created && Dialog)
            {
                Dialog->SetupDialog(Action->Descriptor);
            }
            else if (Stage == EWidgetPushStage::Aborted || (Stage == EWidgetPushStage::Pushed && !Dialog))
            {
                Action->Fail();
            }
        });
    if (!PushHandle)
    {
        Fail();
    }
}

void UAsyncAction_ShowQuantityDialog::Fail()
{
    OnResult.Broadcast(EDialogResult::Unknown, 0);
    SetReadyToDestroy();
}
