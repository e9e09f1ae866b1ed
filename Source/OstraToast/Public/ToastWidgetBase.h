#pragma once
// The widget that shows one toast at a time: fade in, stay, fade out, then tell OnToastComplete.
//
//     idle --Show--> showing: FadeInAnim, then after ToastDuration - FadeOutDuration FadeOutAnim,
//                    then after the fade-out's length NotifyToastComplete --> idle
//
// A Show while showing starts again from the fade-in (the toast service never does that). The delayed steps run on
// the core ticker, hold the widget weakly and are removed when the widget is destroyed (not when it only leaves the screen: the toast still ends). Game thread only.
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "ToastTypes.h"
#include "UI/UserWidget.h"

class UTextBlock;
class UWidgetAnimation;

class UToastWidgetBase : public UUserWidget
{
    QS_CLASS(UToastWidgetBase, UUserWidget)
public:
    // Shows the message from its fade-in.
    void Show(const FToastMessage& Message);
    // Ends the toast on display (also called by the native sequence at the end of its fade-out).
    void NotifyToastComplete();
    bool IsShowingToast() const { return bShowingToast; }

    // Told when a toast has ended.
    TMulticastDelegate<void()> OnToastComplete;

    // Bound from the designer's tree (each may be missing: no animation takes no time, no label shows no text).
    UWidgetAnimation* FadeInAnim = nullptr;
    UWidgetAnimation* FadeOutAnim = nullptr;
    UTextBlock* Label = nullptr;

protected:
    // The designer's event: the native default sets the label and runs the timed sequence.
    virtual void OnShowRequested(const FToastMessage& Message);

    void NativeOnInitialized() override;
    void BeginDestroy() override;

    bool bShowingToast = false;
    // FadeOutAnim's length in seconds, measured at initialisation.
    float FadeOutDuration = 0.0f;

private:
    void StartFadeOut();
    // Runs the step once after the delay, unless the widget is gone or shows again first.
    void ScheduleStep(float DelaySeconds, void (UToastWidgetBase::*Step)());
    void ClearPendingStep();

    FTSTicker::FDelegateHandle PendingStep;
};
