#pragma once
// A full-screen title that fades in, holds and fades out, then tells whoever waits on it (OnTitleCardEnded, set by
// the quest node that shows the card). The timers run on the core ticker, so the card keeps time while the game is
// paused. A second ShowTitle ends the running card first (its callback runs); a card destroyed mid-way runs none.
//
//   Collapsed --ShowTitle--> FadingIn/Holding --fade-in + hold--> FadingOut --fade-out--> ended (Collapsed)
//                                             (fade-out 0: ended at once)
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"

class UTextBlock;
class UWidgetAnimation;

class UTitleCardWidget : public UUserWidget
{
    QS_CLASS(UTitleCardWidget, UUserWidget)
public:
    // Durations in seconds; one that is not finite or below 0 counts as 0. A fade-in of 0 shows the title at once.
    void ShowTitle(const FText& InTitle, float InFadeInDuration, float InHoldDuration, float InFadeOutDuration);
    // Ends the card: runs OnTitleCardEnded once (then unbinds it), stops the timers and animations, collapses.
    void BroadcastEndAndCleanup();
    bool IsShowingTitle() const { return bRunning; }
    bool IsFadingOut() const { return bFadingOut; }

    UTextBlock* TitleLabel = nullptr;
    UWidgetAnimation* FadeInAnim = nullptr;
    TDelegate<void()> OnTitleCardEnded;

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    // Runs Then once after Seconds on the core ticker (as the hold ticker).
    void StartTimer(float Seconds, void (UTitleCardWidget::*Then)());
    void StartFadeOut();
    void Cleanup();
    void RemoveTicker();

    float FadeOutDuration = 0.0f;
    FWidgetAnimationDynamicEvent EndBinding;
    bool bEndBound = false;
    FTSTicker::FDelegateHandle HoldTicker;
    bool bRunning = false;
    bool bFadingOut = false;
};
