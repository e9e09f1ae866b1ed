#pragma once
// A container that shows its newest widget: an added widget goes on top and is shown (the one below is deactivated
// first); when the top one leaves, the one below it is shown again.
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"

class UCommonActivatableWidgetStack : public UCommonActivatableWidgetContainerBase
{
    QS_CLASS(UCommonActivatableWidgetStack, UCommonActivatableWidgetContainerBase)
protected:
    UCommonActivatableWidget* ChooseAfterAdd(UCommonActivatableWidget& Added) const override { return &Added; }
    UCommonActivatableWidget* ChooseAfterRemove() const override { return GetWidgetList().empty() ? nullptr : GetWidgetList().back(); }
};
