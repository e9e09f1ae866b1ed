#pragma once
// The bar over a fighter; the layout's script follows the target it is given.
#include "UI/UserWidget.h"

class UCombatComponentBase;

class UCombatCharacterBarBase : public UUserWidget
{
    QS_CLASS(UCombatCharacterBarBase, UUserWidget)
public:
    virtual void UpdateTarget(UCombatComponentBase* InTarget) {}
    // The layout's marker beside the bar (the enemy in view or under a helper's attack). Records what it was told.
    virtual void SetIndicatorVisible(bool bVisible) { bIndicatorVisible = bVisible; }
    bool bIndicatorVisible = false;
};
