/*
 * Registers the text style class with its font and colour properties.
 */
#include "UI/CommonTextStyle.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonTextStyle, "CommonUI", [](auto& C) {
    QS_PROPERTY(C, Font);
    QS_PROPERTY(C, Color);
})
