/*
 * Shows a skip prompt after any key or mouse press and reports a skip when its action is pressed.
 * An input processor passes each press to HandleAnyInput, which either skips directly or calls
 * Show. Show starts the hide timer, fades the prompt in and binds the skip action, and Hide undoes
 * all three. bShown and bShowAnimationFinished are kept in step so that a finished fade-out never
 * counts as a finished fade-in.
 */
#include "UISystem/Widgets/SkipButtonWidget.h"
#include "Input/InputAction.h"
#include "Input/InputPreProcessor.h"
#include "Input/SlateApplicationBase.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/WidgetAnimation.h"

QS_IMPLEMENT_CLASS(USkipButtonWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, InputActionWidget);
    QS_BIND_WIDGET_OPTIONAL(C, FadeAnim);
    QS_PROPERTY(C, SkipInputAction);
    QS_PROPERTY(C, SkipEnhancedInputAction);
    QS_PROPERTY(C, bHoldSkipButtonAfterPressing);
    QS_PROPERTY(C, bSkipOnAnyInput);
})

// Tells the button of every key and mouse button press; lets everything pass.
class FSkipButtonInputProcessor : public IInputProcessor
{
public:
    explicit FSkipButtonInputProcessor(USkipButtonWidget& InButton) : Button(&InButton) {}
    bool HandleKeyDownEvent(const FKeyEvent&) override { return Notify(); }
    bool HandleMouseButtonDownEvent(const FPointerEvent&) override { return Notify(); }
    const char* GetDebugName() const override { return "SkipButton"; }

private:
    bool Notify() const
    {
        // The processor is shared with the application and may outlive the button, hence the weak
        // pointer.
        if (USkipButtonWidget* Live = Button.Get())
        {
            Live->HandleAnyInput();
        }
        // False leaves the press unconsumed, so the rest of the UI still receives it.
        return false;
    }
    TWeakObjectPtr<USkipButtonWidget> Button;
};

USkipButtonWidget::USkipButtonWidget()
{
    // Starts invisible, because only Show brings the prompt up.
    SetRenderOpacity(0.0f);
}

USkipButtonWidget::~USkipButtonWidget()
{
    // Repeats the cleanup of NativeDestruct for a button destroyed without it. Both calls do
    // nothing when their work is already done.
    StopWatchingInput();
    StopHideTimer();
}

void USkipButtonWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    BindFadeAnimEnd();
}

void USkipButtonWidget::BindFadeAnimEnd()
{
    // Binds once however often it is asked.
    if (FadeAnim)
    {
        BindToAnimationFinished(FadeAnim, FWidgetAnimationDynamicEvent::Create(this, FName("OnShowAnimationFinished"), &USkipButtonWidget::OnShowAnimationFinished));
    }
}

void USkipButtonWidget::NativeConstruct()
{
    Super::NativeConstruct();
    // The widget can be constructed again after being removed, and the check prevents a second
    // registration.
    if (!InputProcessor && FSlateApplicationBase::IsInitialized())
    {
        InputProcessor = std::make_shared<FSkipButtonInputProcessor>(*this);
        FSlateApplicationBase::Get().RegisterInputPreProcessor(InputProcessor);
    }
    if (InputActionWidget)
    {
        // The enhanced action takes precedence here and in Show, so the displayed icon matches the
        // bound action.
        if (SkipEnhancedInputAction)
        {
            InputActionWidget->SetEnhancedInputAction(SkipEnhancedInputAction);
        }
        else
        {
            InputActionWidget->SetInputAction(SkipInputAction);
        }
    }
}

void USkipButtonWidget::NativeDestruct()
{
    StopWatchingInput();
    SkipBinding.Unregister();
    StopHideTimer();
    Super::NativeDestruct();
}

// Blocking also takes down a prompt already on screen. Unblocking brings nothing back until Show
// is called again.
void USkipButtonWidget::SetBlocked(bool bBlockShowing)
{
    bBlocked = bBlockShowing;
    if (bBlocked)
    {
        Hide();
    }
}

void USkipButtonWidget::Show(bool bHold)
{
    if (bBlocked)
    {
        return;
    }
    // Each call restarts the countdown, even for a prompt already shown, so repeated input keeps
    // it visible.
    StopHideTimer();
    HideTimer = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float) {
                                                         // The handle is cleared before Hide so that
                                                         // StopHideTimer does not remove the ticker that is
                                                         // just running. Returning false ends that ticker.
                                                         HideTimer.Reset();
                                                         Hide();
                                                         return false;
                                                     }),
                                                     bHold ? HoldShowSeconds : ShowSeconds);
    // A shown prompt is already faded in and bound. Going on would replay the fade and register
    // the action again.
    if (bShown)
    {
        return;
    }
    BindFadeAnimEnd();
    // A fade-out still running ends first, so its end does not arm the new prompt.
    StopAllAnimations();
    bShown = true;
    bShowAnimationFinished = false;
    if (FadeAnim)
    {
        PlayAnimationForward(FadeAnim, 1.0f);
    }
    else
    {
        // Without an animation no finish event will come, so the prompt is armed here.
        SetRenderOpacity(1.0f);
        bShowAnimationFinished = true;
    }
    auto OnPressed = TDelegate<void()>::CreateWeakLambda(this, [this] { HandleSkipPressed(); });
    SkipBinding = SkipEnhancedInputAction ? RegisterUIActionBinding(FBindUIActionArgs(SkipEnhancedInputAction, std::move(OnPressed)))
                                          : RegisterUIActionBinding(FBindUIActionArgs(SkipInputAction, std::move(OnPressed)));
}

void USkipButtonWidget::Hide()
{
    if (!bShown)
    {
        return;
    }
    // Must be cleared before the animations stop: the end of an interrupted fade-in then reads
    // bShown as false and does not arm a prompt that is leaving.
    bShown = false;
    bShowAnimationFinished = false;
    StopHideTimer();
    StopAllAnimations();
    if (FadeAnim)
    {
        PlayAnimationReverse(FadeAnim, 1.0f);
    }
    else
    {
        SetRenderOpacity(0.0f);
    }
    // The action stays bound only while the prompt is shown.
    SkipBinding.Unregister();
}

void USkipButtonWidget::OnShowAnimationFinished()
{
    // The fade-out ends here too; only a prompt still shown is armed.
    bShowAnimationFinished = bShown;
}

void USkipButtonWidget::HandleAnyInput()
{
    // In this mode a press skips at once and brings up no prompt.
    if (bSkipOnAnyInput)
    {
        Skip();
    }
    else
    {
        Show(false);
    }
}

void USkipButtonWidget::HandleSkipPressed()
{
    if (!CanSkip())
    {
        return;
    }
    Skip();
    if (bHoldSkipButtonAfterPressing)
    {
        // The prompt is normally still up here, so this just swaps the remaining time for
        // HoldShowSeconds. If a listener blocked the button during the broadcast, Show returns
        // without effect.
        Show(true);
    }
    else
    {
        Hide();
    }
}

void USkipButtonWidget::Skip()
{
    OnSkip.Broadcast();
    BP_OnSkip.Broadcast();
}

void USkipButtonWidget::StopHideTimer()
{
    if (HideTimer.IsValid())
    {
        FTSTicker::RemoveTicker(HideTimer);
        HideTimer.Reset();
    }
}

void USkipButtonWidget::StopWatchingInput()
{
    // The application may already be gone at shutdown. The processor is released either way, which
    // lets a later NativeConstruct register a new one.
    if (InputProcessor && FSlateApplicationBase::IsInitialized())
    {
        FSlateApplicationBase::Get().UnregisterInputPreProcessor(InputProcessor);
    }
    InputProcessor.reset();
}
