#pragma once
// A path through points placed relative to the component. The input key runs from 0 at the first point to N - 1
// at the last, one unit per segment; between points the path is straight.
#include "Framework/SceneComponent.h"

#include <vector>

// Which frame a point query answers in.
enum class ESplineCoordinateSpace : uint8
{
    Local,
    World,
};

class USplineComponent : public USceneComponent
{
    QS_CLASS(USplineComponent, USceneComponent)
public:
    int32 GetNumberOfSplinePoints() const { return int32(Points.size()); }
    // The point of the index, in the component's frame or the world's; the component's origin for an index out of
    // range.
    FVector GetLocationAtSplinePoint(int32 Index, ESplineCoordinateSpace Space) const;
    // The input key of the path's point nearest to the world location; 0 for a path without points.
    float FindInputKeyClosestToWorldLocation(const FVector& WorldLocation) const;
    // The world location at the input key, clamped to the path; the component's location without points.
    FVector GetLocationAtSplineInputKey(float InputKey) const;
    // Centimetres along the path from its first point to the input key (clamped to the path), in world space.
    float GetDistanceAlongSplineAtSplineInputKey(float InputKey) const;
    // The distance along the path of its point nearest to the world location.
    float GetDistanceAlongSplineClosestToWorldLocation(const FVector& WorldLocation) const;
    // The path's length in world space; 0 with fewer than two points.
    float GetSplineLength() const;
    // The input key at the distance along the path (world space), clamped to the path; 0 without a length.
    float GetInputKeyAtDistanceAlongSpline(float Distance) const;
    // The location and the direction of travel at the distance along the path (world space), in the space asked.
    FVector GetLocationAtDistanceAlongSpline(float Distance, ESplineCoordinateSpace Space) const;
    FVector GetDirectionAtDistanceAlongSpline(float Distance, ESplineCoordinateSpace Space) const;
    // The world-space direction of travel at the input key (its segment's; at a point, the segment that starts there,
    // the last one at the end), unit length; the component's forward where the path has no length.
    FVector GetDirectionAtSplineInputKey(float InputKey) const;

    // In the component's space.
    std::vector<FVector> Points;
    // The path closes from its last point back to its first (authored areas); the queries above walk the open path
    // until a caller needs the closing segment.
    bool bClosedLoop = false;
    // The closed loop's input key range is set by hand.
    bool bLoopPositionOverride = false;
};
