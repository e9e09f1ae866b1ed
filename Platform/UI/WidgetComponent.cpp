/*
 * Creates a user widget for a scene component and drives its ticking and layout from the
 * component's own tick. BeginPlay makes the widget through InitWidget and marks it as a live root,
 * and EndPlay takes that mark away. In screen space, TickComponent also stores the projected point
 * that GetScreenPosition hands out.
 */
#include "UI/WidgetComponent.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetLayoutLibrary.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWidgetComponent, "UMG", [](auto& C) {
    QS_PROPERTY(C, WidgetClass);
    QS_PROPERTY(C, Space);
    QS_PROPERTY(C, bDrawAtDesiredSize);
    QS_PROPERTY(C, TickMode);
    QS_PROPERTY(C, DrawSize);
    QS_PROPERTY(C, Pivot);
})

UWidgetComponent::UWidgetComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostUpdateWork;
}

void UWidgetComponent::BeginPlay()
{
    InitWidget();
    USceneComponent::BeginPlay();
}

void UWidgetComponent::EndPlay(EEndPlayReason Reason)
{
    if (Widget)
    {
        FWidgetLayout::SetLiveRoot(*Widget, false);
    }
    USceneComponent::EndPlay(Reason);
}

void UWidgetComponent::InitWidget()
{
    // A second call keeps the existing widget, so a game may call this before BeginPlay does.
    if (Widget || !WidgetClass.Get())
    {
        return;
    }
    Widget = CreateWidget<UUserWidget>(this, WidgetClass.Get());
    if (Widget)
    {
        FWidgetLayout::SetLiveRoot(*Widget, true);
        OnWidgetCreated();
    }
}

bool UWidgetComponent::GetScreenPosition(FVector2D& OutPosition) const
{
    // Space is tested too, because bOnScreen is updated only by screen-space ticks and keeps its
    // old value after a switch to World.
    if (Space == EWidgetSpace::Screen && bOnScreen)
    {
        OutPosition = ScreenPosition;
        return true;
    }
    return false;
}

void UWidgetComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    USceneComponent::TickComponent(DeltaTime, TickType);
    if (!Widget || TickMode == EWidgetTickMode::Disabled || (TickMode == EWidgetTickMode::Automatic && !IsWidgetVisible()))
    {
        return;
    }
    FWidgetLayout::Tick(*Widget, DeltaTime);
    if (bDrawAtDesiredSize)
    {
        // Measures after the widget's tick and before GetDesiredSize, so the size reflects changes
        // made in that tick.
        FWidgetLayout::Prepass(*Widget);
    }
    const FVector2D Size = bDrawAtDesiredSize ? Widget->GetDesiredSize() : DrawSize;
    FGeometry Allotted{FVector2D(), Size, 1.0f};
    if (Space == EWidgetSpace::Screen)
    {
        const UWorld* World = GetWorld();
        const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
        bOnScreen = Player && Player->ProjectWorldLocationToScreen(GetComponentLocation(), ScreenPosition);
        Allotted.Scale = UWidgetLayoutLibrary::GetViewportScale(this);
        // With the point at (800, 400), size (200, 100), pivot (0.5, 0.5) and scale 0.5, the
        // offset is (50, 25) and the corner lands at (750, 375).
        Allotted.Position = ScreenPosition - FVector2D(Pivot.X * Size.X, Pivot.Y * Size.Y) * Allotted.Scale;
    }
    FWidgetLayout::LayOut(*Widget, Allotted);
}
