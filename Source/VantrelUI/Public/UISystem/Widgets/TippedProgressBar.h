#pragma once
// A progress fill with a tip image at its edge and a flash overlay. Its toolkit widget, made when the bar is first
// taken, holds the same values; a setter tells it only of a value that changed, and each change repaints it.
#include "UISystem/VantrelUITypes.h"
#include "UI/SlateBrush.h"
#include "UI/Widget.h"
#include "UI/WidgetTypes.h"

#include <memory>

// What the toolkit widget of a tipped bar holds and how often it was asked to repaint.
struct STippedProgressBar
{
    float Progress = 1.0f;
    EFillType FillType = EFillType::LeftToRight;
    FSlateBrush ProgressBrush;
    FSlateBrush TipBrush;
    FSlateBrush FlashBrush;
    float FlashOpacity = 0.0f;
    FMargin FlashMargin;
    bool bTipVisible = true;
    // The tip's place in the bar's own space, as of the last paint.
    FVector2D TipPosition;
    int32 PaintInvalidations = 0;
};

class UTippedProgressBar : public UWidget
{
    QS_CLASS(UTippedProgressBar, UWidget)
public:
    // Held to [0, 1]; a value that is not finite is refused and the bar keeps its value.
    void SetProgress(float InProgress);
    float GetProgress() const { return Progress; }
    void SetTipVisible(bool bInTipVisible);
    void SetFillType(EFillType InFillType);
    void SetProgressBrush(const FSlateBrush& InBrush);
    void SetTipBrush(const FSlateBrush& InBrush);
    void SetFlashBrush(const FSlateBrush& InBrush);
    void SetFlashOpacity(float InOpacity);
    void SetFlashMargin(const FMargin& InMargin);
    // The tip's place as last painted, in the bar's own space; zero before the toolkit widget exists.
    FVector2D GetTipPosition() const;

    // Makes the toolkit widget (again) and hands it every property.
    void RebuildToolkitBar();
    // Null until the bar is first taken.
    const STippedProgressBar* GetToolkitBar() const { return ToolkitBar.get(); }

    float Progress = 1.0f;
    EFillType FillType = EFillType::LeftToRight;
    FSlateBrush ProgressBrush;
    FSlateBrush TipBrush;
    bool TipVisible = true;
    FSlateBrush FlashBrush;
    float FlashOpacity = 0.0f;
    FMargin FlashMargin;

protected:
    FVector2D ComputeDesiredSize() const override { return ProgressBrush.ImageSize; }

private:
    template <typename T>
    void Push(T STippedProgressBar::*Field, const T& Value);
    std::unique_ptr<STippedProgressBar> ToolkitBar;
};
