#pragma once
// A gameplay effect: a data class describing a change applied to a character's attributes and tags.
#include "Object/Object.h"

class UGameplayEffect : public UObject
{
    QS_CLASS(UGameplayEffect, UObject)
};
