#pragma once
// A path through points placed relative to the component. The input key runs from 0 at the first point to N - 1
// at the last, one unit per segment; between points the path is straight.
#include "Framework/SceneComponent.h"

#include <vector>

class USplineComponent : public USceneComponent
{
    QS_CLASS(USplineComponent, USceneComponent)
public:
    // The input key of the path's point nearest to the world location; 0 for a path without points.
    float FindInputKeyClosestToWorldLocation(const FVector& WorldLocation) const;
    // The world location at the input key, clamped to the path; the component's location without points.
    FVector GetLocationAtSplineInputKey(float InputKey) const;

    // In the component's space.
    std::vector<FVector> Points;
};
