#pragma once
// An area of the ground the AI keeps to: a polygon of world points (X, Y), from a spline actor of the level.
#include "Core/Box2D.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <vector>

class UOstraAIArea : public UObject
{
    QS_CLASS(UOstraAIArea, UObject)
public:
    FName Id;
    // The polygon, in order; the last point closes back to the first.
    std::vector<FVector2D> WorldPoints;
    FBox2D WorldBBox;

    // Even-odd rule over the edges; an area without points contains nothing.
    bool Contains(const FVector2D& Point) const;
    // Uniform inside the bounds, drawn again until inside (shared generator); the box's minimum for an area that
    // contains nothing.
    FVector2D GetRandomPoint() const;
};
