#pragma once
// Marks a gameplay effect as persistent: the ability-system component records it while it is active and the ability
// subsystem saves it; an infinite effect with a world duration expires on the game clock. Data only.
#include "Abilities/GameplayEffect.h"

class UVantrelPersistentGEComponent : public UGameplayEffectComponent
{
    QS_CLASS(UVantrelPersistentGEComponent, UGameplayEffectComponent)
public:
    // An infinite effect expires on the game clock.
    bool bHasWorldDuration = false;
    // With a world duration: at the end of the current daytime (daytime start hour + 12 hours).
    bool bLastsUntilEndOfDay = false;
    // With a world duration and not until the end of the day: this many day segments (below 1: no world duration).
    // Also what the segment queries test (a record uses segments when this is above 0).
    int32 Segments = 16;
};
