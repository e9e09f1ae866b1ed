#pragma once
// The player's character movement: the game's movement with what the player's powers and traversal add. The player
// character creates it in place of the game's movement. Each tick runs the claw ride's per-frame update before the
// movement; a jump waits while anti-gravity walking is on; "Traversal.InAir" is on the player whenever it is neither
// walking nor nav-walking.
#include "Characters/QuillstoneCharacterMovement.h"
#include "Object/WeakObjectPtr.h"

class AQuillstonePlayerCharacter;

class UQSPlayerMovementComponent : public UQuillstoneCharacterMovement
{
    QS_CLASS(UQSPlayerMovementComponent, UQuillstoneCharacterMovement)
public:
    // A crouch asked for while it could not happen yet; the player's own crouch toggle clears it before crouching.
    bool bCrouchRequested = false;

    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    bool CanAttemptJump() const override;
    void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode) override;
    bool IsWalkingOrFalling() const { return MovementMode == EMovementMode::MOVE_Walking || MovementMode == EMovementMode::MOVE_Falling; }
    // The player steps on the record with "ov.movement.async" 1 or 2, and takes the fixed time step below mode 3.
    bool IsAsyncMovementEnabled() const override;
    bool UsesFixedAsyncTimeStep() const override;

protected:
    void BeginPlay() override;

private:
    void UpdateInAirTag();
    TWeakObjectPtr<AQuillstonePlayerCharacter> PlayerCharacter;
};
