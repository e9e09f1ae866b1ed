#pragma once
// A screen the player may skip (a video, a title sequence): the skip action's row, shown in the action bar, runs
// HandleSkipAction while the screen is in the active widget tree. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Content/DataTable.h"
#include "UI/CommonUI/UIActionBinding.h"

class UQSSkippableWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UQSSkippableWidgetBase, UQSActivatableWidget)
public:
    // Whether the skip key goes no further once the screen took it.
    bool bSkipActionConsumesInput = false;
    FDataTableRowHandle SkipActionHandle;

    // The screen's answer to the skip action; the designer's script gives it (nothing natively).
    virtual void HandleSkipAction();

protected:
    void NativeOnInitialized() override;

private:
    FUIActionBindingHandle SkipBinding;
};
