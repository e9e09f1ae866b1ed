#pragma once
// A mover of a pawn: it consumes the pawn's movement input and may be asked to move at a velocity (path
// following).
#include "Framework/MovementComponent.h"

class APawn;

// What the navigation may ask of the pawn's mover.
struct FNavAgentProperties
{
    bool bCanCrouch = false;
    // The agent's cylinder, cm (a character's capsule radius and full height); below 0 when the mover has no shape.
    float AgentRadius = -1.0f;
    float AgentHeight = -1.0f;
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
    // Path following steers by input instead (UseAccelerationForPathFollowing): the input (0..1 per axis) is added
    // as the pawn's movement input for this step, whatever the controller's input blocks.
    virtual void RequestPathMove(const FVector& MoveInput);
    // Stops the requested move (and, in subclasses, any path velocity).
    virtual void StopActiveMovement() {}

    // --- what path following reads ---
    const FNavAgentProperties& GetNavAgentPropertiesRef() const { return NavAgentProps; }
    // The point the pawn stands on: the updated component's location here, a character's capsule bottom.
    virtual FVector GetActorFeetLocation() const;
    virtual FVector GetVelocityForNavMovement() const { return Velocity; }
    // Whether path following steers by input (RequestPathMove) rather than by velocity (RequestDirectMove).
    bool UseAccelerationForPathFollowing() const { return bUseAccelerationForPaths; }
    // How far before a path's end a follower steering by input starts to slow down, cm: FixedPathBrakingDistance when
    // bUseFixedBrakingDistanceForPaths, else one second at the speed here (a character brakes by its deceleration).
    virtual float GetPathFollowingBrakingDistance(float MaxSpeed) const;
    bool bUseAccelerationForPaths = false;
    bool bUseFixedBrakingDistanceForPaths = false;
    float FixedPathBrakingDistance = 0.0f;
    // Avoidance is stored for the crowd code that reads it; nothing here steers by it.
    bool bUseRVOAvoidance = false;
    float AvoidanceWeight = 0.5f;
    // Stored for the path searches that read it.
    FNavAgentProperties NavAgentProps;
};
