#pragma once
// The kinds of ground of the navigation: what crossing a stretch of each costs, and which polygon flags it gives.
// Each navigation data gives every registered area class an id (ANavigationData::GetAreaID) that it writes into
// its polygons; game area classes derive from UNavArea and take part in every mesh.
#include "Core/CoreTypes.h"
#include "Framework/NavAreaBase.h"

class UNavArea : public UNavAreaBase
{
    QS_CLASS(UNavArea, UNavAreaBase)
public:
    // Cost of each centimetre walked across the area (the default filter's travel cost; 1 is plain ground). At any
    // size it stays a cost, never a ban: a path crosses the area when there is no cheaper way.
    float DefaultCost = 1.0f;
    // Paid once on entering the area from another one.
    float FixedAreaEnteringCost = 0.0f;
    // The flags its polygons get, which filters include or exclude (bit 0 is plain walking).
    uint16 AreaFlags = 1;
};

// No navigation: what it marks is cut out of the mesh and never entered.
class UNavArea_Null : public UNavArea
{
    QS_CLASS(UNavArea_Null, UNavArea)
public:
    UNavArea_Null() { AreaFlags = 0; }
};

// Ground that something stands on: very expensive, but not forbidden.
class UNavArea_Obstacle : public UNavArea
{
    QS_CLASS(UNavArea_Obstacle, UNavArea)
public:
    UNavArea_Obstacle() { DefaultCost = 1000000.0f; }
};

// Plain walkable ground, what the build gives every polygon that nothing marks.
class UNavArea_Default : public UNavArea
{
    QS_CLASS(UNavArea_Default, UNavArea)
};
