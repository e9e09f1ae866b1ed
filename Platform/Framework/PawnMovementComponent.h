#pragma once
// A mover of a pawn: it consumes the pawn's movement input and may be asked to move at a velocity (path
// following).
#include "Framework/MovementComponent.h"

class APawn;

// What the navigation may ask of the pawn's mover.
struct FNavAgentProperties
{
    bool bCanCrouch = false;
};

class UPawnMovementComponent : public UMovementComponent
{
    QS_CLASS(UPawnMovementComponent, UMovementComponent)
public:
    APawn* GetPawnOwner() const;
    // The pawn's input (world space, not yet consumed).
    void AddInputVector(const FVector& WorldVector, bool bForce = false);
    FVector GetPendingInputVector() const;
    // Takes the pawn's pending input and clears it.
    virtual FVector ConsumeInputVector();
    // Path following asks to move at the velocity this step (full speed when bForceMaxSpeed); the base ignores it.
    virtual void RequestDirectMove(const FVector& MoveVelocity, bool bForceMaxSpeed) {}
    // Stops the requested move (and, in subclasses, any path velocity).
    virtual void StopActiveMovement() {}
    // Avoidance is stored for the crowd code that reads it; nothing here steers by it.
    bool bUseRVOAvoidance = false;
    float AvoidanceWeight = 0.5f;
    // Stored for the path searches that read it.
    FNavAgentProperties NavAgentProps;
};
