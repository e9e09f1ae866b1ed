/*
 * Accumulates a widget's invalidation reasons as bits that nothing here clears, and registers the
 * UI settings class with its config-read scale.
 */
#include "UI/SlateWidget.h"
#include "UI/UserInterfaceSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UUserInterfaceSettings, "Engine", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, ApplicationScale);
})

void SWidget::Invalidate(uint8 Reasons)
{
    if (Reasons & (uint8(EInvalidateWidgetReason::Prepass) | uint8(EInvalidateWidgetReason::ChildOrder)))
    {
        // ChildOrder alone (8) is therefore recorded as 9.
        Reasons |= uint8(EInvalidateWidgetReason::Layout);
    }
    if (Reasons & uint8(EInvalidateWidgetReason::Volatility))
    {
        ++VolatilityUpdates;
    }
    InvalidationReasons |= Reasons;
}
