#pragma once
// The player's character movement: the game's movement with what the player's powers and traversal add. The player
// character creates it in place of the game's movement. Each tick runs the claw ride's per-frame update before the
// movement; a jump waits while anti-gravity walking is on or a shadowstep runs; "Traversal.InAir" is on the player whenever it is neither
// walking nor nav-walking.
#include "Characters/QuillstoneCharacterMovement.h"
#include "Core/Delegate.h"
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
    float GetMaxSpeed() const override;
    // With bUseExtraFloorCheck a box of 0.707 x the radius, turned 22.5 degrees about up, is swept down first: its
    // hit answers (narrow floors under the capsule's rim, which the round bottom meets late); a miss falls back to
    // the capsule. Only reads state (the movement worker may call it).
    void ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance, FFindFloorResult& OutFloorResult, float SweepRadius,
                          const FHitResult* DownwardSweepResult = nullptr) const override;
    bool bUseExtraFloorCheck = false;
    void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode) override;
    // The traversal's ledge stop: whether to stop at a ledge, and the yaw (gravity space, degrees) of the ledge
    // direction to stop at.
    void SetLedgeStop(bool bStop, float Yaw)
    {
        bLedgeStop = bStop;
        LedgeStopYaw = bStop ? Yaw : 0.0f;
    }
    bool IsLedgeStopped() const { return bLedgeStop; }
    float GetLedgeStopYaw() const { return LedgeStopYaw; }
    bool IsWalkingOrFalling() const { return MovementMode == EMovementMode::MOVE_Walking || MovementMode == EMovementMode::MOVE_Falling; }
    // The player is held on the navigation mesh only on foot or in the air, never while climbing, swimming or riding.
    bool CanLockToNavMesh() const override { return IsWalkingOrFalling(); }
    // The player steps on the record with "ov.movement.async" 1 or 2, and takes the fixed time step below mode 3.
    bool IsAsyncMovementEnabled() const override;
    bool UsesFixedAsyncTimeStep() const override;
    // On the record two frames of three (the world's frame counter modulo 3 above 0), with bAsync set and the
    // owner not excluded; the third frame takes the live step.
    bool IsAsyncStepAllowedThisFrame() const override;
    // Keeps the owner on the live step every frame.
    bool bOwnerExcludedFromAsyncStep = false;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void UpdateInAirTag();
    // Crouched, and the standing capsule raised by the floor distance would meet something.
    bool IsStandUpBlocked() const;
    void UpdateCrouchBlockedTag();
    class UAbilitySystemComponent* GetPlayerAbilities() const;
    FDelegateHandle JumpVelocityHandle;
    bool bLedgeStop = false;
    float LedgeStopYaw = 0.0f;
    TWeakObjectPtr<AQuillstonePlayerCharacter> PlayerCharacter;
};
