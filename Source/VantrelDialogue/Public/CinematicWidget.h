#pragma once
// The base of the widgets a dialogue shows and hides: visible or collapsed, with an event for the widget's script.
#include "UI/UserWidget.h"

class UCinematicWidget : public UUserWidget
{
    QS_CLASS(UCinematicWidget, UUserWidget)
public:
    // Visible when shown, collapsed otherwise; then OnShowWidget.
    virtual void ShowWidget(bool bShow);

protected:
    // The widget's script reacts to being shown or hidden; nothing here.
    virtual void OnShowWidget(bool bInShow) {}
};
