#include "UI/WidgetComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWidgetComponent, "UMG", [](auto& C) { QS_PROPERTY(C, WidgetClass); })
