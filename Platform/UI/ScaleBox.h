#pragma once
// A panel of one child that scales it, uniformly, to its own size. With D the child's desired size and A the box's:
// None scales by 1; ScaleToFit by min(A.x / D.x, A.y / D.y); ScaleToFitX by A.x / D.x; ScaleToFitY by A.y / D.y;
// ScaleToFill by the larger ratio; UserSpecified by UserSpecifiedScale; Fill gives the child the box's whole size at
// scale 1. DownOnly keeps the scale at most 1, UpOnly at least 1. An axis of no desired length counts a ratio of 1.
// The child keeps its desired size in its own units and stands aligned by the slot (a child scaled larger than the
// box overhangs it). The box asks for its child's desired size (times UserSpecifiedScale for that stretch).
#include "UI/ContentWidget.h"
#include "UI/ScaleBoxSlot.h"

QS_ENUM(EStretch, uint8, None, Fill, ScaleToFit, ScaleToFitX, ScaleToFitY, ScaleToFill, UserSpecified)
QS_ENUM(EStretchDirection, uint8, Both, DownOnly, UpOnly)

class UScaleBox : public UContentWidget
{
    QS_CLASS(UScaleBox, UContentWidget)
public:
    void SetStretch(EStretch InStretch);
    EStretch GetStretch() const { return Stretch; }
    void SetStretchDirection(EStretchDirection InDirection);
    void SetUserSpecifiedScale(float InScale);
    // The scale of the last layout.
    float GetScale(FVector2D AllottedSize) const;

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;

    EStretch Stretch = EStretch::ScaleToFit;
    EStretchDirection StretchDirection = EStretchDirection::Both;
    float UserSpecifiedScale = 1.0f;
};
