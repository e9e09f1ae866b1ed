#pragma once
// A bar filled to a fraction (Percent, 0 to 1; nothing clamps it, a value outside shows as empty or full), in the
// fill's colour. It asks for its background image's size.
#include "Core/Color.h"
#include "UI/SlateBrush.h"
#include "UI/Widget.h"

// From where the fill grows.
QS_ENUM(EProgressBarFillType, uint8, LeftToRight, RightToLeft, FillFromCenter, TopToBottom, BottomToTop)

struct FProgressBarStyle
{
    QS_STRUCT(FProgressBarStyle)

    FSlateBrush BackgroundImage;
    FSlateBrush FillImage;
};

class UProgressBar : public UWidget
{
    QS_CLASS(UProgressBar, UWidget)
public:
    // A value that is not a number is refused.
    void SetPercent(float InPercent);
    float GetPercent() const { return Percent; }
    void SetFillColorAndOpacity(const FLinearColor& InColor);
    const FLinearColor& GetFillColorAndOpacity() const { return FillColorAndOpacity; }
    EProgressBarFillType BarFillType = EProgressBarFillType::LeftToRight;
    FProgressBarStyle WidgetStyle;

protected:
    FVector2D ComputeDesiredSize() const override { return WidgetStyle.BackgroundImage.ImageSize; }

    float Percent = 0.0f;
    FLinearColor FillColorAndOpacity = FLinearColor::White();
};
