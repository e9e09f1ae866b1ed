#pragma once
// The base of the dialogue system's cinematic anim instances (body and head). Declared with what the game's
// cinematic layer needs; the idle parameters and their proxy come with the dialogue's animation.
#include "Animation/AnimInstance.h"

class UCinematicAnimInstanceBase : public UAnimInstance
{
    QS_CLASS(UCinematicAnimInstanceBase, UAnimInstance)
};
