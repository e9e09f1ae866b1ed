/*
 * Lets tests watch and steer the character movement from outside: subclasses of the movement, the
 * traversal component and the character record or count calls, mostly before handing them to the
 * real code, and expose protected state for staging. The fixture ties them together. A test spawns
 * a character, optionally adds a traversal double, sets fields, calls Step() and then compares the
 * shared log or the resulting state.
 */
#pragma once
// A booted world with a box floor at Z 0 and a character whose movement records the steps of its tick; its
// traversal component is a double that records the hooks and supplies a ground probe when given one.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraTraversalComponent.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "OstraCharacterMovement.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

// The real movement with recording overrides: the work stays in the base class, so the tests
// exercise the production steps. A name goes into the log before the base call, which puts an
// outer step ahead of the steps it calls.
class ULocoTestMovement : public UOstraCharacterMovement
{
    QS_CLASS(ULocoTestMovement, UOstraCharacterMovement)
public:
    // The rotation blend a notify window starts, which the notify tests read.
    using UOstraCharacterMovement::RootMotionRotationBlend;
    // The state tests stage before a step.
    using UOstraCharacterMovement::BaseJumpZVelocity;
    using UOstraCharacterMovement::ExternalTarget;
    using UOstraCharacterMovement::GroundInfo;
    using UOstraCharacterMovement::RotationDuringRootMotionBlockers;
    using UOstraCharacterMovement::bResetStopDistance;
    using UOstraCharacterMovement::ProbeInput;
    using UOstraCharacterMovement::GroundState;
    using UOstraCharacterMovement::LookAt;
    using UOstraCharacterMovement::bIsMoving;
    using UOstraCharacterMovement::StopDistance;
    using UOstraCharacterMovement::bLockToNavMesh;
    using UOstraCharacterMovement::bLockedToNavMesh;
    using UOstraCharacterMovement::CombatSpeedScales;
    using UOstraCharacterMovement::bForceNextFloorCheck;
    // Not owned: it points at the fixture's log, and while it is null nothing is recorded.
    std::vector<std::string>* Log = nullptr;
    void Record(const char* Step) const
    {
        if (Log)
            Log->push_back(Step);
    }
    void WaitForAsyncMovement() override
    {
        Record("WaitForAsyncMovement");
        UOstraCharacterMovement::WaitForAsyncMovement();
    }
    void UpdateCurrentMovementProfile() override
    {
        Record("UpdateCurrentMovementProfile");
        UOstraCharacterMovement::UpdateCurrentMovementProfile();
    }
    void UpdateCurrentRotationMode() override
    {
        Record("UpdateCurrentRotationMode");
        UOstraCharacterMovement::UpdateCurrentRotationMode();
    }
    void UpdateCurrentLookAtMode() override
    {
        Record("UpdateCurrentLookAtMode");
        UOstraCharacterMovement::UpdateCurrentLookAtMode();
    }
    void UpdateRootMotionCurves(float DeltaTime) override
    {
        Record("UpdateRootMotionCurves");
        UOstraCharacterMovement::UpdateRootMotionCurves(DeltaTime);
    }
    void UpdateLookAt(float DeltaTime) override
    {
        Record("UpdateLookAt");
        UOstraCharacterMovement::UpdateLookAt(DeltaTime);
    }
    void UpdateNavMeshLock() override
    {
        Record("UpdateNavMeshLock");
        UOstraCharacterMovement::UpdateNavMeshLock();
    }
    void PerformMovement(float DeltaTime) override
    {
        Record("PerformMovement");
        UOstraCharacterMovement::PerformMovement(DeltaTime);
    }
    void FillAnimData() override
    {
        Record("FillAnimData");
        UOstraCharacterMovement::FillAnimData();
    }
    void RefreshMovementInput(float DeltaTime) override
    {
        Record("RefreshMovementInput");
        UOstraCharacterMovement::RefreshMovementInput(DeltaTime);
    }
    using UOstraCharacterMovement::HandleWallHit;
    // The game thread's floor searches.
    int32 FloorSearches = 0;
    // Counted on entry, so a search that the base class answers from its cached location counts as
    // well.
    void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult, bool bCanUseCachedLocation,
                   const FHitResult* DownwardSweepResult = nullptr) override
    {
        ++FloorSearches;
        UOstraCharacterMovement::FindFloor(CapsuleLocation, OutFloorResult, bCanUseCachedLocation, DownwardSweepResult);
    }
    void CacheFrameMovementState() override
    {
        Record("CacheFrameMovementState");
        UOstraCharacterMovement::CacheFrameMovementState();
    }
    // The asynchronous schedule's steps, as "Capture", "Prepare", "Launch", "Wait", "Apply" or "Refuse".
    std::vector<std::string>* AsyncLog = nullptr;
    void AsyncRecord(const char* Step) const
    {
        if (AsyncLog)
            AsyncLog->push_back(Step);
    }
    void CaptureAsyncInput() override
    {
        AsyncRecord("Capture");
        UOstraCharacterMovement::CaptureAsyncInput();
    }
    void PrepareAsyncInput() override
    {
        AsyncRecord("Prepare");
        UOstraCharacterMovement::PrepareAsyncInput();
    }
    void LaunchAsyncStep() override
    {
        AsyncRecord("Launch");
        UOstraCharacterMovement::LaunchAsyncStep();
    }
    // The base call comes first here, unlike in the other overrides, because the word to log
    // depends on whether the result was applied.
    bool ApplyAsyncResult() override
    {
        const bool bApplied = UOstraCharacterMovement::ApplyAsyncResult();
        AsyncRecord(bApplied ? "Apply" : "Refuse");
        return bApplied;
    }
    void FinishAsyncMovement(bool bApply) override
    {
        // Asked before the base call, which finishes the task. With no task there is nothing to
        // wait for, and nothing is logged.
        if (HasAsyncTask())
            AsyncRecord("Wait");
        UOstraCharacterMovement::FinishAsyncMovement(bApply);
    }
    // Refuses the record step on every LiveEvery-th frame (0: never), logging "Live".
    int32 LiveEvery = 0;
    // Mutable because the permission is asked through a const method that has to count.
    mutable int32 PermissionAsks = 0;
    bool IsAsyncStepAllowedThisFrame() const override
    {
        // With LiveEvery at 3 the asks 1 and 2 are allowed and the 3rd is refused, then the 6th,
        // and so on. At 0 or below the first test short-circuits and the counter stands still. It
        // counts asks, so it matches frames as long as the movement asks once a frame.
        const bool bAllowed = LiveEvery <= 0 || ++PermissionAsks % LiveEvery != 0;
        if (!bAllowed)
            AsyncRecord("Live");
        return bAllowed;
    }
    // As the player's movement: the record with "ov.movement.async" 1 or 2, and the fixed time step below mode 3.
    bool bPlayerDouble = false;
    bool IsAsyncMovementEnabled() const override;
    bool UsesFixedAsyncTimeStep() const override;
    // The flag can force the worker refresh on but not off: when it is false the base class
    // decides.
    bool IsAsyncMovementRefreshedOnWorker() const override { return bRefreshOnWorker || UOstraCharacterMovement::IsAsyncMovementRefreshedOnWorker(); }
    bool bRefreshOnWorker = false;
    // As the player's movement while it walks or falls.
    bool bCanLockToNavMesh = false;
    bool CanLockToNavMesh() const override { return bCanLockToNavMesh; }
};

// The game's traversal component as the movement sees it.
class UTraversalDouble : public UOstraTraversalComponent
{
    QS_CLASS(UTraversalDouble, UOstraTraversalComponent)
public:
    std::vector<std::string>* Log = nullptr;
    // Must be set before the first PreMovementUpdate, which uses it unchecked; AddTraversal does
    // so.
    UOstraCharacterMovement* Movement = nullptr;
    // Handed to the movement in every pre-movement update.
    std::optional<FOstraGroundProbe> Probe;
    // Sticky: once a hook has seen the flag up it stays true for the rest of the test.
    bool bSawProbeFlagSet = false;
    bool bAllowsLedgeLanding = false, bBlocksJump = false, bFallsWhenNotWalkable = false;
    // Three edge-slide values followed by three slope-slide values, each as acceleration,
    // deceleration and viscous drag. They differ so that a mix-up is visible.
    float Values[6] = {1, 2, 3, 4, 5, 6};

    void Record(const char* Step) const
    {
        if (Log)
            Log->push_back(Step);
    }
    void PreMovementUpdate(float) override
    {
        Record("PreMovementUpdate");
        // Read before the double sets its own probe; the other way round it would see its own flag
        // and not a leftover one.
        bSawProbeFlagSet |= Movement->GetProbeInput().bHasGroundProbe;
        if (Probe)
        {
            Movement->SetGroundProbe(*Probe);
        }
    }
    void PostMovementUpdate(float) override { Record("PostMovementUpdate"); }
    void PhysicsStepUpdate(float) override { Record("PhysicsStepUpdate"); }
    void EvaluateGroundProbe(const FOstraGroundProbe&) override { Record("EvaluateGroundProbe"); }
    bool GetProbeAllowsLedgeLanding() const override { return bAllowsLedgeLanding; }
    bool GetProbeBlocksJump() const override { return bBlocksJump; }
    bool GetProbeFallsWhenNotWalkable() const override { return bFallsWhenNotWalkable; }
    float GetEdgeSlideAcceleration() const override { return Values[0]; }
    float GetEdgeSlideDeceleration() const override { return Values[1]; }
    float GetEdgeSlideViscousDrag() const override { return Values[2]; }
    float GetSlopeSlideAcceleration() const override { return Values[3]; }
    float GetSlopeSlideDeceleration() const override { return Values[4]; }
    float GetSlopeSlideViscousDrag() const override { return Values[5]; }
};

// The character as the look-at sees it: it may ask to clamp to the field of view, and turns the look.
class ALocoTestCharacter : public ACharacter, public IOstraCharacterInterface
{
    QS_CLASS(ALocoTestCharacter, ACharacter)
public:
    // Keeps the rotations it was given for the tests to compare, then passes the desired one
    // through unchanged unless a test stages an override.
    void ModifyDesiredRotation(float DeltaSeconds, const FRotator& TargetDirection, const FRotator& DesiredRotation, FRotator& OutRotation) override
    {
        LastTarget = TargetDirection;
        LastDesired = DesiredRotation;
        OutRotation = bOverrideLook ? OverrideLook : DesiredRotation;
    }
    bool HasLookAtTargets() const override { return bHasTargets; }
    void Landed(const FHitResult& Hit) override
    {
        // Counted first and then passed on, so the engine's own landing work still runs.
        ++LandedCount;
        ACharacter::Landed(Hit);
    }
    void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override
    {
        // The component already holds the new mode when this is called, so the list shows the
        // modes entered, not the ones left.
        ModeChanges.push_back(GetCharacterMovement()->MovementMode);
        ACharacter::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
    }
    int32 LandedCount = 0;
    std::vector<EMovementMode> ModeChanges;
    // The interface demands it; the tests steer the look through the flags below instead.
    void SetLookAtActor(AActor*) override {}
    bool bHasTargets = false;
    bool bOverrideLook = false;
    FRotator OverrideLook, LastTarget, LastDesired;
};

// Base of the locomotion tests. Character, Movement and Anim are null until SpawnCharacter has
// run, so Step() and AddTraversal() must come after it. A second spawn points them at the new
// character, while the old one stays in the world.
class FLocomotionTest : public FEngineTest
{
protected:
    static constexpr float Tick = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;
    // "ov.movement.async" for the characters spawned after it.
    static void SetAsyncSelection(const char* Value);
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent);
    // The character gets no controller, and its movement is allowed to simulate without one.
    ALocoTestCharacter* SpawnCharacter(const FVector& At);
    UOstraCharacterMovementProfile* MakeProfile(uint8 Priority = 0) const;
    // A controller that the character takes its control rotation from.
    AController* GiveController(const FRotator& ControlRotation);
    UTraversalDouble* AddTraversal();
    // Ticks the movement component directly instead of the whole world, so a test controls the
    // exact time step and nothing else in the scene advances with it.
    void Step(float DeltaTime = Tick) { Movement->TickComponent(DeltaTime, ELevelTick::LEVELTICK_All); }

    // The box floor of the scene (its top at Z 0).
    UBoxComponent* Floor = nullptr;
    ALocoTestCharacter* Character = nullptr;
    ULocoTestMovement* Movement = nullptr;
    UAnimInstance* Anim = nullptr;
    // Shared by the movement and the traversal double, which makes their relative order visible.
    // It grows over all steps until a test clears it.
    std::vector<std::string> Log;
};

// The tolerance is absolute, in the units of the compared vector.
MATCHER_P2(IsNearVector, Expected, Tolerance, "") { return arg.Equals(Expected, Tolerance); }
