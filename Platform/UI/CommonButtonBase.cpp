#include "UI/CommonButtonBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonButtonBase, "CommonUI")
