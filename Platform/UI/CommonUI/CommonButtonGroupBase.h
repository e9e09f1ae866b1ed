#pragma once
// Buttons of which one at most is selected (tabs, options): selecting one deselects the others. With selection
// required one always is, once the group has buttons: the first button added is selected, the selected one cannot be
// deselected by itself (a click or SetIsSelected), and when it leaves the group the first remaining one is selected.
// DeselectAll clears the selection whatever the rule.
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UCommonButtonBase;

class UCommonButtonGroupBase : public UObject
{
    QS_CLASS(UCommonButtonGroupBase, UObject)
public:
    // A button is in one group at a time; adding it again changes nothing.
    void AddWidget(UCommonButtonBase* Button);
    void RemoveWidget(UCommonButtonBase* Button);
    void RemoveAll();
    int32 GetButtonCount() const { return int32(Buttons.size()); }
    UCommonButtonBase* GetButtonBaseAtIndex(int32 Index) const;
    int32 FindButtonIndex(const UCommonButtonBase* Button) const;

    void SelectButtonAtIndex(int32 Index);
    // The next (previous) selectable button after the selected one, wrapping round when allowed.
    void SelectNextButton(bool bAllowWrap = true);
    void SelectPreviousButton(bool bAllowWrap = true);
    void DeselectAll();
    // INDEX_NONE when none is selected.
    int32 GetSelectedButtonIndex() const;
    UCommonButtonBase* GetSelectedButtonBase() const { return GetButtonBaseAtIndex(GetSelectedButtonIndex()); }

    void SetSelectionRequired(bool bRequired);
    bool GetSelectionRequired() const { return bSelectionRequired; }

    // The button selected now and its index (null and INDEX_NONE when the selection was cleared).
    TMulticastDelegate<void(UCommonButtonBase* Button, int32 Index)> OnSelectedButtonBaseChanged;

private:
    friend class UCommonButtonBase;
    // From a button of the group whose selection changed.
    void HandleSelectionChanged(UCommonButtonBase& Button, bool bSelected);
    // Whether the button may be deselected (by itself).
    bool AllowsDeselecting(const UCommonButtonBase& Button) const;
    void SelectStep(int32 Step, bool bAllowWrap);
    void EnsureSelection();

    std::vector<UCommonButtonBase*> Buttons;
    bool bSelectionRequired = false;
    bool bDeselectingAll = false;
};
