#include "UI/CommonTextStyle.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonTextStyle, "CommonUI")
