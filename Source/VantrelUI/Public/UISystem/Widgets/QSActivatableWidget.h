#pragma once
// The game's activatable widgets: what the world objects push onto the UI layers (a looting popup, a chapel's
// choices). Their own behaviour arrives with the UI screens; until then this is the class their references name.
#include "UI/CommonActivatableWidget.h"

class UQSActivatableWidget : public UCommonActivatableWidget
{
    QS_CLASS(UQSActivatableWidget, UCommonActivatableWidget)
};
