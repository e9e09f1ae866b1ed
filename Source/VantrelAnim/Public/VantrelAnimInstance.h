#pragma once
// The main anim instance of the game's characters: the locomotion instance as it is, in the game's module, so
// that the game's animation graphs derive from a class of their own.
#include "Animation/OstraCharacterAnimInstance.h"

class UVantrelAnimInstance : public UOstraCharacterAnimInstance
{
    QS_CLASS(UVantrelAnimInstance, UOstraCharacterAnimInstance)
};
