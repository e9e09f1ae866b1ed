#pragma once
// A line (or lines) of text. Its desired size is its text measured in its font (FontMeasure.h); nothing is drawn.
#include "Core/Color.h"
#include "Core/Text.h"
#include "UI/SlateFontInfo.h"
#include "UI/Widget.h"

class UTextBlock : public UWidget
{
    QS_CLASS(UTextBlock, UWidget)
public:
    // A text that shows the same asks for no layout.
    void SetText(const FText& InText);
    const FText& GetText() const { return Text; }
    void SetColorAndOpacity(const FLinearColor& InColor);
    const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }
    void SetFont(const FSlateFontInfo& InFont);
    const FSlateFontInfo& GetFont() const { return Font; }

protected:
    FVector2D ComputeDesiredSize() const override;

    FText Text;
    FLinearColor ColorAndOpacity = FLinearColor::White();
    FSlateFontInfo Font;
};
