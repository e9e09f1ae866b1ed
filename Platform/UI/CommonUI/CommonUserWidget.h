#pragma once
// The common UI toolkit's user widget: the base of its screens and buttons (their input bindings are the input
// layer's).
#include "UI/UserWidget.h"

class UCommonUserWidget : public UUserWidget
{
    QS_CLASS(UCommonUserWidget, UUserWidget)
};
