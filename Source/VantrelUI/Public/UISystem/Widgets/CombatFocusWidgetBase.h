#pragma once
// The focus-mode chooser of a combat action: its select and cancel actions raise the layout's chosen and cancelled
// events once BindInput has run.
#include "Content/DataTable.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCombatFocusWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UCombatFocusWidgetBase, UQSActivatableWidget)
public:
    // Rows of the UI actions table.
    FDataTableRowHandle SelectActionHandle;
    FDataTableRowHandle CancelActionHandle;

    // Binds the select action (press, consumed, shown in the action bar) and the cancel action; a row that names no
    // row binds nothing. Again: the earlier bindings go first.
    void BindInput();
    // The layout's: an action was chosen or the choice cancelled. Counted.
    virtual void BP_OnActionChosen() { ++ChosenCount; }
    virtual void BP_OnActionCanceled() { ++CanceledCount; }
    int32 ChosenCount = 0;
    int32 CanceledCount = 0;
    const FUIActionBindingHandle& GetSelectBinding() const { return SelectBinding; }

private:
    FUIActionBindingHandle SelectBinding;
    FUIActionBindingHandle CancelBinding;
};
