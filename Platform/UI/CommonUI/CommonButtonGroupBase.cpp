/*
 * Keeps a list of buttons and settles which of them is selected. The selected state lives in the
 * buttons themselves, so the group looks it up each time it is needed. A button reports its change
 * through HandleSelectionChanged, which deselects the others and then tells the listeners.
 * EnsureSelection restores the required selection after the list or the rule has changed.
 */
#include "UI/CommonUI/CommonButtonGroupBase.h"
#include "UI/CommonButtonBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UCommonButtonGroupBase, "CommonUI", [](auto& C) { QS_PROPERTY(C, bSelectionRequired); })

void UCommonButtonGroupBase::AddWidget(UCommonButtonBase* Button)
{
    if (!Button || FindButtonIndex(Button) != INDEX_NONE)
    {
        return;
    }
    // The old group lets go first, because a button points to one group; losing a selected button
    // may make that group select another.
    if (UCommonButtonGroupBase* Other = Button->GetButtonGroup())
    {
        Other->RemoveWidget(Button);
    }
    Buttons.push_back(Button);
    Button->Group = this;
    // A button that arrives selected wins over the one selected before, as if it had just been
    // clicked.
    if (Button->GetSelected())
    {
        HandleSelectionChanged(*Button, true);
    }
    EnsureSelection();
}

void UCommonButtonGroupBase::RemoveWidget(UCommonButtonBase* Button)
{
    const int32 Index = FindButtonIndex(Button);
    if (Index == INDEX_NONE)
    {
        return;
    }
    Buttons.erase(Buttons.begin() + Index);
    Button->Group.Reset();
    // The button keeps its own selected state, but it is out of the list by now, so the group no
    // longer counts it. The event with null is sent just when no replacement was selected.
    if (Button->GetSelected())
    {
        EnsureSelection();
        if (GetSelectedButtonIndex() == INDEX_NONE)
        {
            OnSelectedButtonBaseChanged.Broadcast(nullptr, INDEX_NONE);
        }
    }
}

void UCommonButtonGroupBase::RemoveAll()
{
    // The buttons must forget the group before the list is cleared; their selected states stay and
    // no event is sent.
    for (UCommonButtonBase* Button : Buttons)
    {
        Button->Group.Reset();
    }
    Buttons.clear();
}

UCommonButtonBase* UCommonButtonGroupBase::GetButtonBaseAtIndex(int32 Index) const
{
    return Index >= 0 && Index < int32(Buttons.size()) ? Buttons[size_t(Index)] : nullptr;
}

int32 UCommonButtonGroupBase::FindButtonIndex(const UCommonButtonBase* Button) const
{
    const auto Found = std::find(Buttons.begin(), Buttons.end(), Button);
    return Button && Found != Buttons.end() ? int32(Found - Buttons.begin()) : INDEX_NONE;
}

int32 UCommonButtonGroupBase::GetSelectedButtonIndex() const
{
    const auto Found = std::find_if(Buttons.begin(), Buttons.end(), [](const UCommonButtonBase* Each) { return Each->GetSelected(); });
    return Found != Buttons.end() ? int32(Found - Buttons.begin()) : INDEX_NONE;
}

void UCommonButtonGroupBase::SelectButtonAtIndex(int32 Index)
{
    if (UCommonButtonBase* Button = GetButtonBaseAtIndex(Index))
    {
        Button->SetIsSelected(true);
    }
}

void UCommonButtonGroupBase::SelectStep(int32 Step, bool bAllowWrap)
{
    const int32 Count = GetButtonCount();
    int32 Index = GetSelectedButtonIndex();
    // At most one round, so a group without a usable button ends the search. With 4 buttons and
    // wrapping, a step of 1 from index 3 gives 4, and (4 + 4) % 4 = 0; a step of -1 from 0 gives
    // -1, and (-1 + 4) % 4 = 3. With none selected the search starts at the first or the last
    // button, by direction.
    for (int32 Tried = 0; Tried < Count; ++Tried)
    {
        Index = Index == INDEX_NONE ? (Step > 0 ? 0 : Count - 1) : Index + Step;
        if (Index < 0 || Index >= Count)
        {
            if (!bAllowWrap)
            {
                return;
            }
            Index = (Index + Count) % Count;
        }
        if (Buttons[size_t(Index)]->GetIsSelectable() && Buttons[size_t(Index)]->GetIsInteractionEnabled())
        {
            Buttons[size_t(Index)]->SetIsSelected(true);
            return;
        }
    }
}

void UCommonButtonGroupBase::SelectNextButton(bool bAllowWrap) { SelectStep(1, bAllowWrap); }

void UCommonButtonGroupBase::SelectPreviousButton(bool bAllowWrap) { SelectStep(-1, bAllowWrap); }

void UCommonButtonGroupBase::DeselectAll()
{
    // While this is set AllowsDeselecting agrees even when a selection is required.
    bDeselectingAll = true;
    // Read before the loop, since afterwards there is no selection left to find.
    const bool bHadSelection = GetSelectedButtonIndex() != INDEX_NONE;
    for (size_t Index = 0; Index < Buttons.size(); ++Index)
    {
        Buttons[Index]->SetIsSelected(false, false);
    }
    bDeselectingAll = false;
    if (bHadSelection)
    {
        OnSelectedButtonBaseChanged.Broadcast(nullptr, INDEX_NONE);
    }
}

void UCommonButtonGroupBase::SetSelectionRequired(bool bRequired)
{
    bSelectionRequired = bRequired;
    EnsureSelection();
}

bool UCommonButtonGroupBase::AllowsDeselecting(const UCommonButtonBase& Button) const
{
    return bDeselectingAll || !bSelectionRequired || !Button.GetSelected();
}

void UCommonButtonGroupBase::HandleSelectionChanged(UCommonButtonBase& Button, bool bSelected)
{
    // A deselection is not passed on from here; DeselectAll and RemoveWidget send the event for a
    // cleared selection.
    if (!bSelected)
    {
        return;
    }
    // The others go first, quietly for the group: the one selected now is the change.
    for (size_t Index = 0; Index < Buttons.size(); ++Index)
    {
        if (Buttons[Index] != &Button && Buttons[Index]->GetSelected())
        {
            bDeselectingAll = true;
            Buttons[Index]->SetIsSelected(false, false);
            bDeselectingAll = false;
        }
    }
    OnSelectedButtonBaseChanged.Broadcast(&Button, FindButtonIndex(&Button));
}

void UCommonButtonGroupBase::EnsureSelection()
{
    if (bSelectionRequired && GetSelectedButtonIndex() == INDEX_NONE)
    {
        for (UCommonButtonBase* Button : Buttons)
        {
            // The first selectable button is taken; with none the group stays unselected.
            // Returning right after the call matters, as handlers may change the list being
            // walked.
            if (Button->GetIsSelectable())
            {
                Button->SetIsSelected(true, false);
                return;
            }
        }
    }
}
