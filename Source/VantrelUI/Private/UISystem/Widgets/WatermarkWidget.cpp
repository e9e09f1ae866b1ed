/*
 * Shows a half-transparent text label that jumps to a random place on its canvas once a second.
 * NativeConstruct places it and starts a core ticker, whose handle in MoveTicker keeps a second
 * one from being started. The ticker runs until the widget is destroyed.
 */
#include "UISystem/Widgets/WatermarkWidget.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/TextBlock.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UWatermarkWidget, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, Label); })

void UWatermarkWidget::SetWatermarkString(const FString& InWatermarkString)
{
    if (Label)
    {
        Label->SetText(FText::FromString(InWatermarkString));
    }
}

void UWatermarkWidget::MoveTo(float U, float V)
{
    // Placement needs a canvas slot; under any other kind of parent the widget stays where its
    // parent puts it.
    auto* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
    if (!CanvasSlot)
    {
        return;
    }
    // Values outside 0 to 1 are clamped to the edge: U 1.3 becomes 1.0.
    const FVector2D Point{std::clamp(double(U), 0.0, 1.0), std::clamp(double(V), 0.0, 1.0)};
    CanvasSlot->SetAnchors(FAnchors{Point, Point});
    // Using the same point for anchor and alignment keeps the label inside the canvas if it fits:
    // at U 1 its right edge meets the canvas's right edge, at 0.5 it is centred.
    CanvasSlot->SetAlignment(Point);
    CanvasSlot->SetAutoSize(true);
    CanvasSlot->SetOffsets(FMargin());
}

void UWatermarkWidget::MoveRandomly()
{
    // Dividing by RandMax gives a fraction from 0 to 1, the range MoveTo works in.
    const float U = float(FMath::Rand()) / float(FMath::RandMax);
    const float V = float(FMath::Rand()) / float(FMath::RandMax);
    MoveTo(U, V);
}

void UWatermarkWidget::NativeConstruct()
{
    Super::NativeConstruct();
    MoveRandomly();
    SetRenderOpacity(0.5f);
    // Construction can happen more than once for the same widget, so a ticker that is already
    // running is kept.
    if (!MoveTicker.IsValid())
    {
        TWeakObjectPtr<UWatermarkWidget> WeakThis(this);
        MoveTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis](float) {
                                                              UWatermarkWidget* Live = WeakThis.Get();
                                                              if (Live)
                                                              {
                                                                  Live->MoveRandomly();
                                                              }
                                                              // Returning true keeps the ticker going; once the
                                                              // widget is gone it returns false and removes
                                                              // itself.
                                                              return Live != nullptr;
                                                          }),
                                                          1.0f);
    }
}

void UWatermarkWidget::BeginDestroy()
{
    FTSTicker::RemoveTicker(MoveTicker);
    MoveTicker.Reset();
    Super::BeginDestroy();
}
