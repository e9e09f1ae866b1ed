#pragma once
// A stat bar of two tipped bars: the main bar takes a value at once, the background bar trails a drop (after a
// wait for a large one) and glides after it on the core ticker. Styled by GetStyle; without a style it does nothing.
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"

class UQSStatBarStyle;
class UTippedProgressBar;

class UStatBarBase : public UUserWidget
{
    QS_CLASS(UStatBarBase, UUserWidget)
public:
    // Bound from the layout.
    UTippedProgressBar* MainProgressBar = nullptr;
    UTippedProgressBar* BackgroundProgressBar = nullptr;
    float Progress = 0.0f;
    // Seconds the background bar still waits before it follows a drop.
    float BackgroundBarDelayLeft = 0.0f;

    // The designer's: the main and background bars' progress (0 without the bar).
    virtual float GetPrimaryProgress() const;
    virtual float GetSecondaryProgress() const;
    // Shows InProgress (0 to 1): nothing without a style or for a change of 1e-4 or less; a value that is not
    // finite is refused. The background bar follows at once with bForceNoDelay, without delayed decreases or for a
    // change of 0.002 or less; otherwise it trails.
    virtual void UpdateProgress(float InProgress, bool bForceNoDelay);
    // The style asset the layout names.
    UQSStatBarStyle* GetStyle() const { return Style; }
    bool IsTrailing() const { return TrailTicker.IsValid(); }

    // The bar's style, set in its layout.
    UQSStatBarStyle* Style = nullptr;

protected:
    // Makes the bars' toolkit widgets when they have none.
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    bool TickTrail(float DeltaTime);
    void StopTrail();
    FTSTicker::FDelegateHandle TrailTicker;
};
