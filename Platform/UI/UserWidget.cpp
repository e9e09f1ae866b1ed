#include "UI/UserWidget.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UUserWidget, "UMG")
QS_IMPLEMENT_CLASS(UWidgetAnimation, "UMG")
QS_IMPLEMENT_CLASS(UVerticalBox, "UMG")

void UUserWidget::PlayAnimation(UWidgetAnimation* Animation)
{
    if (Animation)
    {
        PlayedAnimations.push_back(Animation);
    }
}

SWidget& UUserWidget::TakeWidget()
{
    if (!CachedWidget)
    {
        CachedWidget = std::make_shared<SWidget>();
    }
    return *CachedWidget;
}

void UUserWidget::AddToViewport(int32 InZOrder)
{
    bInViewport = true;
    ZOrder = InZOrder;
    if (!bConstructed)
    {
        bConstructed = true;
        NativeConstruct();
    }
}

void UUserWidget::RemoveFromParent()
{
    bInViewport = false;
    if (bConstructed)
    {
        bConstructed = false;
        NativeDestruct();
    }
}

void UVerticalBox::ForEachChild(const std::function<void(UUserWidget&)>& Visitor) const
{
    for (UUserWidget* Child : Children)
    {
        if (Child)
        {
            Visitor(*Child);
        }
    }
}
