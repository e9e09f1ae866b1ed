#pragma once
// What an NPC definition or a community row names as the NPC's reactions: the AI plug-in gives the kinds that hold
// them. Never made itself; a row's class is used through its default object.
#include "Object/Object.h"

class UAIReactionsConfig : public UObject
{
    QS_CLASS(UAIReactionsConfig, UObject)
};
