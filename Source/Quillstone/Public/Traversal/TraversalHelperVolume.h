#pragma once
// A volume that a designer lays over awkward geometry to tell the shadowstep where to arrive: on a wall, on a
// roof, under a ceiling or on a platform. Its root is a box; channel 18 overlaps it.
#include "Framework/Volume.h"

class UBoxComponent;
class USplineComponent;

QS_ENUM(ETraversalHelperType, uint8, Wall, Roof, Ceiling, Platform)

// One edge of a platform's top outline, in world space.
struct FTraversalHelperEdge
{
    QS_STRUCT(FTraversalHelperEdge)
    FVector A;
    FVector B;
};

// Where a shadowstep aimed into the volume arrives.
struct FTraversalHelperShadowstepTarget
{
    FVector Point;
    FVector UpNormal;
    FVector FootPoint;
    FVector Direction;
};

class ATraversalHelperVolume : public AVolume
{
    QS_CLASS(ATraversalHelperVolume, AVolume)
public:
    ATraversalHelperVolume();

    // The arrival for an aim from TraceStart that hit the volume's surface at HitLocation with HitNormal, for a
    // capsule of the radius; false when the volume refuses it (OutTarget still holds the volume's normal).
    bool GetShadowstepTarget(float CapsuleRadius, const FVector& TraceStart, const FVector& HitLocation, const FVector& HitNormal,
                             FTraversalHelperShadowstepTarget& OutTarget) const;

    UBoxComponent* Box = nullptr;
    ETraversalHelperType Type = ETraversalHelperType::Wall;
    // A platform's top outline and middle (world space), used when it has no spline component.
    std::vector<FTraversalHelperEdge> PlatformTopOutlineEdges;
    FVector PlatformCenter;
};
