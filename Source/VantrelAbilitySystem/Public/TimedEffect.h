#pragma once
// An effect whose duration the applying code sets: the seconds are the effect spec's set-by-caller magnitude
// "Effect.TimedEffect.Duration". Designers derive effects from it and add their modifiers.
#include "Abilities/GameplayEffect.h"

class UTimedEffect : public UGameplayEffect
{
    QS_CLASS(UTimedEffect, UGameplayEffect)
public:
    UTimedEffect();
};
