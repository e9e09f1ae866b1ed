#pragma once
// The claw ride: the vampire slides down a wall, claws in. Here: the probe step that a ride runs in the
// background to decide whether the ride goes on, reaches a floor or loses the wall, and whether anti-gravity
// could start from the current wall point.
//
// Threads: PrepareProbeStep copies what the step needs of the owner on the game thread; RunProbeStep runs on a
// worker and holds the ride lock from start to end, reading only that copy and the world's queries.
#include "Framework/ActorComponent.h"
#include "Traversal/OstraGeomProcessor.h"

#include <mutex>

class UQSCharacterAntiGravComponent;

QS_ENUM(EQuillstoneClawRideState, uint8, Undefined, Ready, Busy, Exiting, Landing, FallingFromLedge, FallingFromLedgeBusy, StartFromLedgeFalling,
        LedgeStartTransition, AntiGravPossible, ToAntiGravTransition, LandTransition, ClimbTransition, DropTransition, JumpAwayTransition,
        ClawRidePossible, ClawRideStartBusy, ClawRideStartTransition)

// What the probe step reads of the owner, copied on the game thread.
struct FClawRideProbeCapture
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    float WalkableFloorZ = 0.71f;
    // The capsule scaled: radius and half height.
    FCollisionShape Capsule;
    FVector CapsuleCenter;
    FVector CapsuleUp = FVector::UpVector();
    bool bForceEndTag = false;
    // The mod volumes among the actors overlapping the owner, in overlap order.
    std::vector<TWeakObjectPtr<AActor>> OverlappingActors;
    // The owner's anti-gravity settings (defaults when it has no component).
    float AntiGravMaxSlopeHeight = 70.0f;
    float FloorRadius = 50.0f;
    float LedgeProbeRadius = 15.0f;
    const UQSCharacterAntiGravComponent* AntiGrav = nullptr;
};

class UQSCharacterClawRideComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterClawRideComponent, UActorComponent)
public:
    // The ride's per-frame update, run by the player movement's tick before the movement; nothing yet.
    virtual void UpdateClawRide(float DeltaTime) {}
    // The player traversal's ledge stop hands over each ledge hit of the frame, then its choice (null: none); nothing
    // yet.
    virtual void OnTraversalLedgeHit(const struct FQuillstoneLedgeHit& Hit) {}
    virtual void OnTraversalLedgeStopChosen(const struct FQuillstoneLedgeHit* Chosen) {}
    // Game thread: copies the owner's capsule, movement, tags and overlaps for the next probe step.
    void PrepareProbeStep();
    // One probe step (worker): decides State, then publishes it.
    void RunProbeStep();
    void ProbeRide(const FCollisionShape& Capsule);
    bool TestLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal, const FVector& Direction);
    bool TestAntiGravPossible(const FCollisionShape& Capsule);
    bool IsInsideForceEndVolume() const;
    // The ride ends at the next update unless it is already ending in a transition.
    void ExitClawRideGracefully();
    bool IsInRideTransition() const;
    EQuillstoneClawRideState GetClawRideState() const { return State; }

    // --- settings ---
    // How far below the ride the ground is looked for (cm).
    float GroundDetectionDistance = 250.0f;
    // How far behind the ride point the wall may recede (cm).
    float MaxWallCavityDepth = 100.0f;

    // --- ride state (under the lock while a step runs) ---
    EQuillstoneClawRideState State = EQuillstoneClawRideState::Undefined;
    // The copy of State that the ride's game-thread code reads, written last by each step.
    EQuillstoneClawRideState PublishedRideState = EQuillstoneClawRideState::Undefined;
    bool bAntiGravPossible = false;
    // The ride input is held.
    bool bShouldRide = false;
    // The first landing test of the ride ran; later ones succeed only while the input is held.
    bool bGroundTestDone = false;
    // Capsule centre on the wall, the slide down the wall, and the wall point and normal behind it.
    FVector RidePoint;
    FVector SlideDirection = FVector(0, 0, -1);
    FVector WallPoint;
    FVector WallNormal = FVector(-1, 0, 0);
    FOstraGeomRecordView WallHit;

    std::mutex Lock;
    FOstraGeomProcessor Geom;
    FClawRideProbeCapture ProbeCapture;

    // --- used by antigrav ---
    // Starts the ride from anti-gravity walking at the wall point and normal; false when refused.
    virtual bool StartFromAntiGrav(const FVector& WallLocation, const FVector& Normal) { return false; }
    // Raised when a ride transition ends (bWasInterrupted, bIsClawRiding).
    TMulticastDelegate<void(bool, bool)> OnClawRideTransitionEnded;
};
