#pragma once
// The obstacle that one participant of a bypassing pair presents to the other's movement: a collision detector that
// answers a soft, direction-dependent wedge (or the participant's request circle) in place of the capsule, which the
// system has switched off for the pair. TestMove may run on the movement's worker threads: it reads the pair found
// in the system's published buffer (its contact block and request copies) and the two characters' positions, and
// writes only the contact block's atomic fields; everything else of the record is written on the game thread before
// the record is published.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Framework/CollisionQueries.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "OstraCharacterMovement.h"

#include <array>

class ACharacter;
class IOstraBypassInterface;
class UCapsuleComponent;
class UOstraBypassingSystem;
struct FBypassingRequestCopy;

// The last collision test of a record, kept while "ov.Bypassing.Debug" is 1 (for drawing; nothing draws it yet).
struct FBypassingDirectionalDebugData
{
    uint64 FrameCounter = 0;
    double WorldTime = 0.0;
    FVector Start;
    FVector ObstacleLocation;
    FVector Delta;
    FVector WedgeTip;
    FVector WedgeFirstCorner;
    FVector WedgeSecondCorner;
    FVector CapsuleHitLocation;
    FVector CapsuleHitNormal;
    FVector FinalHitNormal;
    float EffectiveRadius = 0.0f;
    float MinimalRadius = 0.0f;
    // Cyan; red when the full capsule touched the wedge.
    FColor Color = FColor{0, 255, 255, 255};
    bool bWedgeTouchedByFullCapsule = false;
    bool bCapsuleSweepHit = false;
    bool bWedgeHitReported = false;
};

// Tip, first corner, second corner.
using FBypassingWedge = std::array<FVector, 3>;

class UOstraBypassingCharacter : public UObject, public IOstraCollisionDetectorInterface
{
    QS_CLASS(UOstraBypassingCharacter, UObject)
public:
    // The participant, as object and interface.
    TWeakObjectPtr<UObject> BypassObject;
    IOstraBypassInterface* BypassInterface = nullptr;
    // The character this record presents as an obstacle, and its capsule.
    TWeakObjectPtr<ACharacter> Character;
    TWeakObjectPtr<UCapsuleComponent> Capsule;
    TWeakObjectPtr<UOstraBypassingSystem> System;
    // Written only while "ov.Bypassing.Debug" is 1, by whichever mover tests against the record.
    FBypassingDirectionalDebugData DebugData;
    FString DebugName;

    // The participant's interface while its object lives; null after.
    IOstraBypassInterface* GetBypassInterface() const { return BypassObject.IsValid() ? BypassInterface : nullptr; }
    // Copies the request the system keeps for the record's character into Out (none: zero, 0, none). Game thread.
    void UpdateFromRequest(const UOstraBypassingSystem& InSystem, FBypassingRequestCopy& Out) const;

    // The movement of the other participant asks whether its move meets this record's character. Any thread.
    bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                  FHitResult& OutHit) override;

    // --- plane geometry: only x and y take part; heights are copied as stated ---
    static FBypassingWedge MakeWedge(const FVector& Origin, const FVector& Direction, float Length, float Width, float Offset);
    // Edges and corners count as inside.
    static bool IsPointInTriangle(const FVector& P, const FVector& A, const FVector& B, const FVector& C);
    static double SegmentDistanceSquared2D(const FVector& P, const FVector& A, const FVector& B);
    // False for a negative or NaN radius.
    static bool CircleIntersectsTriangle(const FVector& P, float Radius, const FVector& A, const FVector& B, const FVector& C);
    // A circle of MovingRadius moved by Delta from Start against one of StillRadius at Centre.
    static bool SweepCircles(const FVector& Start, const FVector& Delta, float MovingRadius, const FVector& Centre, float StillRadius, FHitResult& OutHit);
    // The safe horizontal unit vector: a horizontal length of exactly 1 is kept (z cleared), below 1e-8 (squared)
    // gives zero.
    static FVector SafeNormal2D(const FVector& V);
};
