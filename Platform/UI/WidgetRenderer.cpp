/*
 * Lays out a widget's owner at the draw size, records what it would paint, and clears the target,
 * keeping the figures of the last draw.
 */
#include "UI/WidgetRenderer.h"
#include "Core/Color.h"
#include "Framework/TextureRenderTarget2D.h"
#include "UI/SlateWidget.h"
#include "UI/SlateWindowElementList.h"
#include "UI/Widget.h"
#include "UI/WidgetLayout.h"

#include <cmath>

void FWidgetRenderer::DrawWidget(UTextureRenderTarget2D* Target, const std::shared_ptr<SWidget>& Widget, FVector2D DrawSize, float DeltaTime)
{
    UWidget* Owner = Widget ? Widget->GetOwner() : nullptr;
    // Written as a negated >= so that a NaN size is turned away too.
    if (!Target || !Owner || !(DrawSize.X >= 1.0) || !(DrawSize.Y >= 1.0))
    {
        return;
    }
    // A target that already has texels keeps its size, even when DrawSize differs.
    if (!Target->HasTexels())
    {
        Target->InitAutoFormat(int32(std::round(DrawSize.X)), int32(std::round(DrawSize.Y)));
    }
    FWidgetLayout::LayOut(*Owner, FGeometry{FVector2D(), DrawSize, 1.0f});
    FSlateWindowElementList Elements;
    FWidgetLayout::Paint(*Owner, Elements);
    Target->Fill(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
    ++NumDraws;
    LastDrawSize = DrawSize;
    LastElementCount = int32(Elements.GetElements().size());
}
