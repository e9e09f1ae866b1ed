#pragma once
// The animation instance of a skeletal mesh: it evaluates nothing here; it carries the game's animation state.
#include "Object/Object.h"

class UAnimInstance : public UObject
{
    QS_CLASS(UAnimInstance, UObject)
};
