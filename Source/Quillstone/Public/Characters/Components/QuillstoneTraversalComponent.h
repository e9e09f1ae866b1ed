#pragma once
// The characters' traversal: vaulting, climbing, ledges and slides. Here: whether a floor is flat enough to
// stand on during the traversal's candidate evaluation.
#include "Framework/ActorComponent.h"

class UPrimitiveComponent;

class UQuillstoneTraversalComponent : public UActorComponent
{
    QS_CLASS(UQuillstoneTraversalComponent, UActorComponent)
public:
    UQuillstoneTraversalComponent();

    // The normal's part along the up direction must exceed the slide floor cosine, changed by the floor
    // component's walkable-slope override when a component is given. A normal exactly at the limit slides.
    bool IsWalkableFloorForTraversal(const UPrimitiveComponent* FloorComponent, const FVector& FloorNormal) const;

    // Floors steeper than this slide (degrees).
    float SlideableFloorAngle = 40.0f;
    FVector UpDirection = FVector::UpVector();
    // cos(SlideableFloorAngle).
    float SlideFloorZ = 0.0f;
};
