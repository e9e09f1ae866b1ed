#pragma once
// Turning parts of look-at targets: they move the character's current look rotation towards the tracked one.
// Kept inside a target's Turning (an instanced structure). The angular speed is per axis, in degrees per second.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

class UQuillstoneLookAtTurnConfig;

// Snaps: the current rotation becomes the target rotation and no speed is left over.
struct FQuillstoneLookAtTurning
{
    QS_STRUCT(FQuillstoneLookAtTurning)
    virtual ~FQuillstoneLookAtTurning() = default;
    virtual void UpdateTurning(float DeltaSeconds, const FRotator& TargetRotation, FRotator& CurrentRotation, FRotator& AngularSpeed);
};

struct FQuillstoneLookAtInstantTurning : FQuillstoneLookAtTurning
{
    QS_DERIVED_STRUCT(FQuillstoneLookAtInstantTurning, FQuillstoneLookAtTurning)
};

// Turns yaw, then pitch, at a limited speed that blends in and out, the short way round; roll is left alone.
struct FQuillstoneLookAtRegularTurning : FQuillstoneLookAtTurning
{
    QS_DERIVED_STRUCT(FQuillstoneLookAtRegularTurning, FQuillstoneLookAtTurning)
    void UpdateTurning(float DeltaSeconds, const FRotator& TargetRotation, FRotator& CurrentRotation, FRotator& AngularSpeed) override;

    // Null: the class default object of the config class.
    UQuillstoneLookAtTurnConfig* TurnConfig = nullptr;
};
