#pragma once
// A box in the world that bounds where an entry's NPCs may go: stubs tied to a zone keep to the way and action points
// it accepts. A provider may offer several boxes, told apart by the zone type it is asked for. Game thread only.
#include "Core/Math.h"
#include "Object/Object.h"

class UZoneProviderInterface : public UInterface
{
    QS_CLASS(UZoneProviderInterface, UInterface)
};

class IZoneProviderInterface
{
    QS_INTERFACE(UZoneProviderInterface)
public:
    virtual ~IZoneProviderInterface() = default;
    // The zone's box: its world transform (scale included) and its half size before scale; false when the provider
    // has no such box (both outputs untouched).
    virtual bool GetZoneBox(uint8 ZoneType, FTransform& OutTransform, FVector& OutExtent) const = 0;
    // Whether the location lies in the zone's box, bounds included, on all three axes.
    virtual bool IsLocationInZone(uint8 ZoneType, const FVector& Location) const = 0;
};
