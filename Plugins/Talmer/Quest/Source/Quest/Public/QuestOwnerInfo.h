#pragma once
// The owner record passed along when a sketch is started; game code derives from it. The runtime does not read it.
#include "Object/Object.h"

class UQuestOwnerInfo : public UObject
{
    QS_CLASS(UQuestOwnerInfo, UObject)
};
