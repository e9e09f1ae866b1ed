#pragma once
// The private copy of a character's moving state on which its walking, falling and flying steps can run off the game
// thread: captured from the component, moved by the simulation, and handed back on the game thread. It holds its
// own copies of everything the step writes, so the worker never writes the live component or character. It lives as
// long as its component and keeps its arrays' allocations from step to step.
//
// Threads: the game thread writes the record at preparation and reads it at the hand-back, each time with no step of
// it running (it first waits for the step's task, or claims and runs a step that waits in the batch itself). Between
// the two only the one runner that claimed the step (bAsyncStepClaimed: a worker, or the waiting game thread) reads
// and writes it, with its Simulation and SimulationCapsule; the game thread touches none of them meanwhile. Of the
// live objects the runner reads the updated component's transform, so the game thread defers its turn to the
// hand-back while a worker steps (mode 3). The step's rules (input shaping, facing, the ground probe's decisions)
// are pure functions over the private movement's copies.
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/WeakObjectPtr.h"
#include "OstraCharacterMovement.h"

#include <memory>
#include <vector>

class AActor;
class UCapsuleComponent;

// An impact the simulation found, for the component's impact handling at the hand-back.
struct FOstraAsyncImpact
{
    FHitResult Hit;
    float TimeSlice = 0.0f;
    FVector MoveDelta;
};

// A revertible move (a step-up): where the record was and how long its output lists were.
struct FOstraAsyncSavedMove
{
    FVector Location;
    FQuat Rotation;
    size_t NumImpacts = 0;
    size_t NumBlockingHits = 0;
    size_t NumPendingOverlaps = 0;
    bool bJustTeleported = false;
    bool bOverlapsIncluded = false;
    bool bMoved = false;
};

struct FOstraAsyncMovementRecord
{
    FOstraAsyncMovementRecord();

    // --- capture ---
    UCapsuleComponent* UpdatedCapsule = nullptr;
    FVector Location;
    FQuat Rotation;
    // --- start: the updated component's transform at preparation, which the hand-back compares against ---
    FVector StartLocation;
    FQuat StartRotation;
    // --- time (s); RemainingTime is also the fixed step's accumulator ---
    float DeltaTime = 0.0f;
    float RemainingTime = 0.0f;
    int32 Iterations = 0;
    // --- profile (the current profile's values, else the component's) ---
    float GroundFriction = 0.0f;
    float BrakingFrictionFactor = 0.0f;
    float BrakingFriction = 0.0f;
    bool bUseSeparateBrakingFriction = false;
    float MaxStepHeight = 0.0f;
    // --- path-following request ---
    bool bHasRequestedVelocity = false;
    bool bRequestedMoveWithMaxSpeed = false;
    bool bRequestedMoveUseAcceleration = false;
    FVector RequestedVelocity;
    // --- state ---
    FVector Velocity;
    // The last velocity change from impulses and forces, added to Velocity at preparation.
    FVector PendingVelocityDelta;
    FVector Acceleration;
    bool bJustTeleported = false;
    bool bGenerateOverlapEvents = false;
    FFindFloorResult CurrentFloor;
    // --- output ---
    bool bWalkOffLedgePending = false;
    FVector PrevFloorImpactNormal;
    FVector PrevFloorNormal;
    FVector PrevLocation;
    bool bModeChangePending = false;
    // The mode the simulation runs in (the dispatch key); a pending change's mode.
    int32 NewMovementMode = 0;
    // --- input: the component's mode when the record was prepared ---
    int32 InputMovementMode = 0;
    // --- output: a new movement base ---
    bool bBaseChangePending = false;
    TWeakObjectPtr<UPrimitiveComponent> NewBase;
    FName NewBaseBoneName;
    bool bNotifyBaseActor = false;
    // --- base snapshot ---
    bool bHasBase = false;
    bool bBaseIsMovable = false;
    bool bBaseHasQueryCollision = false;
    FVector BaseLocation;
    uint8 BaseMobility = 0;
    int32 BaseUniqueId = 0;
    int32 BaseSerialNumber = 0;
    // --- output: apex and landing ---
    bool bApexPending = false;
    bool bLandedPending = false;
    FHitResult LandedHit;
    FVector LandedAcceleration;
    FVector LandedVelocity;
    // --- queries ---
    std::vector<FOstraMovementModifier> MovementModifiers;
    std::vector<UPrimitiveComponent*> MoveIgnoreComponents;
    std::vector<AActor*> MoveIgnoreActors;
    // --- output: what the game thread reports at the hand-back ---
    std::vector<FOstraAsyncImpact> Impacts;
    std::vector<FHitResult> BlockingHits;
    std::vector<FOverlapInfo> PendingOverlaps;
    bool bOverlapsIncluded = false;
    bool bMoved = false;
    // --- root motion: deep copies of the component's sources ---
    std::vector<std::shared_ptr<FRootMotionSource>> RootMotionSources;
    std::vector<std::shared_ptr<FRootMotionSource>> PendingRootMotionSources;
    // Bit 0 additive velocity, 1 override velocity, 2 override ignores vertical accumulation, 3 additive applied.
    uint8 RootMotionFlags = 0;
    // Bit 0: the sensitive lift-off check.
    uint8 RootMotionSettingsFlags = 0;
    FVector LastPreAdditiveVelocity;
    bool bHasAnimRootMotion = false;
    FVector AnimRootMotionVelocity;
    // --- revert ---
    std::vector<FOstraAsyncSavedMove> SavedMoves;

    // --- what else the step reads and writes, so that the worker touches nothing live ---
    // The private movement that runs the step: settings and locomotion state copied in at preparation, read back at
    // the hand-back. Owned by the character (outer), never registered or ticked.
    UOstraCharacterMovement* Simulation = nullptr;
    // The simulation's updated component: a private capsule in no world, given the live capsule's size, transform,
    // collision settings and move-ignore lists at preparation, so that game code moving or changing the live one
    // while the step runs races with nothing. Owned by the character.
    UCapsuleComponent* SimulationCapsule = nullptr;
    // The mesh's world rotation and scale for velocity sync, taken at preparation.
    bool bHasMeshTransform = false;
    FQuat MeshRotation;
    FVector MeshScale{1.0, 1.0, 1.0};
    // The character's held-jump force time at preparation, what the step used of it, and whether it ran out.
    float JumpForceTimeRemaining = 0.0f;
    float JumpForceTimeUsed = 0.0f;
    bool bJumpStateResetPending = false;
    // The updated component and its owner were there and not being destroyed at preparation.
    bool bHasValidData = false;
    // The fixed time step in force (0: the engine's sub-stepping).
    float FixedTimeStep = 0.0f;
    // The schedule's mode when the step was prepared.
    int32 ScheduleMode = 0;

    // Empties the output lists for the next step, keeping their allocations.
    void ResetOutputs();
    // Opens a revertible move.
    void PushSavedMove();
    // Undoes the last open revertible move: location, rotation, the output lists' lengths and the three flags.
    // Answers false, changing nothing, when none is open.
    bool RevertSavedMove();
    // Closes the last open revertible move, keeping what it did; false when none is open.
    bool PopSavedMove();
};

// The swept move of the updated component on the record, through the platform's own sweep: only the record's Location
// and Rotation change (written when they differ by more than 1e-4, which sets bMoved), the blocking hit joins
// BlockingHits and the overlaps on the way PendingOverlaps (when the record generates overlap events); the real
// component does not move. OutHit, when given, gets the blocking hit or a record of time 1 from start to end.
// Safe on a worker while the game thread changes other components.
bool MoveOnRecord(FOstraAsyncMovementRecord& Record, const UPrimitiveComponent& Updated, const FVector& Delta, const FQuat& NewRotation, bool bSweep,
                  FHitResult* OutHit = nullptr);
