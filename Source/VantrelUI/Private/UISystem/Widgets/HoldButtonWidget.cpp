/*
 * Follows the hold state of a provider object and, between hold start and hold end, reports
 * progress on every core tick. The ticker handle is the only state of a running hold; beginning,
 * ending and destruction all go through StopTicker.
 */
#include "UISystem/Widgets/HoldButtonWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHoldButtonWidget, "VantrelUI")

UHoldButtonWidget::~UHoldButtonWidget()
{
    StopTicker();
}

void UHoldButtonWidget::SetButtonHoldInterfaceProvider(UObject* InProvider)
{
    if (auto* Hold = Cast<IButtonHoldInterface>(InProvider))
    {
        Hold->SetHoldCallbacks(IButtonHoldInterface::FHoldCallback::CreateWeakLambda(this, [this] { HandleHoldBegan(); }),
                               IButtonHoldInterface::FHoldCallback::CreateWeakLambda(this, [this] { HandleHoldEnded(); }));
    }
    // Stored and announced even when the object does not implement the hold interface; it then
    // just has no callbacks.
    Provider = InProvider;
    OnButtonHoldInterfaceProviderSet(InProvider);
}

void UHoldButtonWidget::HandleHoldBegan()
{
    // A second begin without an end would otherwise leave the first ticker running and report
    // progress twice per tick.
    StopTicker();
    HoldTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaTime) {
        UpdateHoldProgress(DeltaTime);
        // Returning true keeps the ticker registered until StopTicker removes it.
        return true;
    }));
    OnHoldStarted();
}

void UHoldButtonWidget::HandleHoldEnded()
{
    StopTicker();
    OnHoldFinished();
}

void UHoldButtonWidget::StopTicker()
{
    if (HoldTicker.IsValid())
    {
        FTSTicker::RemoveTicker(HoldTicker);
        HoldTicker.Reset();
    }
}
