#pragma once
// A small hand-built collision world in a booted engine's world: a box floor, a standing capsule, a triangle-mesh
// ramp, a trigger box in front of a wall, two touch-only boxes at one place, and beyond them an endless plane slope
// through (1000, 0, 0) rising along X (normal (-0.6, 0, 0.8), solid below it).
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/CollisionProfile.h"
#include "Framework/PrimitiveComponent.h"
#include "Physics/PhysScene.h"

#include <gmock/gmock.h>

class FPhysicsSceneTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override;
    void SetUp() override;

    FPhysScene& Scene() const { return *static_cast<FPhysScene*>(World()->GetCollisionScene()); }
    // An actor with one primitive component (its root) whose body has the shapes; the body's id.
    uint32 AddThing(const char* Name, const std::vector<FPhysShape>& Shapes, const FVector& Location, const FBodyCollisionSettings& Settings);
    UPrimitiveComponent* Component(const char* Name) const;
    AActor* Actor(const char* Name) const;

    static FPhysShape Box(const FVector& HalfExtent);
    static FPhysShape Sphere(double Radius);
    static FPhysShape Capsule(double Radius, double HalfHeight);
    static FPhysShape Plane(const FVector& Normal);
    static FBodyCollisionSettings Settings(ECollisionChannel ObjectType, ECollisionResponse All);

    std::map<FString, UPrimitiveComponent*> Things;
};

// Vectors equal within a tolerance, printed on failure.
MATCHER_P2(IsNear, Expected, Tolerance, "")
{
    return arg.Equals(Expected, Tolerance);
}
