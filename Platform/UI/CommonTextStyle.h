#pragma once
// A text style of the common user interface: a class whose default object holds the look of a text (nothing is
// drawn here; only the class is chosen).
#include "Object/Object.h"

class UCommonTextStyle : public UObject
{
    QS_CLASS(UCommonTextStyle, UObject)
};
