#pragma once
// Records the navigation's queries share: polygon references, projected locations, and the dirty areas that make
// tiles rebuild.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"


// A polygon of a navigation mesh; 0 is none. Stays valid while its tile is not rebuilt.
using NavNodeRef = uint64;
inline constexpr NavNodeRef INVALID_NAVNODEREF = 0;

// A place on the navigation: the point and the polygon it lies on (0 when it lies on none).
struct FNavLocation
{
    FVector Location;
    NavNodeRef NodeRef = INVALID_NAVNODEREF;
    FNavLocation() = default;
    explicit FNavLocation(const FVector& InLocation, NavNodeRef InNodeRef = INVALID_NAVNODEREF) : Location(InLocation), NodeRef(InNodeRef) {}
    bool HasNodeRef() const { return NodeRef != INVALID_NAVNODEREF; }
};

// What of the navigation a change touches; tiles under a dirty area are rebuilt whichever it is.
namespace ENavigationDirtyFlag
{
enum Type : uint8
{
    Geometry = 1 << 0,
    DynamicModifier = 1 << 1,
    // Modifiers that are not dynamic (links and modifiers of static actors).
    NavigationModifiers = 1 << 2,
    All = Geometry | DynamicModifier | NavigationModifiers,
};
}

struct FNavigationDirtyArea
{
    FBox Bounds;
    uint8 Flags = ENavigationDirtyFlag::All;
};
