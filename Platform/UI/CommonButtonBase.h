#pragma once
// A button of the common UI toolkit. It keeps its states (hovered, pressed, selected) and raises its events when the
// pointer, focus and input paths (or tests) tell it of a click, a double click, a press, a release, a hover and its
// end. Nothing happens while its interaction is off (or it is disabled), but leaving a hover or a press.
//
// A click on a selectable button selects it; on a selected one, a toggleable button deselects, another stays selected
// and the click counts only with bInteractableWhenSelected. The selection changes before OnClicked is raised. A button
// that leaves the viewport inside its own event destructs after it and raises nothing more. Nothing is drawn.
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "UI/CommonUI/CommonButtonStyle.h"
#include "UI/CommonUI/CommonUserWidget.h"

class UCommonButtonGroupBase;
class UInputAction;

class UCommonButtonBase : public UCommonUserWidget
{
    QS_CLASS(UCommonButtonBase, UCommonUserWidget)
public:
    // The action whose input presses the button; null leaves it to pointer and focus.
    void SetTriggeringEnhancedInputAction(UInputAction* InAction) { TriggeringInputAction = InAction; }
    UInputAction* GetTriggeringInputAction() const { return TriggeringInputAction; }

    // --- raised by the input paths ---
    void HandleButtonClicked();
    void HandleButtonDoubleClicked();
    void HandleButtonPressed();
    void HandleButtonReleased();
    void HandleButtonHovered();
    void HandleButtonUnhovered();

    // --- states ---
    void SetIsInteractionEnabled(bool bEnabled);
    // Interaction on and the widget enabled.
    bool GetIsInteractionEnabled() const { return bInteractionEnabled && GetIsEnabled(); }
    void SetIsSelectable(bool bInSelectable);
    bool GetIsSelectable() const { return bSelectable; }
    void SetIsToggleable(bool bInToggleable) { bToggleable = bInToggleable; }
    bool GetIsToggleable() const { return bToggleable; }
    void SetIsInteractableWhenSelected(bool bInInteractable) { bInteractableWhenSelected = bInInteractable; }
    // Selecting needs a selectable button; a group that requires a selection keeps its selected button selected.
    void SetIsSelected(bool bInSelected, bool bGiveClickFeedback = true);
    bool GetSelected() const { return bSelected; }
    void ClearSelection() { SetIsSelected(false, false); }
    bool IsHovered() const { return bHovered; }
    bool IsPressed() const { return bPressed; }
    UCommonButtonGroupBase* GetButtonGroup() const { return Group.Get(); }

    void SetStyle(TSubclassOf<UCommonButtonStyle> InStyle);
    UClass* GetStyleClass() const { return Style.Get(); }

    TMulticastDelegate<void(UCommonButtonBase* Button)> OnClicked;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnDoubleClicked;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnPressed;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnReleased;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnHovered;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnUnhovered;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnSelected;
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnDeselected;
    TMulticastDelegate<void(UCommonButtonBase* Button, UClass* Style)> OnStyleChanged;

protected:
    // A designer's reactions, before the events.
    virtual void NativeOnClicked() {}
    virtual void NativeOnDoubleClicked() {}
    virtual void NativeOnPressed() {}
    virtual void NativeOnReleased() {}
    virtual void NativeOnHovered() {}
    virtual void NativeOnUnhovered() {}
    virtual void NativeOnSelected(bool bBroadcast) {}
    virtual void NativeOnDeselected(bool bBroadcast) {}

    TSubclassOf<UCommonButtonStyle> Style;
    bool bSelectable = false;
    bool bToggleable = false;
    bool bInteractableWhenSelected = false;

private:
    friend class UCommonButtonGroupBase;
    // Raises Event on this button unless a removal inside an earlier event waits.
    void Raise(void (UCommonButtonBase::*Hook)(), TMulticastDelegate<void(UCommonButtonBase*)>& Event);

    UInputAction* TriggeringInputAction = nullptr;
    TWeakObjectPtr<UCommonButtonGroupBase> Group;
    bool bInteractionEnabled = true;
    bool bSelected = false;
    bool bHovered = false;
    bool bPressed = false;
};
