#pragma once
// Collision tests and targets placed relative to the ledge a ledge search found. The ledge frame of a result has its
// origin at the ledge edge, its X axis along a forward axis (the wall normal, or the test direction when a location
// asks for it) and its Z axis the result's up made perpendicular to X.
//
// A traversal montage entry passes only when its collision tests pass: each sweeps from one ledge-relative location
// to another and expects a blocking hit or none. The hand-IK and look-at targets of the ledge kind follow the ledge of
// the avatar's current traversal.
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Core/Math.h"
#include "Framework/CollisionQueries.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"

#include <vector>

class AActor;
class FOstraGeomProcessor;
struct FQuillstoneLedgeTestResult;

QS_ENUM(EQuillstoneTraversalCollisionTestLogicOperator, uint8, Any = 0, All = 1, None = 2)

struct FQuillstoneTraversalSweepTestLocation
{
    QS_STRUCT(FQuillstoneTraversalSweepTestLocation)
    // cm, in the ledge frame.
    FVector LedgeRelativeLocation;
    bool bUseTestDirectionAsForwardAxis = false;
};

struct FQuillstoneTraversalSweepTest
{
    QS_STRUCT(FQuillstoneTraversalSweepTest)
    virtual ~FQuillstoneTraversalSweepTest() = default;
    // The shape swept; left empty in the base, so that the test is a line trace.
    virtual void BuildShape(FCollisionShape& OutShape) const {}
    // One trace on the processor: passes when whether it hit something blocking is as expected, and a blocking
    // start inside geometry is allowed.
    bool Evaluate(FOstraGeomProcessor& Processor, const FQuillstoneLedgeTestResult& Result) const;

    FQuillstoneTraversalSweepTestLocation Start;
    FQuillstoneTraversalSweepTestLocation End;
    bool bExpectedBlockingHit = false;
    bool bAllowedStartPenetration = false;
};

struct FQuillstoneTraversalSweepTest_Sphere : FQuillstoneTraversalSweepTest
{
    QS_DERIVED_STRUCT(FQuillstoneTraversalSweepTest_Sphere, FQuillstoneTraversalSweepTest)
    void BuildShape(FCollisionShape& OutShape) const override { OutShape = FCollisionShape::MakeSphere(SphereRadius); }
    // cm.
    float SphereRadius = 0.0f;
};

// Sweep tests combined: Any (the first passing one passes; an empty list passes), All (the first failing one fails),
// None (the first passing one fails). An entry that holds no sweep test is skipped.
struct FQuillstoneTraversalExtraData_CollisionTest
{
    QS_STRUCT(FQuillstoneTraversalExtraData_CollisionTest)
    EQuillstoneTraversalCollisionTestLogicOperator Logic = EQuillstoneTraversalCollisionTestLogicOperator::Any;
    std::vector<FInstancedStruct> SweepTests;

    bool Evaluate(FOstraGeomProcessor& Processor, const FQuillstoneLedgeTestResult& Result) const;
};

// Looks at a point relative to the ledge of the avatar's current traversal; 10 m ahead of it without one.
struct FQuillstoneLedgeLookAtTarget : FQuillstoneLookAtTarget
{
    QS_DERIVED_STRUCT(FQuillstoneLedgeLookAtTarget, FQuillstoneLookAtTarget)
    // Stores the world location for the avatar.
    void UpdateLocation(const AActor* Avatar);
    void Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds) override;
    FRotator GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const override;

    FTransform LedgeRelativeTransform;
    // The world location of the last update.
    FVector Location;
};

namespace QuillstoneLedgeFrame
{
// The frame at the result's ledge edge whose X axis is Forward and whose Z axis is Up made perpendicular to it.
FTransform Make(const FQuillstoneLedgeTestResult& Result, const FVector& Forward, const FVector& Up);
// The frame a sweep-test location is placed in: the test direction or the wall normal forward, the result's up.
FTransform ForLocation(const FQuillstoneLedgeTestResult& Result, const FQuillstoneTraversalSweepTestLocation& Location);
FVector ToWorld(const FQuillstoneLedgeTestResult& Result, const FQuillstoneTraversalSweepTestLocation& Location);
// The ledge frame of the avatar's current ledge result (the wall normal forward, its traversal component's up);
// false when the avatar has no player traversal component or no current result.
bool ForAvatar(const AActor* Avatar, FTransform& OutFrame);
} // namespace QuillstoneLedgeFrame
