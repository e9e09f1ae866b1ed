#pragma once
// A two-layer bar that trails damage and leads heals: after a drop the front bar shows the value at once and the
// background bar (in DamageBarColor) falls to it after a delay; after a rise the background bar (in HealBarColor)
// shows it at once and the front bar climbs. The layout calls TryUpdateBars every frame.
#include "UI/SlateColor.h"
#include "UI/UserWidget.h"

class UProgressBar;

class UDelayedAnimatedBar : public UUserWidget
{
    QS_CLASS(UDelayedAnimatedBar, UUserWidget)
public:
    // Bound from the layout.
    UProgressBar* FrontBar = nullptr;
    UProgressBar* BackgroundBar = nullptr;
    FSlateColor DamageBarColor{FLinearColor(1.0f, 1.0f, 0.0f, 1.0f)};
    FSlateColor HealBarColor{FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)};
    UProgressBar* CurrentlyAnimatedBar = nullptr;
    // Fractions of the bar per second, seconds before the animation starts, and the least change that restarts the
    // delay.
    float AnimationSpeed = 2.0f;
    float AnimationDelay = 0.4f;
    float MinDeltaForAnimationDelay = 0.05f;

    // The first value (after ResetInitialization too) sets both bars at once; a value that is not finite is refused.
    void SetPercent(float Value);
    void TryUpdateBars(float InDeltaTime);
    void InitializeBarValueNoAnimation(float Value);
    void ResetInitialization() { bInitialized = false; }

    float GetTargetPercent() const { return TargetPercent; }
    bool IsAnimating() const { return bAnimating; }
    bool IsDamage() const { return bIsDamage; }

private:
    void SetBackgroundColor(const FSlateColor& Color);
    void SettleAt(float Value);
    float TargetPercent = 0.0f;
    float AccumulatedChange = 0.0f;
    float DelayElapsed = 0.0f;
    bool bAnimating = false;
    bool bIsDamage = false;
    bool bInitialized = false;
};
