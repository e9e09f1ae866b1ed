#pragma once
// A key selector whose label names the key as the user's keyboard layout shows it (the key at the same place), framed
// by thin spaces; modifier keys keep their own names.
#include "UI/InputKeySelector.h"

class URiRIZOInputKeySelector : public UInputKeySelector
{
    QS_CLASS(URiRIZOInputKeySelector, UInputKeySelector)
protected:
    FText BuildLabelText() const override;
};
