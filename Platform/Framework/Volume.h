#pragma once
// A placed region of space: its root primitive component's collision is its shape.
#include "Framework/Actor.h"

class AVolume : public AActor
{
    QS_CLASS(AVolume, AActor)
public:
    // Whether a sphere of the radius about the point lies within the volume's shape; the point's distance to the
    // shape (0 inside) goes to OutDistanceToPoint when given. False for a volume without collision.
    bool EncompassesPoint(const FVector& Point, float SphereRadius = 0.0f, float* OutDistanceToPoint = nullptr) const;
    // The world box around the shape; an invalid box for a volume without one.
    FBox GetBrushBounds() const;
    // The area the shape's box covers in the horizontal plane (square units); 0 without a shape.
    double GetBrushHorizontalArea() const;
};

// A volume that blocks only the camera: the third-person camera keeps out of it.
class ACameraBlockingVolume : public AVolume
{
    QS_CLASS(ACameraBlockingVolume, AVolume)
};
