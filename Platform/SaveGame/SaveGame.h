#pragma once
// USaveGame: a small record object that the save-game statics write to a slot of its own and read back.
// Its registered properties (all but transient ones) are what is saved, by name, so a record whose class
// later gains or loses a property still loads.
#include "Object/Object.h"

class USaveGame : public UObject
{
    QS_CLASS(USaveGame, UObject)
};
