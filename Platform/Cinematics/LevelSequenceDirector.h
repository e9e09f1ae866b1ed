#pragma once
// The director of a level sequence: the object whose functions the sequence's event tracks call. It reaches
// the world through the object that owns it (the sequence's player or actor). Games derive their own.
#include "Object/Object.h"

class ULevelSequenceDirector : public UObject
{
    QS_CLASS(ULevelSequenceDirector, UObject)
};
