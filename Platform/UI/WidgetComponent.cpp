#include "UI/WidgetComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWidgetComponent, "UMG", [](auto& C) {
    QS_PROPERTY(C, WidgetClass);
    QS_PROPERTY(C, Space);
    QS_PROPERTY(C, bDrawAtDesiredSize);
    QS_PROPERTY(C, TickMode);
})
