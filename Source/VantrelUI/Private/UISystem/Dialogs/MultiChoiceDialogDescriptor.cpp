#include "UISystem/Dialogs/MultiChoiceDialogDescriptor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMultiChoiceDialogDescriptor, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Header);
    QS_PROPERTY(C, ButtonActions);
})
