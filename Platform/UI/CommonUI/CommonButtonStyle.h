#pragma once
// A button style of the common user interface: a class whose default object holds the look of a button (nothing is
// drawn here; only the class is chosen).
#include "Object/Object.h"

class UCommonButtonStyle : public UObject
{
    QS_CLASS(UCommonButtonStyle, UObject)
};
