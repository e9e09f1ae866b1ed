#pragma once
// One group of a focus ability's custom effects on enemies: the NPCs whose ability system carries the
// identification tag get the effects, which go again by EffectsTag.
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UGameplayEffect;

struct FCustomEnemiesEffects
{
    QS_STRUCT(FCustomEnemiesEffects)
    // The enemy kind (its identification tag).
    FGameplayTag TargetIdentificationTag;
    FGameplayTag EffectsTag;
    std::vector<TSubclassOf<UGameplayEffect>> Effects;
};
