#pragma once
// Builds a character's look from its appearance. Declared with the operations the game's framework uses.
#include "Framework/ActorComponent.h"

class UAppearanceBase;

class UAppearanceComponent : public UActorComponent
{
    QS_CLASS(UAppearanceComponent, UActorComponent)
public:
    // Applies the appearance (none clears the override).
    virtual void ApplyAppearance(UAppearanceBase* Appearance) = 0;
};
