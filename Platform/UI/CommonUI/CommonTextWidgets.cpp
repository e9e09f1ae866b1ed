/*
 * Implements three widgets that take their look from elsewhere. The two text blocks copy it from
 * the default object of a style class, both when the class is set and after loading. The action
 * widget asks the action router for the name, key and hold of its action. It asks again when its
 * actions change, when it goes live and when the input method changes.
 */
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/CommonUI/CommonRichTextBlock.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UI/SlateWidget.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"

QS_IMPLEMENT_CLASS(UCommonTextBlock, "CommonUI", [](auto& C) { QS_PROPERTY(C, Style); })
QS_IMPLEMENT_CLASS(UCommonRichTextBlock, "CommonUI", [](auto& C) { QS_PROPERTY(C, DefaultTextStyleOverrideClass); })
// The enhanced-input action is set by code (the input layer's type is not known here).
QS_IMPLEMENT_CLASS(UCommonActionWidget, "CommonUI", [](auto& C) { QS_PROPERTY(C, InputActions); })

void UCommonTextBlock::SetStyle(TSubclassOf<UCommonTextStyle> InStyle)
{
    Style = InStyle;
    if (const UCommonTextStyle* Defaults = Style.GetDefaultObject())
    {
        const FTextBlockStyle Look = Defaults->ToTextBlockStyle();
        SetFont(Look.Font);
        SetColorAndOpacity(Look.ColorAndOpacity);
    }
}

void UCommonTextBlock::PostLoad()
{
    // Loading fills the Style property without calling SetStyle, so the style is applied here,
    // after the base class has finished its own loading.
    UTextBlock::PostLoad();
    SetStyle(Style);
}

void UCommonRichTextBlock::SetDefaultTextStyleOverrideClass(TSubclassOf<UCommonTextStyle> InStyle)
{
    DefaultTextStyleOverrideClass = InStyle;
    if (const UCommonTextStyle* Defaults = DefaultTextStyleOverrideClass.GetDefaultObject())
    {
        SetDefaultTextStyle(Defaults->ToTextBlockStyle());
    }
}

void UCommonRichTextBlock::PostLoad()
{
    URichTextBlock::PostLoad();
    // Applies the loaded class in the same way; without one the block's own default style stays.
    SetDefaultTextStyleOverrideClass(DefaultTextStyleOverrideClass);
}

void UCommonActionWidget::SetInputActions(std::vector<FDataTableRowHandle> InActions)
{
    InputActions = std::move(InActions);
    RefreshActionDisplay();
    UpdateActionWidget();
}

void UCommonActionWidget::SetEnhancedInputAction(UInputAction* InAction)
{
    EnhancedInputAction = InAction;
    RefreshActionDisplay();
    UpdateActionWidget();
}

void UCommonActionWidget::RefreshActionDisplay()
{
    const UCommonUIActionRouterBase* Router = IsLive() ? UCommonUIActionRouterBase::Get(*this) : nullptr;
    // Without a router or an action the text and key stay as they are, which keeps what
    // SetActionDisplay put there.
    if (!Router || (InputActions.empty() && !EnhancedInputAction))
    {
        return;
    }
    const FCommonInputActionDisplay Display = Router->GetActionDisplay(InputActions, EnhancedInputAction);
    DisplayText = Display.DisplayName;
    Key = Display.Key;
    // A hold time of 0 means a plain press.
    bHeld = Display.HoldTime > 0.0f;
}

void UCommonActionWidget::OnLiveChanged(bool bNowLive)
{
    const UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this);
    const ULocalPlayer* Player = Router ? Router->GetLocalPlayer() : nullptr;
    UCommonInputSubsystem* Common = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    // The old subscription goes first in both directions, so going live twice cannot leave two
    // handlers.
    if (Common && InputMethodHandle.IsValid())
    {
        Common->OnInputMethodChangedNative.Remove(InputMethodHandle);
    }
    InputMethodHandle.Reset();
    if (bNowLive)
    {
        if (Common)
        {
            // The key shown depends on the device in use, so a change of input method has to look
            // it up again.
            InputMethodHandle = Common->OnInputMethodChangedNative.AddWeakLambda(this, [this](ECommonInputType) {
                RefreshActionDisplay();
                UpdateActionWidget();
            });
        }
        RefreshActionDisplay();
        UpdateActionWidget();
    }
}

// Sets the display by hand; if the widget also has actions, the next RefreshActionDisplay replaces
// the text and key but not the icon.
void UCommonActionWidget::SetActionDisplay(const FText& InDisplayText, const FKey& InKey, const FSlateBrush& InIcon)
{
    DisplayText = InDisplayText;
    Key = InKey;
    Icon = InIcon;
    UpdateActionWidget();
}

void UCommonActionWidget::OnActionProgress(float HeldPercent) { Progress = HeldPercent; }

void UCommonActionWidget::UpdateActionWidget() { Invalidate(EInvalidateWidgetReason::Layout); }

FVector2D UCommonActionWidget::ComputeDesiredSize() const
{
    // Without an icon the widget asks for no room, even when it has a text.
    const FSlateBrush Shown = GetIcon();
    return Shown.IsEmpty() ? FVector2D() : Shown.ImageSize;
}
