#pragma once
// The walking movement of a character: each tick it takes the pawn's movement input and moves the pawn at
// its walking speed in that direction. Collision and falling come with the physics scene.
#include "Framework/ActorComponent.h"

class APawn;

class UCharacterMovementComponent : public UActorComponent
{
    QS_CLASS(UCharacterMovementComponent, UActorComponent)
public:
    UCharacterMovementComponent();
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    APawn* GetPawnOwner() const;

    // Centimetres per second at full input.
    float MaxWalkSpeed = 600.0f;
    // Lets physics turn the character while root motion of an animation moves it.
    bool bAllowPhysicsRotationDuringAnimRootMotion = false;
    // The velocity of the last tick.
    FVector Velocity;

    // Gravity pulls along the world's -Z unless another direction is set (walls and ceilings).
    bool HasCustomGravity() const { return bHasCustomGravity; }
    FVector GetGravityDirection() const { return GravityDirection; }
    void SetGravityDirection(const FVector& Direction);
    // The rotation that takes world space to the space whose -Z is the gravity direction.
    FQuat GetWorldToGravityTransform() const;

private:
    FVector GravityDirection = FVector(0, 0, -1);
    bool bHasCustomGravity = false;
};
