#pragma once
// Focus abilities that are granted rather than planned or cast: they activate themselves and stay active.
#include "FocusAbilityBase.h"

class UPassiveFocusAbilityBase : public UFocusAbilityBase
{
    QS_CLASS(UPassiveFocusAbilityBase, UFocusAbilityBase)
public:
    bool IsAbilityPassive() const override { return true; }
};
