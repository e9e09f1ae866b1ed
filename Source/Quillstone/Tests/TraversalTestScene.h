#pragma once
// Hand-built collision scenes for the traversal tests: boxes placed in a booted engine's empty world, each an
// actor of its own with one primitive component, and a geometry processor that queries that world.
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Physics/PhysScene.h"
#include "Traversal/OstraGeomProcessor.h"
#include "TraversalTestMatchers.h"

#include <gmock/gmock.h>

class FTraversalSceneTest : public FEngineTest
{
public:
    FPhysScene& Scene() const { return *static_cast<FPhysScene*>(World()->GetCollisionScene()); }
    // A box blocking every channel, centred at the location and turned by the rotation; its component.
    UPrimitiveComponent* AddBox(const FVector& Center, const FVector& HalfExtent, const FRotator& Rotation = FRotator(),
                                ECollisionResponse Response = ECollisionResponse::ECR_Block);
    // The processor reset for the world, walkable above cos 44.77°.
    FOstraGeomProcessor MakeProcessor() const;
    // Records a sphere of the capsule's radius swept from Start to End and answers its index.
    int32 SweepSphere(FOstraGeomProcessor& Geom, const FVector& Start, const FVector& End) const;

    // The player-sized capsule of the tests: radius 30, half height 90.
    FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);

protected:
    void SetUp() override;
};
