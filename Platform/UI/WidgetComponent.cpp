#include "UI/WidgetComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWidgetComponent, "UMG", [](auto& C) {
    QS_PROPERTY(C, WidgetClass);
    QS_PROPERTY(C, Space);
    QS_PROPERTY(C, bDrawAtDesiredSize);
    QS_PROPERTY(C, TickMode);
})

void UWidgetComponent::BeginPlay()
{
    InitWidget();
    USceneComponent::BeginPlay();
}

void UWidgetComponent::InitWidget()
{
    if (Widget || !WidgetClass.Get())
    {
        return;
    }
    Widget = CreateWidget<UUserWidget>(this, WidgetClass.Get());
    if (Widget)
    {
        OnWidgetCreated();
    }
}
