#pragma once
// What the module's export components share: their owner's placement and the corners of a box.
#include "Core/Box.h"
#include "Framework/Actor.h"

namespace OstraNavigation
{
// The owner's root-component world transform; the identity without an owner or a root.
inline FTransform GetOwnerRootTransform(const UActorComponent& Component)
{
    const AActor* Owner = Component.GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentTransform() : FTransform();
}

// Corner 0 to 7 of the box: bit 0 picks Max.X, bit 1 Max.Y, bit 2 Max.Z.
inline FVector BoxCorner(const FBox& Box, int32 Corner)
{
    return FVector((Corner & 1) ? Box.Max.X : Box.Min.X, (Corner & 2) ? Box.Max.Y : Box.Min.Y, (Corner & 4) ? Box.Max.Z : Box.Min.Z);
}
} // namespace OstraNavigation
