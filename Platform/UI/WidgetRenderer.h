#pragma once
// Draws a widget into a render target, as far as anything is drawn here: the widget is laid out at scale 1 in the
// draw size, what it would paint is recorded (the element count of the last draw), and the target, sized to the draw
// size when it has no texels yet, is cleared to transparent (no pixels are painted). The renderer counts its draws.
#include "Core/Math.h"

#include <memory>

class SWidget;
class UTextureRenderTarget2D;

class FWidgetRenderer
{
public:
    explicit FWidgetRenderer(bool bInUseGammaCorrection = true) : bUseGammaCorrection(bInUseGammaCorrection) {}

    // Nothing without a target, a widget, or a draw size of at least one pixel each way.
    void DrawWidget(UTextureRenderTarget2D* Target, const std::shared_ptr<SWidget>& Widget, FVector2D DrawSize, float DeltaTime);

    bool UsesGammaCorrection() const { return bUseGammaCorrection; }
    int32 GetNumDraws() const { return NumDraws; }
    FVector2D GetLastDrawSize() const { return LastDrawSize; }
    int32 GetLastElementCount() const { return LastElementCount; }

private:
    bool bUseGammaCorrection = true;
    int32 NumDraws = 0;
    FVector2D LastDrawSize;
    int32 LastElementCount = 0;
};
