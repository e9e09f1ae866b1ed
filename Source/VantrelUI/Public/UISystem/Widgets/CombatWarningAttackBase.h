#pragma once
// The warning over the weapon of an attacker whose blow is coming; its look and timing are the layout's.
#include "UI/UserWidget.h"

class UCombatWarningAttackBase : public UUserWidget
{
    QS_CLASS(UCombatWarningAttackBase, UUserWidget)
public:
    // The layout's: show (true) or take away the warning. Records what it was told.
    virtual void ShouldShowWarning(bool bIsActive) { bWarningShown = bIsActive; }
    bool bWarningShown = false;
};
