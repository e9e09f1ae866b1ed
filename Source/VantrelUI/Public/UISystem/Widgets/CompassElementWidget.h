#pragma once
// A mark on the compass strip (a heading or a pin), placed by its strip position (0 to 1, 0.5 the centre) and faded
// towards the strip's edges.
#include "UI/UserWidget.h"

class UCompassElementWidget : public UUserWidget
{
    QS_CLASS(UCompassElementWidget, UUserWidget)
public:
    // The edge fade at strip position X: 1 within 0.3 of the centre (in units of half the strip), 0 beyond 0.55, a
    // smoothstep between.
    static float EdgeFade(double X);
    // Anchors the element at X and gives its canvas slot the z-order; the render opacity becomes the edge fade times
    // ElementOpacity. Nothing for an element outside a canvas panel.
    void SetCompassPosition(double X, int32 ZOrder);
    // The strip position set last.
    double GetCompassPosition() const { return CompassPosition; }

    // The element's own opacity (its distance look), 0 to 1; the edge fade multiplies it.
    float ElementOpacity = 1.0f;

private:
    double CompassPosition = 0.0;
};
