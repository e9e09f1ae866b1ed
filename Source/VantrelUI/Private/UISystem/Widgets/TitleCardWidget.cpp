/*
 * Runs a title card through fade-in, hold and fade-out, then hides it and tells one listener that
 * it ended. ShowTitle starts a one-shot ticker that leads to StartFadeOut, which plays the fade-in
 * animation backwards or just waits. Both ways end in BroadcastEndAndCleanup, which returns the
 * widget to its collapsed idle state. HoldTicker holds the one pending timer, and bEndBound
 * records whether the animation's finish event is bound.
 */
#include "UISystem/Widgets/TitleCardWidget.h"
#include "Object/ClassRegistration.h"
#include "UI/TextBlock.h"
#include "UI/WidgetAnimation.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UTitleCardWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, TitleLabel);
    QS_BIND_WIDGET_OPTIONAL(C, FadeInAnim);
})

namespace
{
// Negative, NaN and infinite durations become 0, so the sums and divisions made with them stay
// finite: -2 gives 0, 1.5 stays 1.5.
float TitleCardSeconds(float Seconds) { return std::isfinite(Seconds) && Seconds > 0.0f ? Seconds : 0.0f; }
} // namespace

void UTitleCardWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // The binding is made once and kept, because Cleanup needs the same value to unbind what
    // StartFadeOut bound.
    EndBinding = FWidgetAnimationDynamicEvent::Create(this, "BroadcastEndAndCleanup", &UTitleCardWidget::BroadcastEndAndCleanup);
}

void UTitleCardWidget::NativeConstruct()
{
    Super::NativeConstruct();
    SetVisibility(ESlateVisibility::Collapsed);
}

void UTitleCardWidget::NativeDestruct()
{
    // Unbinding first means a card torn down while it runs ends without notifying its listener.
    OnTitleCardEnded.Unbind();
    Cleanup();
    Super::NativeDestruct();
}

void UTitleCardWidget::ShowTitle(const FText& InTitle, float InFadeInDuration, float InHoldDuration, float InFadeOutDuration)
{
    // A running card is ended in full before the new one starts, which fires the delegate bound at
    // that moment and removes the old timer and animation binding.
    if (bRunning)
    {
        BroadcastEndAndCleanup();
    }
    const float FadeIn = TitleCardSeconds(InFadeInDuration);
    const float Hold = TitleCardSeconds(InHoldDuration);
    FadeOutDuration = TitleCardSeconds(InFadeOutDuration);
    bRunning = true;
    bFadingOut = false;
    SetVisibility(ESlateVisibility::HitTestInvisible);
    // The fade-in counts towards the wait: a fade-in of 0.5 and a hold of 2 start the fade-out
    // after 2.5 seconds.
    StartTimer(FadeIn + Hold, &UTitleCardWidget::StartFadeOut);
    if (TitleLabel)
    {
        TitleLabel->SetText(InTitle);
    }
    // The play rate stretches the whole animation over the fade-in: one that lasts 1 second plays
    // at rate 2 for a fade-in of 0.5.
    if (FadeInAnim)
    {
        // A fade-in of 0 jumps to the animation's end.
        PlayAnimation(FadeInAnim, FadeIn > 0.0f ? 0.0f : FadeInAnim->GetEndTime(), 1, EUMGSequencePlayMode::Forward,
                      FadeIn > 0.0f ? FadeInAnim->GetEndTime() / FadeIn : 1.0f);
    }
}

void UTitleCardWidget::StartTimer(float Seconds, void (UTitleCardWidget::*Then)())
{
    TWeakObjectPtr<UTitleCardWidget> WeakThis(this);
    HoldTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis, Then](float) {
                                                          if (UTitleCardWidget* Live = WeakThis.Get())
                                                          {
                                                              // The handle is cleared before Then runs, because
                                                              // Then may start the next timer and store its handle
                                                              // here; clearing it afterwards would lose that one.
                                                              Live->HoldTicker.Reset();
                                                              (Live->*Then)();
                                                          }
                                                          // Returning false makes the ticker fire once.
                                                          return false;
                                                      }),
                                                      Seconds);
}

void UTitleCardWidget::StartFadeOut()
{
    // A zero duration ends the card at once and keeps the division below from dividing by zero.
    if (FadeOutDuration <= 0.0f)
    {
        BroadcastEndAndCleanup();
        return;
    }
    bFadingOut = true;
    if (FadeInAnim)
    {
        BindToAnimationFinished(FadeInAnim, EndBinding);
        bEndBound = true;
        // The reverse rate works like the fade-in's: a 1 second animation and a fade-out of 0.25
        // give rate 4.
        PlayAnimationReverse(FadeInAnim, FadeInAnim->GetEndTime() / FadeOutDuration);
        return;
    }
    // Without an animation the fade-out is a wait of its length.
    StartTimer(FadeOutDuration, &UTitleCardWidget::BroadcastEndAndCleanup);
}

void UTitleCardWidget::BroadcastEndAndCleanup()
{
    // The delegate is moved out and called last, so the listener finds an idle widget and may call
    // ShowTitle or bind again. Called before Cleanup, it would have its new card hidden at once.
    TDelegate<void()> Ended = std::move(OnTitleCardEnded);
    OnTitleCardEnded.Unbind();
    Cleanup();
    Ended.ExecuteIfBound();
}

void UTitleCardWidget::RemoveTicker()
{
    if (HoldTicker.IsValid())
    {
        FTSTicker::RemoveTicker(HoldTicker);
        HoldTicker.Reset();
    }
}

void UTitleCardWidget::Cleanup()
{
    // The binding goes before the animations are stopped, so that a finish event raised by the
    // stop cannot lead back into BroadcastEndAndCleanup.
    if (bEndBound && FadeInAnim)
    {
        UnbindFromAnimationFinished(FadeInAnim, EndBinding);
    }
    bEndBound = false;
    RemoveTicker();
    StopAllAnimations();
    bRunning = false;
    bFadingOut = false;
    SetVisibility(ESlateVisibility::Collapsed);
}
