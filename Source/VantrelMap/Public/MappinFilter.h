#pragma once
// The map's filters: whether a kind in a state shows on the world map. The map uses filters through their class
// default objects, one per filter the map settings offer. A kind without a configuration row passes every filter.
#include "MappinTypes.h"
#include "Object/Object.h"

class UMappinFilter : public UObject
{
    QS_CLASS(UMappinFilter, UObject)
public:
    // The base shows everything.
    virtual bool IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const { return true; }
};

// Hides what the player switched off: the kinds, or for an Unknown pin whose kind has no Unknown icon, the Unknown
// state.
class UCustomMappinFilter : public UMappinFilter
{
    QS_CLASS(UCustomMappinFilter, UMappinFilter)
public:
    bool IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const override;
};

// Shows a kind only within its zoom window, the map's zoom normalised from MinVirtualZoom to MaxZoom; with the two
// equal the window is the one zoom there is.
class UDynamicMappinFilter : public UMappinFilter
{
    QS_CLASS(UDynamicMappinFilter, UMappinFilter)
public:
    bool IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const override;
};
