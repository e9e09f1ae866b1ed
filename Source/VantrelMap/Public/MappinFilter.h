#pragma once
// A map filter: decides whether a kind in a state shows on the world map. The map uses filters through their
// class default objects, one per filter the map settings offer.
#include "MappinTypes.h"
#include "Object/Object.h"

class UMappinFilter : public UObject
{
    QS_CLASS(UMappinFilter, UObject)
public:
    // The base shows everything.
    virtual bool IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const { return true; }
};
