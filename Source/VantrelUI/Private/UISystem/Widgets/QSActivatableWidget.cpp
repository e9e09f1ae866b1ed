#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSActivatableWidget, "VantrelUI")
