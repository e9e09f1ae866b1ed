#pragma once
// Base of the definitions that configure spawned NPCs and creatures.
#include "Object/Object.h"

class UPawnDefinitionBase : public UObject
{
    QS_CLASS(UPawnDefinitionBase, UObject)
};
