#pragma once
// The court board's tooltip of the hovered entry; its text scrolls in ScrollBox.
#include "UI/CommonActivatableWidget.h"

class UScrollBox;

class UCourtTooltipBase : public UCommonActivatableWidget
{
    QS_CLASS(UCourtTooltipBase, UCommonActivatableWidget)
public:
    UScrollBox* ScrollBox = nullptr;
};
