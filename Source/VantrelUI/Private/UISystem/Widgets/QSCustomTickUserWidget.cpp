/*
 * Calls BP_CustomTick from the core ticker while enabled. The ticker handle is the only state, so
 * enabling or disabling twice changes nothing.
 */
#include "UISystem/Widgets/QSCustomTickUserWidget.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSCustomTickUserWidget, "VantrelUI")

UQSCustomTickUserWidget::~UQSCustomTickUserWidget()
{
    SetCustomTickEnabled(false);
}

void UQSCustomTickUserWidget::SetCustomTickEnabled(bool bValue)
{
    if (bValue && !CustomTicker.IsValid())
    {
        CustomTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaTime) {
            BP_CustomTick(FPlatformTime::Seconds(), DeltaTime);
            // Returning true keeps the ticker registered for the next frame.
            return true;
        }));
    }
    else if (!bValue && CustomTicker.IsValid())
    {
        FTSTicker::RemoveTicker(CustomTicker);
        CustomTicker.Reset();
    }
}
