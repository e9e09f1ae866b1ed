#pragma once
// The shadowstep power's aim: while the player holds the power, a background step turns the camera's aim into
// a classified target (where the capsule arrives, on which surface, with which transition) and, when that target
// is not usable, searches sixteen fallback points around the aim point, time-sliced by a sweep budget.
//
// Threads: CaptureAimInputs copies everything the step reads of the owner, its camera, controller, ability system
// and powers on the game thread when a step is started. RunAimTask and ResumeAimStep run on a worker and hold the
// aim lock for their whole run, reading only that copy, the settings and the world's queries; the published
// fields are read by the game thread under the same lock.
#include "Camera/OstraCameraTypes.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Framework/ActorComponent.h"
#include "Traversal/OstraGeomProcessor.h"

#include <array>
#include <mutex>

class UAnimMontage;
class UNiagaraComponent;

QS_ENUM(EQuillstoneShadowstepTargetState, uint8, Undefined, Normal, SnapBehind, AntiGrav, CannotSnapBehind, OutOfReach, InvalidTarget, ForbiddenSurface)
QS_ENUM(EShadowstepTargetDebugContext, uint8, NoContext, ForbiddenSurface, AntiGravTransition, SnapToGround, NonTraversalVolume, TraversalHelperVolume,
        SqueezableGap, AntiGravNormalNotFound, InvalidFloor, Vines, BadCameraStart)
QS_ENUM(EShadowstepTargetResultContext, uint8, Invalid, DifferentSurface, Valid)
QS_ENUM(EQuillstoneShadowstepAimingState, uint8, Invalid, Busy, Ready, BusyBreak)

// One evaluated aim candidate: where the player would arrive and whether that is allowed.
struct FShadowstepTargetCandidate
{
    EQuillstoneAntiGravTransitionType AntiGravTransition = EQuillstoneAntiGravTransitionType::NoTransition;
    // The kind of the target's surface.
    EQuillstoneAntiGravSurfaceType SurfaceType = EQuillstoneAntiGravSurfaceType::Ground;
    // Direction of the transition (used by the roof correction).
    FVector CornerDirection;
    // The targeting effect's offset from the landing point (roof correction only).
    FVector EffectOffset;
    // Ready once the evaluation recorded an outcome.
    EQuillstoneShadowstepAimingState AimingState = EQuillstoneShadowstepAimingState::Invalid;
    EQuillstoneShadowstepTargetState TargetState = EQuillstoneShadowstepTargetState::Undefined;
    EShadowstepTargetDebugContext DebugContext = EShadowstepTargetDebugContext::NoContext;
    // The player's up direction and capsule centre on arrival.
    FVector UpDirection;
    FVector CapsuleLocation;
    // An actor at whose location the capsule arrives (a combat target).
    TWeakObjectPtr<AActor> SnapBehindCharacter;
    // Arrival on walkable ground: the player stands upright.
    bool bHorizontalFacing = false;
    // The surface point and normal found for the candidate.
    FVector SurfaceLocation;
    FVector SurfaceNormal;
    // Where a wall or roof transition lands.
    FVector CornerPoint;
    FVector CornerNormal;
    // The final foot point and surface normal.
    FVector Location;
    FVector Normal;
};

// The working record of one aim step.
struct FShadowstepAimData
{
    static constexpr int32 NumFallbacks = 16;
    FShadowstepTargetCandidate Main;
    EShadowstepTargetResultContext BestFallbackContext = EShadowstepTargetResultContext::Invalid;
    float BestFallbackDistanceSq = 3.4028235e38f;
    int32 SliceStartSweepCount = 0;
    int32 LastFallbackIndex = -1;
    int32 FirstFallbackEntry = -1;
    std::array<EShadowstepTargetResultContext, NumFallbacks> FallbackStates{};
    std::array<FVector, NumFallbacks> FallbackPoints{};
    FShadowstepTargetCandidate BestFallback;
    int32 BestFallbackIndex = -1;
};

// What the aim step reads of the game, copied on the game thread when the step is started.
struct FShadowstepAimCapture
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    float WalkableFloorZ = 0.71f;
    // The owner's root location (zero without one), the camera, and the control rotation.
    FVector OwnerLocation;
    FVector CameraLocation;
    FRotator ControlRotation;
    bool bExtendedAiming = false;
    double RootYaw = 0.0;
    double FollowCameraYaw = 0.0;
    bool bClawRideActive = false;
    // The capsule: unscaled size, world location, rotation, up and scale.
    float CapsuleRadius = 0.0f;
    float CapsuleHalfHeight = 0.0f;
    FVector CapsuleLocation;
    FQuat CapsuleRotation;
    FVector CapsuleUp = FVector::UpVector();
    FVector CapsuleScale = FVector(1.0);
    // Shadowstep ranges of the player's attributes: horizontal, up and down from the feet.
    float HorizontalRange = 0.0f;
    float RangeUp = 0.0f;
    float RangeDown = 0.0f;
    double WorldTime = 0.0;
    bool bAimingCameraModeKnown = false;
    float AimingCameraModeWeight = 0.0f;
    bool bInCombat = false;
    bool bCanActivateAntiGrav = false;
    const UQSCharacterAntiGravComponent* AntiGrav = nullptr;

    float ScaledRadius() const { return CapsuleRadius * float(std::min(CapsuleScale.X, CapsuleScale.Y)); }
    float ScaledHalfHeight() const { return CapsuleHalfHeight * float(CapsuleScale.Z); }
};

class UQSCharacterShadowstepComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterShadowstepComponent, UActorComponent)
public:
    // --- game thread ---
    // Copies what the next step reads; call before starting RunAimTask or ResumeAimStep.
    void CaptureAimInputs();
    // Publishes the best fallback when the current target is unusable and the fallback is valid.
    void ConditionalUpdateWithPossibleTarget();
    bool CanUsePossibleTarget() const;

    // --- the step (worker) ---
    void RunAimTask();
    void ResumeAimStep();
    void UpdateAimInput();
    void RunAimStep();

    // --- the evaluation of one candidate (inside the step, under the aim lock) ---
    void EvaluateTargetCandidate(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent* AntiGrav, int32 Index);
    float GetGroundSnappingDistance() const;
    float GetRoofSnappingDistance() const;
    void ApplyRoofSnappingCorrection(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const FVector& Point, const FVector& Normal,
                                     const FVector& Direction) const;
    bool IsTargetInRange(const FVector& Location) const;
    FVector ClampToShadowstepRange(const FVector& Location) const;
    FVector GetShadowstepFeetLocation() const;
    bool ValidateAimStart();
    bool ShouldSearchFallbacks(EQuillstoneShadowstepTargetState State) const;
    bool IsTargetingEffectShown() const;
    void PrepareFallbackSweeps();
    bool EvaluateFallbacks(int32 FirstIndex);
    void EvaluateFallback(int32 Index);
    void PublishAimResults();
    void PublishTarget(const FShadowstepTargetCandidate& Result);
    void PublishFixedTarget(bool bSnapBehind, const FVector& Location, AActor* Actor);
    static bool IsValidTarget(const FShadowstepTargetCandidate& Result);
    // A fallback's outcome against the main target: valid on the same surface (kind and, off the ground, a normal
    // within about 5 degrees), valid on another surface, or invalid.
    static EShadowstepTargetResultContext ClassifyFallback(const FShadowstepTargetCandidate& Main, const FShadowstepTargetCandidate& Fallback);
    // Whether a fallback replaces the best so far: the same surface beats another, then the nearer wins; on
    // equal distances the earlier stays.
    static bool IsBetterFallback(EShadowstepTargetResultContext Context, float DistanceSq, EShadowstepTargetResultContext BestContext, float BestDistanceSq);

    // --- settings ---
    // How far below a missed aim the ground may be to snap to (cm); the console override counts above 0.
    float GroundSnappingDistance = 150.0f;
    // How far a roof may lie behind a wall's top (cm); the console override counts above 0.
    float RoofCornerDistance = 100.0f;
    FOstraGeomFloorTestFlags RoofCornerTestFlags{true, true};
    FOstraGeomFloorTestFlags AimTestFlags{true, true};
    ECollisionChannel AimSearchChannel = ECollisionChannel::ECC_GameTraceChannel14;
    ECollisionChannel AimCollisionChannel = ECollisionChannel::ECC_Visibility;
    // How much of the camera's yaw offset the extended aim turns away.
    float ShadowstepAimOffsetMultiplier = 1.0f;
    // The follow camera's aiming mode.
    FOstraCameraModeHandle AimingCameraModeHandle;
    // Pops the aiming mode this component pushed, then, when enabling, pushes the selector's mode for the owner's
    // gameplay tags; so enabling twice leaves one aiming mode.
    void UpdateAimingCameraMode(bool bEnable, const FOstraCameraModeSelector& AimingCameraModes);

    // --- aim state ---
    FVector AimStart;
    FVector AimEnd;
    // World time at which the current aiming began.
    double AimStartTime = 0.0;
    FOstraGeomProcessor AimTraceSet;
    FCollisionShape CapsuleShape;
    FCollisionShape AimProbeShape;
    FQuat AimProbeRotation;
    FShadowstepAimData AimData;
    FShadowstepAimCapture AimCapture;

    // --- published (read by the game thread under the lock) ---
    FShadowstepTargetCandidate CurrentTarget;
    EQuillstoneShadowstepAimingState AimState = EQuillstoneShadowstepAimingState::Invalid;
    std::array<EShadowstepTargetResultContext, FShadowstepAimData::NumFallbacks> PublishedFallbackStates{};
    std::array<FVector, FShadowstepAimData::NumFallbacks> PublishedFallbackPoints{};
    FShadowstepTargetCandidate PossibleTarget;
    int32 PossibleTargetIndex = -1;

    mutable std::mutex AimLock;

protected:
    // The three shadowstep ranges of the owner's attributes (0 when it holds none). Game thread.
    virtual void ReadShadowstepRanges(float& OutHorizontal, float& OutUp, float& OutDown) const;
    // The follow camera's weight of the aiming mode; false when it does not know the mode. Game thread.
    virtual bool GetAimingCameraModeWeight(float& OutWeight) const;

private:
    // The capsule's centre above the landing point along the normal, in the owner's scale.
    float CapsuleLift() const { return AimCapture.ScaledHalfHeight() - AimCapture.ScaledRadius(); }
    void FinalizeArrival(FShadowstepTargetCandidate& Result) const;
    void SetTargetFailure(FShadowstepTargetCandidate& Result, EQuillstoneShadowstepTargetState State, EShadowstepTargetDebugContext Context,
                          const FVector& Location, const FVector& Normal) const;
    bool EvaluateTraversalHelperVolumeTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, int32 Index);
    bool EvaluateGroundTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav, int32 Index,
                              const FVector& RawNormal);
    void EvaluateSurfaceTransitionTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav,
                                         int32 Index);
    bool SnapTargetToGround(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const UQSCharacterAntiGravComponent& AntiGrav, int32 Index);
    void ValidateArrivalSpace(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom);
    void PublishFixedTargetLocked(bool bSnapBehind, const FVector& Location, AActor* Actor);
    void ResetAimTraceSet();
    bool EvaluateFallbacksAndPublish(int32 FirstIndex);

public:
    // --- climbing and squeezing seam ---
    // Raised when a shadowstep starts, with where it goes (location, rotation). The execution raises it.
    TMulticastDelegate<void(const FVector&, const FRotator&)> OnShadowstepStarted;

    // --- used by antigrav ---
    // The transition service of the other powers: cancel a running shadowstep first, an effect component, the
    // montage, the destination and facing, the surface hit and up normal there, the play rate, whether this step
    // stops anti-gravity at its start (handing the surface back when it lands) and a loose step tag.
    virtual void StartPowerTransition(bool bCancelRunningShadowstep, UNiagaraComponent* Effect, UAnimMontage* Montage, const FVector& Location,
                                      const FRotator& Rotation, const FOstraGeomRecordView& SurfaceHit, const FVector& UpNormal, float PlayRate,
                                      bool bStopAntiGrav, FGameplayTag StepTag)
    {
    }
    // A step of the transition service runs.
    virtual bool IsInPowerTransition() const { return false; }
    // Raised when a step ends (bWasInterrupted).
    TMulticastDelegate<void(bool)> OnShadowstepEnded;
    UAnimMontage* DefaultShadowstepMontage = nullptr;
};

// Whether the normal is walkable ground by the floor cosine of the processor (the owner's movement).
bool IsWalkableNormal(const FOstraGeomProcessor& Geom, const FVector& Normal);
// The ground below the point within the distance, found with the shape; the location and normal on success.
bool FindGroundBelow(FOstraGeomProcessor& Geom, const FCollisionShape& Shape, const FQuat& Rotation, const FVector& Point, float Distance,
                     FVector& OutLocation, FVector& OutNormal);
