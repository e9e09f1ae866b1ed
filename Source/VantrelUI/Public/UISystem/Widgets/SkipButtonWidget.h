#pragma once
// The skip prompt of a cutscene, video or credits: hidden until the player presses anything, then faded in for a few
// seconds with the skip action bound; the skip only counts once the fade-in has finished, so a press that brought the
// prompt up does not skip as well. With bSkipOnAnyInput any press skips at once without showing it.
//
// Input is watched by a pre-processor that never consumes it, registered while the widget is constructed. The hide
// timer runs on the core ticker (real time, also while the game is paused). Game thread only.
#include "Framework/Ticker.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/CommonUI/UIActionBinding.h"

#include <memory>

class UCommonActionWidget;
class UInputAction;
class UWidgetAnimation;
class FSkipButtonInputProcessor;

class USkipButtonWidget : public UCommonUserWidget
{
    QS_CLASS(USkipButtonWidget, UCommonUserWidget)
public:
    // Seconds the prompt stays after a press, and after a skip with bHoldSkipButtonAfterPressing.
    static constexpr float ShowSeconds = 3.0f;
    static constexpr float HoldShowSeconds = 1.5f;

    USkipButtonWidget();
    ~USkipButtonWidget() override;

    // Shows the skip action (the enhanced action when set, else the row).
    UCommonActionWidget* InputActionWidget = nullptr;
    // Fades the prompt in (forwards) and out (backwards); without one the prompt is shown and hidden at once.
    UWidgetAnimation* FadeAnim = nullptr;
    FDataTableRowHandle SkipInputAction;
    UInputAction* SkipEnhancedInputAction = nullptr;
    // After a skip the prompt stays up for HoldShowSeconds instead of hiding.
    bool bHoldSkipButtonAfterPressing = false;
    bool bSkipOnAnyInput = false;
    // Raised on every skip: the native event first, then the designer's.
    TMulticastDelegate<void()> OnSkip;
    TMulticastDelegate<void()> BP_OnSkip;

    // Keeps the prompt from showing; blocking a shown prompt hides it.
    void SetBlocked(bool bBlockShowing);
    // Shows the prompt (nothing while blocked) and restarts the hide timer: HoldShowSeconds with bHold, else
    // ShowSeconds. The fade-in and the skip binding start only when it was hidden.
    void Show(bool bHold);
    // Fades the prompt out and unbinds the skip action; nothing while hidden.
    void Hide();
    // The end of FadeAnim: a fade-in that ends arms the skip.
    void OnShowAnimationFinished();

    bool IsShown() const { return bShown; }
    bool IsBlocked() const { return bBlocked; }
    bool CanSkip() const { return bShown && bShowAnimationFinished; }
    const FUIActionBindingHandle& GetSkipBinding() const { return SkipBinding; }

    // From the pre-processor: a key or mouse button went down.
    void HandleAnyInput();
    // The skip action fired.
    void HandleSkipPressed();

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    void BindFadeAnimEnd();
    void Skip();
    void StopHideTimer();
    void StopWatchingInput();

    std::shared_ptr<FSkipButtonInputProcessor> InputProcessor;
    FUIActionBindingHandle SkipBinding;
    FTSTicker::FDelegateHandle HideTimer;
    bool bShown = false;
    bool bShowAnimationFinished = false;
    bool bBlocked = false;
};
