#pragma once
// The movement of a horse: it never strafes. The input direction becomes a requested turn angle and a forward
// throttle; the horse accelerates along its own forward axis and turns on a circle whose radius and turning
// speed follow its speed (UOstraHorseMovementConfig). Without a config it is the platform's character movement.
// A snapshot of its transform, speed and turn is kept under a lock for the anim instance's worker update.
#include "Framework/CharacterMovementComponent.h"

#include <mutex>

class UOstraHorseMovementConfig;

struct FOstraHorseMovementSnapshot
{
    FTransform Transform;
    // Planar speed (cm/s), angular speed (rad/s, signed) and turn radius (cm, signed; 0 when not turning).
    float Speed = 0.0f;
    float AngularSpeed = 0.0f;
    float TurnRadius = 0.0f;
};

class UOstraHorseMovement : public UCharacterMovementComponent
{
    QS_CLASS(UOstraHorseMovement, UCharacterMovementComponent)
public:
    UOstraHorseMovement();

    UOstraHorseMovementConfig* HorseMovementConfig = nullptr;
    // Throttle 0..input size; 0 while the requested turn is too sharp.
    float ForwardInput = 0.0f;
    // Signed degrees from the horse's yaw to the input direction, -180..180.
    float RequestedTurnAngle = 0.0f;
    float CurrentTurnRadius = 0.0f;
    // rad/s.
    float CurrentAngularSpeed = 0.0f;
    float Mass = 400.0f;

    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // Any thread.
    FOstraHorseMovementSnapshot GetAnimationSnapshot() const;
    // The turn for this input (world space); rotates the horse and answers the forward push (its forward axis x
    // ForwardInput). Game thread.
    FVector UpdateTurn(const FVector& Input, float DeltaSeconds);

private:
    mutable std::mutex SnapshotLock;
    FOstraHorseMovementSnapshot Snapshot;
};
