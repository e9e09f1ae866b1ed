#pragma once
// The base of the game's buttons: what the owning screen stores on the button to know it again (the payload), the
// label rule, and its UI-sound identity (its widget type, and the page of the screen it sits in).
//
// Label: its own text when bOverride_ButtonText is set and ButtonText is not empty; else the bound action's display
// text when its input-action widget shows one; else ButtonText. Shown through UpdateButtonText on construction, on
// SetButtonText and on SetInputActionWidget.
#include "Core/Guid.h"
#include "Core/Text.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/CommonButtonBase.h"
#include "UISystem/Audio/VantrelUIAudio.h"

#include <optional>

class UQSButtonBase : public UCommonButtonBase
{
    QS_CLASS(UQSButtonBase, UCommonButtonBase)
public:
    // Sets the button's own text (an empty text clears the override) and shows the label again.
    void SetButtonText(const FText& InText);
    void SetInputActionWidget(UCommonActionWidget* InWidget);
    // Applies the label rule.
    void RefreshButtonText();

    // The page of the enclosing screen, found when the button initialises (None without one).
    EUIAudioCategory GetParentPageType() const { return ParentPageType; }
    void SetParentPageType(EUIAudioCategory PageType) { ParentPageType = PageType; }
    // The page of the nearest screen above the widget naming one: the panel parents first, then the owning user
    // widgets; None when there is none.
    static std::optional<EUIAudioCategory> FindPageTypeAbove(const UWidget& Widget);

    // Payload, set by the owning screen.
    FGameplayTag ButtonTag;
    FName ButtonName;
    FString ButtonString;
    FGuid ButtonGuid;
    int32 ButtonInt = 0;
    UObject* ButtonObject = nullptr;

    EUIAudioWidgetType WidgetType = EUIAudioWidgetType::GenericWidget;
    // Whether the triggering action's binding consumes its key.
    bool bConsumeInput = true;
    bool bOverride_ButtonText = false;
    FText ButtonText;

protected:
    // The designer's label; nothing by default.
    virtual void UpdateButtonText(const FText& InText) {}
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void ModifyTriggeringInputActionArgs(FBindUIActionArgs& InOutArgs) const override;

private:
    EUIAudioCategory ParentPageType = EUIAudioCategory::None;
};
