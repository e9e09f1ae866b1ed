/*
 * Chooses a button's label from several sources and finds the type of the page around it.
 * SetButtonText, SetInputActionWidget and construction all go through RefreshButtonText, so the
 * same order of sources applies whichever changes. The page type is looked up once, at
 * initialization.
 */
#include "UISystem/Widgets/QSButtonBase.h"
#include "UISystem/Widgets/UITypeInterface.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/PanelWidget.h"
#include "UI/UserWidget.h"

QS_IMPLEMENT_CLASS(UQSButtonBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, ButtonTag);
    QS_PROPERTY(C, ButtonName);
    QS_PROPERTY(C, ButtonString);
    QS_PROPERTY(C, ButtonGuid);
    QS_PROPERTY(C, ButtonInt);
    QS_PROPERTY(C, WidgetType);
    QS_PROPERTY(C, bConsumeInput);
    QS_PROPERTY(C, bOverride_ButtonText);
    QS_PROPERTY(C, ButtonText);
})

void UQSButtonBase::SetButtonText(const FText& InText)
{
    // An empty text switches the override off and so lets the input action name the button again.
    bOverride_ButtonText = !InText.IsEmpty();
    ButtonText = InText;
    RefreshButtonText();
}

void UQSButtonBase::SetInputActionWidget(UCommonActionWidget* InWidget)
{
    InputActionWidget = InWidget;
    RefreshButtonText();
}

// An override text comes first, then the action widget's display text, then ButtonText, even if
// empty. With ButtonText "Play", no override and an action shown as "Confirm", the label reads
// "Confirm".
void UQSButtonBase::RefreshButtonText()
{
    if (bOverride_ButtonText && !ButtonText.IsEmpty())
    {
        UpdateButtonText(ButtonText);
    }
    else if (InputActionWidget && !InputActionWidget->GetDisplayText().IsEmpty())
    {
        UpdateButtonText(InputActionWidget->GetDisplayText());
    }
    else
    {
        UpdateButtonText(ButtonText);
    }
}

// The nearest page wins. GetParent ends at the root of a widget tree, so the second loop goes on
// through the user widgets that own the trees.
std::optional<EUIAudioCategory> UQSButtonBase::FindPageTypeAbove(const UWidget& Widget)
{
    for (const UWidget* Parent = Widget.GetParent(); Parent; Parent = Parent->GetParent())
    {
        if (const auto* Page = Cast<IUITypeInterface>(Parent))
        {
            return Page->GetPageType();
        }
    }
    for (const UUserWidget* Owner = Widget.GetTypedOuter<UUserWidget>(); Owner; Owner = Owner->GetTypedOuter<UUserWidget>())
    {
        if (const auto* Page = Cast<IUITypeInterface>(Owner))
        {
            return Page->GetPageType();
        }
    }
    return std::nullopt;
}

void UQSButtonBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // With no page above, ParentPageType keeps the value it had.
    if (const std::optional<EUIAudioCategory> Page = FindPageTypeAbove(*this))
    {
        ParentPageType = *Page;
    }
}

void UQSButtonBase::NativeConstruct()
{
    Super::NativeConstruct();
    RefreshButtonText();
}

void UQSButtonBase::ModifyTriggeringInputActionArgs(FBindUIActionArgs& InOutArgs) const
{
    Super::ModifyTriggeringInputActionArgs(InOutArgs);
    // Set after the base class has run, so that this button's own choice has the last word.
    InOutArgs.bConsumeInput = bConsumeInput;
}
