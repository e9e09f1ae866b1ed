#include "UI/UserWidget.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UUserWidget, "UMG")

SWidget& UUserWidget::TakeWidget()
{
    if (!CachedWidget)
    {
        CachedWidget = std::make_shared<SWidget>();
    }
    return *CachedWidget;
}
