/*
 * Asks for a quantity between two bounds and reports it, with a confirmed or cancelled result,
 * through the descriptor's callback. The button handlers are bound once at initialization and read
 * ActiveDescriptor when clicked, so SetupDialog can start a new request without binding again.
 * bAnswerPending is raised by an accepted setup and dropped by the first answer, which limits the
 * buttons to one answer per request.
 */
#include "UISystem/Dialogs/QuantityDialog.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "UI/Slider.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FQuantityDialogDescriptor, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, ActionName);
    QS_PROPERTY(S, MinQuantity);
    QS_PROPERTY(S, MaxQuantity);
    QS_PROPERTY(S, CostPerUnit);
    QS_PROPERTY(S, DiscountedCostPerUnit);
    QS_PROPERTY(S, DiscountedQuantity);
    QS_PROPERTY(S, PopupContext);
})
QS_IMPLEMENT_CLASS(UQuantityDialog, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, QuantitySlider);
    QS_BIND_WIDGET(C, ConfirmAllButton);
    QS_BIND_WIDGET(C, ConfirmButton);
    QS_BIND_WIDGET(C, CancelButton);
})

void UQuantityDialog::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (ConfirmAllButton)
    {
        ConfirmAllButton->OnClicked.AddWeakLambda(this, [this](UCommonButtonBase*) {
            UVantrelUIAudio::PlayUISound(ActiveDescriptor.PopupContext, EUIAudioWidgetType::ExecuteOnAll, EUIAudioWidgetAction::Confirm, this, this);
            CloseWithResult(EDialogResult::Confirmed, ActiveDescriptor.MaxQuantity);
        });
    }
    if (ConfirmButton)
    {
        ConfirmButton->OnClicked.AddWeakLambda(this, [this](UCommonButtonBase*) {
            UVantrelUIAudio::PlayUISound(ActiveDescriptor.PopupContext, EUIAudioWidgetType::ExecuteOnOne, EUIAudioWidgetAction::Confirm, this, this);
            // The slider holds a float, and truncation drops any fraction: 3.7 confirms 3. Without
            // a slider the maximum is confirmed.
            CloseWithResult(EDialogResult::Confirmed, QuantitySlider ? int32(std::trunc(QuantitySlider->GetValue())) : ActiveDescriptor.MaxQuantity);
        });
    }
    if (CancelButton)
    {
        CancelButton->OnClicked.AddWeakLambda(this, [this](UCommonButtonBase*) {
            UVantrelUIAudio::PlayUISound(ActiveDescriptor.PopupContext, EUIAudioWidgetType::PopupCancel, EUIAudioWidgetAction::Confirm, this, this);
            CloseWithResult(EDialogResult::Cancelled, 0);
        });
    }
}

// True means the request was refused and its callback has already received Cancelled with 0, so
// the caller must not answer again. Equal bounds pass: 5 to 5 is accepted, 5 to 4 is refused.
bool UQuantityDialog::RefuseInvalid(const FQuantityDialogDescriptor& Descriptor)
{
    if (Descriptor.MinQuantity <= Descriptor.MaxQuantity)
    {
        return false;
    }
    QS_LOG(LogCore, Warning, "Quantity dialog refused: MinQuantity %d is above MaxQuantity %d", Descriptor.MinQuantity, Descriptor.MaxQuantity);
    Descriptor.ResultCallback.ExecuteIfBound(EDialogResult::Cancelled, 0);
    return true;
}

void UQuantityDialog::SetupDialog(const FQuantityDialogDescriptor& Descriptor)
{
    if (RefuseInvalid(Descriptor))
    {
        // ActiveDescriptor is not replaced on this path, so the lowered flag keeps a later click
        // from running the callback it still holds.
        bAnswerPending = false;
        CloseWindow();
        return;
    }
    ActiveDescriptor = Descriptor;
    bAnswerPending = true;
    if (QuantitySlider)
    {
        QuantitySlider->SetMinValue(float(Descriptor.MinQuantity));
        QuantitySlider->SetMaxValue(float(Descriptor.MaxQuantity));
        // The slider starts at the upper bound, so confirming without moving it gives the maximum.
        QuantitySlider->SetValue(float(Descriptor.MaxQuantity));
        QuantitySlider->SetStepSize(1.0f);
        QuantitySlider->SetMouseUsesStep(true);
    }
    SetButtonsEnabled(true);
}

void UQuantityDialog::CloseWithResult(EDialogResult Result, int32 Quantity)
{
    SetButtonsEnabled(false);
    if (bAnswerPending)
    {
        // Lowered before the callback runs, so that a callback which leads back into this method
        // cannot cause a second answer.
        bAnswerPending = false;
        ActiveDescriptor.ResultCallback.ExecuteIfBound(Result, Quantity);
    }
    CloseWindow();
}

void UQuantityDialog::CloseWindow()
{
    DeactivateWidget();
}

void UQuantityDialog::SetButtonsEnabled(bool bEnabled)
{
    for (UQSButtonBase* Button : {ConfirmAllButton, ConfirmButton, CancelButton})
    {
        if (Button)
        {
            Button->SetIsEnabled(bEnabled);
        }
    }
}
