#pragma once
// The health-bar question of a focus-ability target, declared below the UI: the HUD asks it of any actor without
// reaching the focus module, which builds on the UI. Every focus-ability target implements it (its interface derives
// from this one) and registers both.
#include "Object/Object.h"

class UFocusAbilityHpBarProvider : public UInterface
{
    QS_CLASS(UFocusAbilityHpBarProvider, UInterface)
};

class IFocusAbilityHpBarProvider
{
    QS_INTERFACE(UFocusAbilityHpBarProvider)
public:
    virtual ~IFocusAbilityHpBarProvider() = default;
    // Whether the HUD may show a focus-ability health bar over the actor.
    virtual bool CanDisplayFocusAbilityHpBar() const = 0;
};
