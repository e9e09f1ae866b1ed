#pragma once
// A container that shows its widgets one at a time in the order they arrived: an added widget waits until the ones
// before it have left.
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"

class UCommonActivatableWidgetQueue : public UCommonActivatableWidgetContainerBase
{
    QS_CLASS(UCommonActivatableWidgetQueue, UCommonActivatableWidgetContainerBase)
protected:
    UCommonActivatableWidget* ChooseAfterAdd(UCommonActivatableWidget& Added) const override { return GetActiveWidget() ? GetActiveWidget() : &Added; }
    UCommonActivatableWidget* ChooseAfterRemove() const override { return GetWidgetList().empty() ? nullptr : GetWidgetList().front(); }
};
