#pragma once
// What an attribute set's execute callbacks are given (FGameplayEffectModCallbackData) with the effect spec it names.
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
