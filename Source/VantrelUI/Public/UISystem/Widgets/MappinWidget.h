#pragma once
// The icon of a map pin on the compass; the layout draws the pin's kind and state from the pin it is set up with.
#include "MappinTypes.h"
#include "UI/UserWidget.h"

class UMappinWidget : public UUserWidget
{
    QS_CLASS(UMappinWidget, UUserWidget)
public:
    // The layout's: show the pin. Records the pin it shows.
    virtual void SetupMappin(FMappinInstanceId Id) { ShownMappinId = Id; }
    FMappinInstanceId ShownMappinId;
};
