#include "UI/CommonActivatableWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonActivatableWidget, "CommonUI")

void UCommonActivatableWidget::ActivateWidget()
{
    if (!bIsActive)
    {
        bIsActive = true;
        NativeOnActivated();
    }
}

void UCommonActivatableWidget::DeactivateWidget()
{
    if (bIsActive)
    {
        bIsActive = false;
        NativeOnDeactivated();
    }
}
