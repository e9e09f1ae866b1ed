#pragma once
// A sweep that a traversal move tests before it commits (a jump's arc, a climb's reach): from Start to End, and
// whether it is expected to hit something blocking.
#include "Core/Math.h"
#include "Framework/CollisionQueries.h"

struct FQuillstoneTraversalSweepTest
{
    virtual ~FQuillstoneTraversalSweepTest() = default;
    // The shape swept; a line in the base.
    virtual FCollisionShape GetCollisionShape() const { return FCollisionShape(); }

    FVector Start;
    FVector End;
    bool bExpectedBlockingHit = false;
    bool bAllowedStartPenetration = false;
};

struct FQuillstoneTraversalSweepTest_Sphere : FQuillstoneTraversalSweepTest
{
    FCollisionShape GetCollisionShape() const override { return FCollisionShape::MakeSphere(SphereRadius); }
    // World units.
    float SphereRadius = 0.0f;
};
