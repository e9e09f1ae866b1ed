#pragma once
// A button of the common UI toolkit. It keeps its states (hovered, pressed, selected) and raises its events when the
// pointer, focus and input paths (or tests) tell it of a click, a double click, a press, a release, a hover and its
// end. Nothing happens while its interaction is off (or it is disabled), but leaving a hover or a press.
//
// The input path (UI/SlateApplication.h): the pointer entering and leaving hovers and unhovers it; the left mouse
// button pressed over it presses it, released over it after that releases and clicks it; a second press soon after is
// a double click. Focused (it takes the focus), a key the navigation config makes Accept presses it and its release
// clicks it (the gamepad's accept marks the click as a gamepad-simulated one meanwhile). Its triggering input action
// (a row of the toolkit's action tables, or an enhanced-input action) is a UI action binding registered while it is
// live: the action clicks it, after the row's hold time for a row that asks for a hold, with the hold's progress
// reported (GetActionProgress, NativeOnActionProgress, and the input action widget, which shows the action).
//
// A click on a selectable button selects it; on a selected one, a toggleable button deselects, another stays selected
// and the click counts only with bInteractableWhenSelected. The selection changes before OnClicked is raised. A button
// that leaves the viewport inside its own event destructs after it and raises nothing more. Nothing is drawn.
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "UI/CommonUI/CommonButtonStyle.h"
#include "UI/CommonUI/CommonUserWidget.h"

class UCommonActionWidget;
class UCommonButtonGroupBase;
class UInputAction;
struct FBindUIActionArgs;

class UCommonButtonBase : public UCommonUserWidget
{
    QS_CLASS(UCommonButtonBase, UCommonUserWidget)
public:
    UCommonButtonBase();

    // The action whose input presses the button; null leaves it to pointer and focus.
    void SetTriggeringEnhancedInputAction(UInputAction* InAction);
    UInputAction* GetTriggeringInputAction() const { return TriggeringInputAction; }
    // The same by a row of the toolkit's action tables (used when no enhanced-input action is set).
    void SetTriggeringInputAction(const FDataTableRowHandle& InActionRow);
    const FDataTableRowHandle& GetTriggeringInputActionRow() const { return TriggeringInputActionRow; }
    // Whether the triggering action asks for a hold; 0 to 1 of a hold of it under way.
    bool GetRequiresHold() const;
    float GetActionProgress() const;
    // The widget that shows the triggering action (bound by name, optional).
    UCommonActionWidget* InputActionWidget = nullptr;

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
    // The button itself took the keyboard focus (by navigation, a hover that focuses it, or code).
    TMulticastDelegate<void(UCommonButtonBase* Button)> OnFocusReceived;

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
    // The triggering action's hold went on (0 to 1; 0 again when let go early).
    virtual void NativeOnActionProgress(float HeldPercent) {}
    // Last word on the triggering action's binding (whether it consumes its key, shows in the action bar...).
    virtual void ModifyTriggeringInputActionArgs(FBindUIActionArgs& InOutArgs) const {}

    void OnLiveChanged(bool bNowLive) override;
    void NativeOnAddedToFocusPath() override;
    FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
    FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
    FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

    TSubclassOf<UCommonButtonStyle> Style;
    bool bSelectable = false;
    bool bToggleable = false;
    bool bInteractableWhenSelected = false;

private:
    friend class UCommonButtonGroupBase;
    // Raises Event on this button unless a removal inside an earlier event waits.
    void Raise(void (UCommonButtonBase::*Hook)(), TMulticastDelegate<void(UCommonButtonBase*)>& Event);

    // Registers the triggering action's binding anew (none without an action, or while not live).
    void BindTriggeringInputAction();
    void HandleTriggeringActionProgress(float HeldPercent);

    UInputAction* TriggeringInputAction = nullptr;
    FDataTableRowHandle TriggeringInputActionRow;
    FUIActionBindingHandle TriggeringBinding;
    // The key that pressed the button while it had the focus (None: not pressed by a key).
    FKey PressedByKey;
    TWeakObjectPtr<UCommonButtonGroupBase> Group;
    bool bInteractionEnabled = true;
    bool bSelected = false;
    bool bHovered = false;
    bool bPressed = false;
};
