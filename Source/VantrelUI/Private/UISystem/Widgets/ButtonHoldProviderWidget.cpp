/*
 * Registers a widget that implements the button-hold interface, exposes its hold progress, and
 * keeps one callback for the beginning and one for the end of a hold until it is destroyed.
 */
#include "UISystem/Widgets/ButtonHoldProviderWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UButtonHoldProviderWidget, "VantrelUI", [](auto& C) {
    C.template Interface<IButtonHoldInterface>();
    QS_PROPERTY(C, HoldProgress);
})

void UButtonHoldProviderWidget::SetHoldCallbacks(FHoldCallback OnHoldBegan, FHoldCallback OnHoldEnded)
{
    HoldBegan = std::move(OnHoldBegan);
    HoldEnded = std::move(OnHoldEnded);
}

void UButtonHoldProviderWidget::BeginDestroy()
{
    HoldBegan.Unbind();
    HoldEnded.Unbind();
    Super::BeginDestroy();
}
