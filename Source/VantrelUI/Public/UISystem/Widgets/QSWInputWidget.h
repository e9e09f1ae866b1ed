#pragma once
// A hint that shows the key of an input action of the UI (the designer's widget draws it).
#include "Content/DataTable.h"
#include "UI/UserWidget.h"

class UQSWInputWidget : public UUserWidget
{
    QS_CLASS(UQSWInputWidget, UUserWidget)
public:
    // The action whose key is shown.
    FDataTableRowHandle InputAction;
};
