#pragma once
// The base of the game's buttons. Declared with what the court board's tiles need; its payload fields, text rule and
// UI-sound identity arrive with the menus.
#include "UI/CommonButtonBase.h"

class UQSButtonBase : public UCommonButtonBase
{
    QS_CLASS(UQSButtonBase, UCommonButtonBase)
};
