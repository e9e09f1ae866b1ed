#pragma once
// One place of a community object that a stub can hold: where it is, its facing, and the place copied when first
// asked (the stub keeps walking to it even if the slot moves).
#include "Core/Color.h"
#include "Core/Math.h"
#include "Framework/SceneComponent.h"

#include <optional>

class UCommunityObjectSlotComponent : public USceneComponent
{
    QS_CLASS(UCommunityObjectSlotComponent, USceneComponent)
public:
    virtual FVector GetSlotLocation() const { return GetComponentLocation(); }
    virtual FRotator GetSlotRotation() const { return GetComponentRotation(); }
    // The world location at the first call, kept after it.
    virtual FVector GetReservedLocation();
    // Whether an NPC can stand at the slot now (cached by the slot; true until something says otherwise).
    virtual bool IsUsable() const { return bUsable; }
    // The colour debug drawing shows the slot in.
    virtual FColor GetDebugColor() const = 0;

    bool bUsable = true;

private:
    std::optional<FVector> ReservedLocation;
};
