#include "FocusAbilityBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFocusAbilityBase, "VantrelFocus", [](auto& C) {
    C.template Interface<IFocusAbilityInterface>();
    QS_PROPERTY(C, IconSprite);
})
