#pragma once
// USaveGame: the abstract base of small record objects that the save-game statics write to a slot of
// their own and read back. A record's registered properties (all but transient ones) are what is saved,
// by name, so a record whose class later gains or loses a property still loads.
#include "Object/Object.h"

class USaveGame : public UObject
{
    QS_CLASS(USaveGame, UObject)
};
