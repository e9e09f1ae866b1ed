#include "UI/UserWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UUserWidget, "UMG")
