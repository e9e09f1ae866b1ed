#pragma once
// Orders actors by their 3D distance from a point, nearest first: how the action-point search ranks its candidates.
#include "Core/Math.h"

class AActor;

struct IsActorCloserToPoint
{
    FVector Point;
    // True when B stands farther from the point than A. An actor without a root component stands at the origin.
    bool operator()(const AActor* A, const AActor* B) const;
    static FVector ActorLocation(const AActor* Actor);
};
