#pragma once
// The movement that runs a character's walking, falling and flying steps on its asynchronous record. It is the
// locomotion movement itself, so the steps are the very routines the game thread runs; only what touches the world
// differs: its location and rotation are the record's, its moves sweep the record (MoveOnRecord), and impacts, ledge
// walk-offs, base changes, the jump apex and landings are queued in the record for the hand-back. Mode changes change
// only its own state: the character hears of them when the hand-back sets the live component's mode.
#include "OstraAsyncMovementRecord.h"
#include "OstraCharacterMovement.h"

class UOstraAsyncSimulationMovement : public UOstraCharacterMovement
{
    QS_CLASS(UOstraAsyncSimulationMovement, UOstraCharacterMovement)
public:
    FOstraAsyncMovementRecord* Record = nullptr;

    // Runs the step of the record's mode for Time (the record's StartNewPhysicsOnRecord).
    void StartNewPhysicsOnRecord(float Time, int32 Iterations);

    bool IsAsyncMovementEnabled() const override { return false; }
    FVector GetUpdatedLocation() const override { return Record->Location; }
    FQuat GetUpdatedQuat() const override { return Record->Rotation; }
    void StartNewPhysics(float DeltaTime, int32 Iterations) override;
    void SetBase(UPrimitiveComponent* NewBase) override;
    void HandleImpact(const FHitResult& Hit, float TimeSlice = 0.0f, const FVector& MoveDelta = FVector()) override;
    void HandleWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal, const FVector& PreviousLocation,
                               float TimeDelta) override;
    void ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations) override;
    bool StepUp(const FVector& GravDir, const FVector& Delta, const FHitResult& Hit, FStepDownResult* OutStepDownResult = nullptr) override;

protected:
    // Taken at preparation: the game thread may start destroying the character while the step runs.
    bool HasValidUpdatedComponent() const override { return Record->bHasValidData; }
    void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode) override;
    void NotifyJumpApex() override { Record->bApexPending = true; }
    float ConsumeJumpForceTime(float TimeTick) override;
    void PutUpdatedComponentBack(const FVector& Location, const FQuat* Rotation) override;
    bool MoveUpdatedComponentUnmodified(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport) override;
    void ReturnToMoveStart(const FVector& Location, const FFindFloorResult& Floor) override;
    bool GetRootSpeedMeshTransform(FQuat& OutRotation, FVector& OutScale) const override;

    friend class UOstraCharacterMovement;
};
