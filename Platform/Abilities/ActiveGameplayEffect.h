#pragma once
// An effect in force on an ability system, and the handle that names it there.
#include "Abilities/GameplayEffectSpec.h"

// Names one active effect of one ability system; the default handle (-1) names none.
struct FActiveGameplayEffectHandle
{
    int32 Handle = INDEX_NONE;

    bool IsValid() const { return Handle != INDEX_NONE; }
    bool operator==(const FActiveGameplayEffectHandle& Other) const { return Handle == Other.Handle; }
    bool operator!=(const FActiveGameplayEffectHandle& Other) const { return Handle != Other.Handle; }
};

// What an active effect keeps: its handle and the description it was applied with.
struct FActiveGameplayEffect
{
    FActiveGameplayEffectHandle Handle;
    FGameplayEffectSpec Spec;
};
