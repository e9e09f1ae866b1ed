#pragma once
// An effect in force on an ability system, and the handle that names it there.
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"

// What an active effect keeps: its handle and the description it was applied with.
struct FActiveGameplayEffect
{
    FActiveGameplayEffectHandle Handle;
    FGameplayEffectSpec Spec;
};
