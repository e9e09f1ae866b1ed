#include "UI/CommonActivatableWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonUserWidget, "CommonUI")
QS_IMPLEMENT_CLASS(UCommonActivatableWidget, "CommonUI", [](auto& C) {
    QS_PROPERTY(C, bAutoActivate);
    QS_PROPERTY(C, bIsBackHandler);
    QS_PROPERTY(C, bOverrideActionDomain);
})

void UCommonActivatableWidget::ActivateWidget()
{
    if (bIsActive)
    {
        return;
    }
    bIsActive = true;
    FEventScope Scope(*this);
    NativeOnActivated();
    if (CanRaiseEvents())
    {
        OnActivatedEvent.Broadcast();
    }
}

void UCommonActivatableWidget::DeactivateWidget()
{
    if (!bIsActive)
    {
        return;
    }
    bIsActive = false;
    FEventScope Scope(*this);
    NativeOnDeactivated();
    if (CanRaiseEvents())
    {
        OnDeactivatedEvent.Broadcast();
    }
}

bool UCommonActivatableWidget::NativeOnHandleBackAction()
{
    if (!bIsBackHandler || !bIsActive)
    {
        return false;
    }
    DeactivateWidget();
    return true;
}

void UCommonActivatableWidget::OnLiveChanged(bool bNowLive)
{
    if (!bNowLive && bIsActive)
    {
        bDeactivatingToDestruct = true;
        DeactivateWidget();
        bDeactivatingToDestruct = false;
    }
    UCommonUserWidget::OnLiveChanged(bNowLive);
    if (bNowLive && bAutoActivate && IsConstructed())
    {
        ActivateWidget();
    }
}
