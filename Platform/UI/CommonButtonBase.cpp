#include "UI/CommonButtonBase.h"
#include "UI/CommonUI/CommonButtonGroupBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonButtonStyle, "CommonUI")
QS_IMPLEMENT_CLASS(UCommonButtonBase, "CommonUI", [](auto& C) {
    QS_PROPERTY(C, Style);
    QS_PROPERTY(C, bSelectable);
    QS_PROPERTY(C, bToggleable);
    QS_PROPERTY(C, bInteractableWhenSelected);
})

void UCommonButtonBase::Raise(void (UCommonButtonBase::*Hook)(), TMulticastDelegate<void(UCommonButtonBase*)>& Event)
{
    if (!CanRaiseEvents())
    {
        return;
    }
    FEventScope Scope(*this);
    (this->*Hook)();
    if (CanRaiseEvents())
    {
        Event.Broadcast(this);
    }
}

void UCommonButtonBase::HandleButtonClicked()
{
    if (!GetIsInteractionEnabled() || !CanRaiseEvents())
    {
        return;
    }
    FEventScope Scope(*this);
    if (bSelectable)
    {
        if (!bSelected)
        {
            SetIsSelected(true);
        }
        else if (bToggleable)
        {
            SetIsSelected(false);
        }
        else if (!bInteractableWhenSelected)
        {
            return;
        }
    }
    Raise(&UCommonButtonBase::NativeOnClicked, OnClicked);
}

void UCommonButtonBase::HandleButtonDoubleClicked()
{
    if (GetIsInteractionEnabled())
    {
        Raise(&UCommonButtonBase::NativeOnDoubleClicked, OnDoubleClicked);
    }
}

void UCommonButtonBase::HandleButtonPressed()
{
    if (GetIsInteractionEnabled() && !bPressed)
    {
        bPressed = true;
        Raise(&UCommonButtonBase::NativeOnPressed, OnPressed);
    }
}

void UCommonButtonBase::HandleButtonReleased()
{
    if (bPressed)
    {
        bPressed = false;
        Raise(&UCommonButtonBase::NativeOnReleased, OnReleased);
    }
}

void UCommonButtonBase::HandleButtonHovered()
{
    if (GetIsInteractionEnabled() && !bHovered)
    {
        bHovered = true;
        Raise(&UCommonButtonBase::NativeOnHovered, OnHovered);
    }
}

void UCommonButtonBase::HandleButtonUnhovered()
{
    if (bHovered)
    {
        bHovered = false;
        Raise(&UCommonButtonBase::NativeOnUnhovered, OnUnhovered);
    }
}

void UCommonButtonBase::SetIsInteractionEnabled(bool bEnabled)
{
    bInteractionEnabled = bEnabled;
    if (!bEnabled)
    {
        HandleButtonReleased();
        HandleButtonUnhovered();
    }
}

void UCommonButtonBase::SetIsSelectable(bool bInSelectable)
{
    bSelectable = bInSelectable;
    if (!bSelectable && bSelected)
    {
        SetIsSelected(false, false);
    }
}

void UCommonButtonBase::SetIsSelected(bool bInSelected, bool bGiveClickFeedback)
{
    if (bInSelected == bSelected || (bInSelected && !bSelectable) || !CanRaiseEvents())
    {
        return;
    }
    UCommonButtonGroupBase* InGroup = Group.Get();
    if (!bInSelected && InGroup && !InGroup->AllowsDeselecting(*this))
    {
        return;
    }
    bSelected = bInSelected;
    {
        FEventScope Scope(*this);
        if (bInSelected)
        {
            NativeOnSelected(bGiveClickFeedback);
            if (CanRaiseEvents())
            {
                OnSelected.Broadcast(this);
            }
        }
        else
        {
            NativeOnDeselected(bGiveClickFeedback);
            if (CanRaiseEvents())
            {
                OnDeselected.Broadcast(this);
            }
        }
    }
    if (InGroup)
    {
        InGroup->HandleSelectionChanged(*this, bInSelected);
    }
}

void UCommonButtonBase::SetStyle(TSubclassOf<UCommonButtonStyle> InStyle)
{
    if (Style != InStyle)
    {
        Style = InStyle;
        OnStyleChanged.Broadcast(this, Style.Get());
    }
}
