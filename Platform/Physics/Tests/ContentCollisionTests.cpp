/*
 * Loads a small content map into a test world and checks what its mesh documents turn into:
 * collision that traces can hit, profiles, material slots, and logged refusals for bad documents.
 * The fixture sets up profiles and the content root before it loads the map, and its trace helper
 * keeps the full hit so that a test can first check which component answered and then where. Later
 * tests add capsules and boxes of their own beside the map's actors and check that changes to
 * size, profile, scale or position reach the world's queries. Swept moves, volumes and surface
 * properties are checked in the same world.
 */
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/StaticMeshActor.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/AssetUserData.h"
#include "Framework/MaterialInterface.h"
#include "Framework/Pawn.h"
#include "Framework/Volume.h"
#include "Object/ClassRegistration.h"
#include "Physics/PhysScene.h"

#include <gmock/gmock.h>

namespace
{
// Each test runs against its own load of CollisionMap. Actor names such as Floor, Ramp and
// Trigger, and the positions traced in the tests, must agree with that map.
class FContentCollisionTest : public FEngineTest
{
protected:
    // The map is loaded by SetUp itself, because the content root has to be set first.
    FString GetMapUrl() const override { return FString(); }
    std::map<FString, FString> GetConfig() const override
    {
        // PawnTrigger answers queries only, is a WorldDynamic object and ignores the Visibility
        // and WorldStatic channels. The map's Trigger names it, and the shape component test
        // switches a capsule to it.
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"PawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"WorldStatic\",Response=ECR_Ignore)))\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The profiles are read again before the map loads, since a component in the map refers to
        // PawnTrigger by name.
        UCollisionProfile::Reload();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Physics/Tests/Content");
        FString Error;
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // world without its map.
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/CollisionMap", Error)) << Error;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // The registry is reached through a global accessor and outlives the fixture, so the root
        // is cleared once the base class has torn down, or it would carry over into later tests.
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Traces 1000 units straight down, from 500 above the point to 500 below it, and returns the
    // component hit or null. The hit starts fresh on each call and replaces LastHit even on a
    // miss, so read LastHit before the next call.
    UPrimitiveComponent* HitDown(const FVector& At) const
    {
        FHitResult Hit;
        FCollisionQueryParams Params;
        Params.bTraceComplex = true;
        World()->LineTraceSingleByChannel(Hit, At + FVector(0, 0, 500), At - FVector(0, 0, 500), ECollisionChannel::ECC_WorldStatic, Params);
        LastHit = Hit;
        return Hit.GetComponent();
    }
    // Gives null when no actor has the name or when it is not a static mesh actor. Tests that
    // dereference the result at once depend on the map holding that actor.
    UStaticMeshComponent* MeshOf(const char* ActorName) const
    {
        auto* Actor = Cast<AStaticMeshActor>(World()->FindActorByName(FName(ActorName)));
        return Actor ? Actor->GetStaticMeshComponent() : nullptr;
    }
    // Mutable because HitDown is const yet leaves its details here for the checks that follow it.
    mutable FHitResult LastHit;
    // From before the map loads its meshes (each document loads once).
    FLogCapture LoadLog;
};
} // namespace

TEST_F(FContentCollisionTest, TheMapsMeshesBecomeTheWorldsCollisionAndFollowTheirActors)
{
    ASSERT_NE(MeshOf("Floor"), nullptr);
    EXPECT_EQ(HitDown(FVector(100, 100, 0)), MeshOf("Floor"));
    EXPECT_NEAR(LastHit.ImpactPoint.Z, 0.0, 1e-6);
    // The ramp's triangles at the actor's scale: 200 long, rising 100.
    EXPECT_EQ(HitDown(FVector(-300, 50, 0)), MeshOf("Ramp"));
    // Half of the rise of 100 is 50, so this trace lands midway up the slope.
    EXPECT_NEAR(LastHit.ImpactPoint.Z, 50.0, 1e-6);
    // Face indices count from zero, so this is the second triangle.
    EXPECT_EQ(LastHit.FaceIndex, 1);
    // A profile named in content: the trigger's object type is WorldDynamic, so it takes no WorldStatic trace.
    EXPECT_EQ(MeshOf("Trigger")->GetCollisionObjectType(), ECollisionChannel::ECC_WorldDynamic);
    EXPECT_EQ(MeshOf("Trigger")->GetCollisionProfileName(), FName("PawnTrigger"));

    // A plane document under its actor's scale: the surface X + Z = 0 stretched to X / 2 + Z = 0 leans half as much.
    EXPECT_EQ(HitDown(FVector(200, 2000, -1000)), MeshOf("Basement"));
    // At X 200 the term X / 2 is 100, which puts the surface 100 below Z -1000, at -1100. The
    // trace runs from Z -500 to -1500 and so spans it.
    EXPECT_NEAR(LastHit.ImpactPoint.Z, -1100.0, 1e-6);
    // A normal scales by the inverse of the actor's scale: doubling X turns (1, 0, 1) into (0.5,
    // 0, 1), which has the same direction as (1, 0, 2).
    EXPECT_TRUE(LastHit.ImpactNormal.Equals(FVector(1, 0, 2).GetSafeNormal(), 1e-9)) << LastHit.ImpactNormal;

    // Moving the actor has to carry its collision along. The new height of -100 is still within
    // the 500 that HitDown reaches below its point.
    MeshOf("Floor")->GetOwner()->SetActorLocation(FVector(0, 0, -100));
    EXPECT_EQ(HitDown(FVector(100, 100, 0)), MeshOf("Floor"));
    EXPECT_NEAR(LastHit.ImpactPoint.Z, -100.0, 1e-6);
    MeshOf("Floor")->GetOwner()->Destroy();
    // Destroying the actor must take its body out of the scene, leaving nothing in this column to
    // hit.
    EXPECT_EQ(HitDown(FVector(100, 100, 0)), nullptr);
}

TEST_F(FContentCollisionTest, ABrokenMeshIsRefusedNamingTheDocumentAndTheField)
{
    // Both refusals were logged while SetUp loaded the map, so they are looked for in LoadLog and
    // not in a capture opened here. The text must give the document, the path of the field and the
    // offending value.
    EXPECT_TRUE(LoadLog.Contains("/Game/Geo/SM_Broken.SM_Broken: AggGeom.SphereElems[0].Radius: must be above zero (is 0); the mesh has no collision"));
    // The refused sphere must not answer the trace, so the Floor does.
    EXPECT_EQ(HitDown(FVector(300, 0, 0)), MeshOf("Floor"));
    EXPECT_TRUE(LoadLog.Contains("/Game/Geo/SM_BadPlane.SM_BadPlane: AggGeom.PlaneElems[0].Normal: must be a direction, not zero (is 0, 0, 0); the mesh has no collision"));
    // Only the collision is refused: the component still holds its mesh, which is why it can be
    // dereferenced here.
    EXPECT_FALSE(MeshOf("BadPlane")->GetStaticMesh()->HasValidCollision());
}

TEST_F(FContentCollisionTest, AMeshDocumentsMaterialSlotsFillItsComponentUnderItsOverrides)
{
    auto* Mesh = FContentLoader::LoadObject<UStaticMesh>(FSoftObjectPath("/Game/Geo/SM_TwoSlots"));
    ASSERT_NE(Mesh, nullptr);
    auto* Steel = FContentLoader::LoadObject<UMaterialInterface>(FSoftObjectPath("/Game/Geo/M_Steel"));
    auto* Leather = FContentLoader::LoadObject<UMaterialInterface>(FSoftObjectPath("/Game/Geo/M_Leather"));
    ASSERT_NE(Steel, nullptr);
    ASSERT_NE(Leather, nullptr);
    // Fatal, because the next two checks index the slots directly.
    ASSERT_EQ(Mesh->GetStaticMaterials().size(), 2u);
    EXPECT_EQ(Mesh->GetStaticMaterials()[0].MaterialSlotName, FName("Blade"));
    EXPECT_EQ(Mesh->GetStaticMaterials()[1].MaterialSlotName, FName("Grip"));

    // The Floor's component serves as the subject because its own mesh has no slots, so whatever
    // appears after SetStaticMesh comes from SM_TwoSlots.
    auto* Component = MeshOf("Floor");
    EXPECT_EQ(Component->GetNumMaterials(), 0) << "a mesh without slots";
    EXPECT_EQ(Component->GetMaterial(0), nullptr);
    Component->SetStaticMesh(Mesh);
    EXPECT_EQ(Component->GetNumMaterials(), 2);
    EXPECT_EQ(Component->GetMaterial(0), Steel);
    EXPECT_EQ(Component->GetMaterial(1), Leather);
    // An index past the end or below zero gives null.
    EXPECT_EQ(Component->GetMaterial(2), nullptr);
    EXPECT_EQ(Component->GetMaterial(-1), nullptr);

    // An override takes its slot only; one past the mesh's slots adds slots, empty between.
    auto* Gold = NewObject<UMaterialInterface>(Component);
    Component->SetMaterial(1, Gold);
    Component->SetMaterial(3, Gold);
    EXPECT_EQ(Component->GetMaterial(0), Steel);
    EXPECT_EQ(Component->GetMaterial(1), Gold);
    EXPECT_EQ(Component->GetMaterial(2), nullptr);
    EXPECT_EQ(Component->GetMaterial(3), Gold);
    // The count reaches to the highest override, 3 + 1 = 4, as that is more than the mesh's own 2.
    EXPECT_EQ(Component->GetNumMaterials(), 4);
    Component->SetMaterial(1, nullptr);
    EXPECT_EQ(Component->GetMaterial(1), Leather) << "a cleared override shows the mesh's again";

    // A dynamic instance is made from the mesh's material and drawn in its slot from then on.
    UMaterialInstanceDynamic* Dynamic = Component->CreateDynamicMaterialInstance(0);
    ASSERT_NE(Dynamic, nullptr);
    // Slot 0 has no override at this point, so the instance's parent is the mesh's material. The
    // instance is then set as the override of that slot.
    EXPECT_EQ(Dynamic->Parent, Steel);
    EXPECT_EQ(Component->GetMaterial(0), Dynamic);

    // Drops the dynamic instance in slot 0 and Gold in slot 3 together, so the count falls from 4
    // back to the mesh's 2.
    Component->EmptyOverrideMaterials();
    EXPECT_EQ(Component->GetMaterial(0), Steel);
    EXPECT_EQ(Component->GetMaterial(1), Leather);
    EXPECT_EQ(Component->GetNumMaterials(), 2);
    Component->SetStaticMesh(nullptr);
    EXPECT_EQ(Component->GetNumMaterials(), 0);
    EXPECT_EQ(Component->GetMaterial(0), nullptr);

    FLogCapture Log;
    // A bad slot refuses the whole mesh and the load gives null, unlike a bad collision shape,
    // which leaves the mesh usable.
    EXPECT_EQ(FContentLoader::LoadObject<UStaticMesh>(FSoftObjectPath("/Game/Geo/SM_BadSlot")), nullptr);
    EXPECT_TRUE(Log.Contains("SM_BadSlot")) << "the refusal names the document";
}

TEST_F(FContentCollisionTest, ShapeComponentsAndProfileSwitchesReachTheirBodies)
{
    AActor* Pawn = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(0, 0, 200)));
    auto* Capsule = Cast<UCapsuleComponent>(Pawn->AddComponentByClass(UCapsuleComponent::StaticClass()));
    ASSERT_NE(Capsule, nullptr);
    // Asking for radius 30 and half height 20 raises the half height to 30, which makes the
    // capsule a sphere.
    Capsule->SetCapsuleSize(30, 20); // the half height never goes below the radius
    EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 30.0f);
    Capsule->SetCapsuleSize(30, 90);
    Capsule->SetWorldLocation(FVector(0, 0, 200));
    FHitResult Hit;
    // With centre 200, half height 90 and radius 30, the straight part of the capsule runs from Z
    // 140 to 260. A trace at 250 therefore meets the full radius, at X -30.
    EXPECT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(-100, 0, 250), FVector(100, 0, 250), ECollisionChannel::ECC_Visibility));
    EXPECT_EQ(Hit.GetComponent(), Capsule);
    EXPECT_NEAR(Hit.ImpactPoint.X, -30.0, 1e-3);

    // Queries against the capsule alone.
    EXPECT_TRUE(Capsule->LineTraceComponent(Hit, FVector(0, -100, 250), FVector(0, 100, 250)));
    EXPECT_NEAR(Hit.ImpactPoint.Y, -30.0, 1e-3);
    FMTDResult MTD;
    // The sphere's radius 10 and the capsule's 30 add up to 40 and the centres are 35 apart, so
    // the depth is 5. The direction is the one that moves the sphere out, +X.
    EXPECT_TRUE(Capsule->ComputePenetration(MTD, FCollisionShape::MakeSphere(10), FVector(35, 0, 200), FQuat()));
    EXPECT_THAT(MTD.Direction, testing::Truly([](const FVector& V) { return V.Equals(FVector(1, 0, 0), 1e-6); }));
    EXPECT_NEAR(MTD.Distance, 5.0f, 1e-4f);
    float Squared = 0.0f;
    FVector Closest;
    // The capsule's top is at 200 + 90 = 290, so the point at 300 is 10 away and the squared
    // distance is 100.
    EXPECT_TRUE(Capsule->GetSquaredDistanceToCollision(FVector(0, 0, 300), Squared, Closest));
    EXPECT_NEAR(Squared, 100.0f, 1e-3f);
    EXPECT_TRUE(Closest.Equals(FVector(0, 0, 290), 1e-6)) << Closest;

    FLogCapture Log;
    Capsule->SetCollisionProfileName(FName("PawnTrigger"));
    EXPECT_FALSE(World()->LineTraceTestByChannel(FVector(-100, 0, 250), FVector(100, 0, 250), ECollisionChannel::ECC_Visibility));
    Capsule->SetCollisionProfileName(FName("NoSuchProfile"));
    // An unknown name is logged and changes nothing; the earlier profile stays in force.
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FName("PawnTrigger"));
    EXPECT_TRUE(Log.Contains("has no collision profile NoSuchProfile"));
    // A single response can be changed on top of a profile: Visibility now blocks, though
    // PawnTrigger ignores it.
    Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_Visibility, ECollisionResponse::ECR_Block);
    EXPECT_TRUE(World()->LineTraceTestByChannel(FVector(-100, 0, 250), FVector(100, 0, 250), ECollisionChannel::ECC_Visibility));
    // Switching collision off outweighs the blocking response set just before.
    Capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    EXPECT_FALSE(World()->LineTraceTestByChannel(FVector(-100, 0, 250), FVector(100, 0, 250), ECollisionChannel::ECC_Visibility));

    auto* Box = Cast<UBoxComponent>(Pawn->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(10, 10, 10));
    Box->SetWorldLocation(FVector(0, 0, 400));
    Pawn->SetActorScale3D(FVector(1)); // no change of scale: no rebuild
    EXPECT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(0, -100, 400), FVector(0, 100, 400), ECollisionChannel::ECC_Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Y, -10.0, 1e-3);
    // The extent of 10 times a scale of 3 puts the near face at Y -30, so the body must be rebuilt
    // at the new scale.
    Box->SetRelativeScale3D(FVector(3));
    EXPECT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(0, -100, 400), FVector(0, 100, 400), ECollisionChannel::ECC_Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Y, -30.0, 1e-3);
    Box->DestroyComponent();
    EXPECT_FALSE(World()->LineTraceTestByChannel(FVector(0, -100, 400), FVector(0, 100, 400), ECollisionChannel::ECC_Visibility));
}

TEST_F(FContentCollisionTest, SweptMovesStopAtTheFirstBlockPulledBack)
{
    // A half height of 90 at Z 92 leaves the capsule 2 above the Floor's surface, so the Floor
    // does not take part in these moves.
    AActor* Pawn = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(0, 0, 92)));
    auto* Capsule = Cast<UCapsuleComponent>(Pawn->AddComponentByClass(UCapsuleComponent::StaticClass()));
    Capsule->SetCapsuleSize(30, 90);
    Capsule->SetCollisionObjectType(ECollisionChannel::ECC_Pawn);
    Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Ignore);
    Pawn->SetRootComponent(Capsule);
    Capsule->SetWorldLocation(FVector(0, 0, 92));
    AActor* WallActor = World()->SpawnActor<AActor>();
    auto* Wall = Cast<UBoxComponent>(WallActor->AddComponentByClass(UBoxComponent::StaticClass()));
    // Placed at X 200, the wall spans X 190 to 210. A capsule of radius 30 coming from the left
    // touches it with its centre at 160.
    Wall->SetBoxExtent(FVector(10, 100, 100));
    Wall->SetWorldLocation(FVector(200, 0, 100));

    // Contact at 160, less the scene's contact offset, less the move's pull-back of (1/300 + 0.001) of the trace.
    const double Expected = 300 * ((160 - FPhysScene::ContactOffset) / 300 - (1.0 / 300 + 0.001));
    FHitResult Hit;
    // A blocked move still returns true when it covered some of the distance. The pull-back comes
    // to 300 * (1/300 + 0.001) = 1.3, so the capsule stops 1.3 plus the contact offset short of
    // 160.
    EXPECT_TRUE(Capsule->MoveComponent(FVector(300, 0, 0), FQuat(), true, &Hit));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_EQ(Hit.GetComponent(), Wall);
    EXPECT_NEAR(Capsule->GetComponentLocation().X, Expected, 1e-3);
    EXPECT_NEAR(Hit.Location.X, Expected, 1e-3);
    // TraceEnd keeps the end that was asked for, not the place where the move stopped.
    EXPECT_EQ(Hit.TraceEnd, FVector(300, 0, 92));

    // Pushing on into the wall goes nowhere; a move too short to sweep does not happen.
    Capsule->SetWorldLocation(FVector(165, 0, 92));
    // At 165 the capsule reaches X 195, 5 inside the wall, so moving further in returns false and
    // leaves it in place.
    EXPECT_FALSE(Capsule->MoveComponent(FVector(50, 0, 0), FQuat(), true, &Hit));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(165, 0, 92));
    // This offset points out of the wall, so it is refused for its length and not for its
    // direction.
    EXPECT_FALSE(Capsule->AddWorldOffset(FVector(-1e-4, 0, 0), true, &Hit));
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(165, 0, 92));
    // Moving out of the wall is let through.
    EXPECT_TRUE(Capsule->AddWorldOffset(FVector(-100, 0, 0), true, &Hit));
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(65, 0, 92));

    // Without a sweep, as a teleport, or with the wall's actor ignored, nothing stops it.
    EXPECT_TRUE(Capsule->SetWorldLocation(FVector(300, 0, 92), false, &Hit));
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(300, 0, 92));
    Capsule->SetWorldLocation(FVector(0, 0, 92));
    // The sweep is asked for here too, but the teleport flag lets the move pass the wall.
    EXPECT_TRUE(Capsule->SetWorldLocation(FVector(300, 0, 92), true, &Hit, ETeleportType::TeleportPhysics));
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(300, 0, 92));
    Capsule->SetWorldLocation(FVector(0, 0, 92));
    Capsule->IgnoreActorWhenMoving(WallActor, true);
    EXPECT_TRUE(Capsule->AddWorldOffset(FVector(300, 0, 0), true, &Hit));
    EXPECT_EQ(Capsule->GetComponentLocation(), FVector(300, 0, 92));
    Capsule->IgnoreActorWhenMoving(WallActor, false);
    EXPECT_TRUE(Capsule->GetMoveIgnoreActors().empty());
    // With the ignore entry removed, the way back from X 300 is blocked by the wall's other face.
    EXPECT_TRUE(Capsule->AddWorldOffset(FVector(-300, 0, 0), true, &Hit));
    EXPECT_EQ(Hit.GetComponent(), Wall);
}

TEST_F(FContentCollisionTest, ACrowdedMovePassesTheNeighbourItLeavesAndStopsInsideTheOneItEntersWithItsWayOut)
{
    // Adds an actor whose root is a capsule of radius 34 with object type Pawn. At Z 200 and half
    // height 88 its bottom is at 112, well above the Floor.
    const auto AddCapsule = [this](const FVector& At) {
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(At));
        auto* Capsule = Cast<UCapsuleComponent>(Actor->AddComponentByClass(UCapsuleComponent::StaticClass()));
        Capsule->SetCapsuleSize(34, 88);
        Capsule->SetCollisionObjectType(ECollisionChannel::ECC_Pawn);
        Actor->SetRootComponent(Capsule);
        Capsule->SetWorldLocation(At);
        return Capsule;
    };
    // Three members of a crowd on one line, each 50 from the next: the middle one is inside both.
    UCapsuleComponent* Behind = AddCapsule(FVector(-50, 0, 200));
    UCapsuleComponent* Mover = AddCapsule(FVector(0, 0, 200));
    UCapsuleComponent* Ahead = AddCapsule(FVector(50, 0, 200));
    FHitResult Hit;
    // The move leads out of Behind and deeper into Ahead. Only the overlap that it deepens may
    // stop it, so the hit names Ahead.
    EXPECT_FALSE(Mover->MoveComponent(FVector(10, 1, 0), FQuat(), true, &Hit));
    EXPECT_EQ(Hit.GetComponent(), Ahead);
    EXPECT_TRUE(Hit.bStartPenetrating);
    FVector Direction;
    double Depth = 0.0;
    // The same overlap is asked of the scene directly. The hit must carry exactly that direction
    // and depth, which is why both are compared without a tolerance.
    ASSERT_TRUE(World()->GetCollisionScene()->ComputePenetration(Direction, Depth, Ahead, Mover->GetCollisionShape(), FVector(0, 0, 200), FQuat()));
    EXPECT_EQ(Hit.Normal, Direction);
    EXPECT_EQ(Hit.PenetrationDepth, Depth);
    // The two radii add up to 68 and the centres are 50 apart, which leaves 18.
    EXPECT_NEAR(Depth, 18.0, 0.01);
    // Moving back, out of the one ahead, stops inside the one behind; with the one ahead gone the move is free.
    EXPECT_FALSE(Mover->MoveComponent(FVector(-10, 1, 0), FQuat(), true, &Hit));
    EXPECT_EQ(Hit.GetComponent(), Behind);
    Ahead->GetOwner()->Destroy();
    EXPECT_TRUE(Mover->MoveComponent(FVector(10, 1, 0), FQuat(), true, &Hit));
    EXPECT_FALSE(Hit.bBlockingHit);
    // Ending at exactly (10, 1, 200) also shows that the two refused moves left the capsule where
    // it began.
    EXPECT_EQ(Mover->GetComponentLocation(), FVector(10, 1, 200));
}

namespace
{
// A data class of the test's own, so that a lookup by class can only find the object the test
// made. QS_CLASS in the body and QS_IMPLEMENT_CLASS below belong together.
class UTestSurfaceData : public UAssetUserData
{
    QS_CLASS(UTestSurfaceData, UAssetUserData)
};
QS_IMPLEMENT_CLASS(UTestSurfaceData, "PlatformPhysicsTests")
} // namespace

TEST_F(FContentCollisionTest, VolumesEncompassPointsByTheirShape)
{
    AVolume* Volume = World()->SpawnActor<AVolume>(nullptr, FTransform(FVector(0, -600, 100)));
    auto* Box = Cast<UBoxComponent>(Volume->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(50));
    Volume->SetRootComponent(Box);
    Box->SetWorldLocation(FVector(0, -600, 100));
    // Starts at -1 so that the 0 expected for a point inside shows the value was written.
    float Distance = -1.0f;
    EXPECT_TRUE(Volume->EncompassesPoint(FVector(10, -600, 100), 0.0f, &Distance));
    EXPECT_EQ(Distance, 0.0f);
    // The box's top is at 100 + 50 = 150, so a point at Z 170 is 20 away. A radius of 10 does not
    // reach it, while 20.5 below does.
    EXPECT_FALSE(Volume->EncompassesPoint(FVector(0, -600, 170), 10.0f, &Distance));
    EXPECT_NEAR(Distance, 20.0f, 1e-4f);
    EXPECT_TRUE(Volume->EncompassesPoint(FVector(0, -600, 170), 20.5f));
    // A volume without a shape encompasses nothing.
    EXPECT_FALSE(World()->SpawnActor<AVolume>()->EncompassesPoint(FVector()));
}

TEST_F(FContentCollisionTest, SurfacesCarryWalkableSlopesStepUpRulesRecordedBodiesAndUserData)
{
    const float WalkableZ = 0.71f;
    FWalkableSlopeOverride Override;
    // A default override leaves the threshold as it is.
    EXPECT_EQ(Override.ModifyWalkableFloorZ(WalkableZ), WalkableZ);
    Override.WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Increase;
    Override.WalkableSlopeAngle = 60.0f;
    // The cosine of 60 degrees is 0.5. A lower limit on the floor normal's Z lets steeper slopes
    // be walked.
    EXPECT_NEAR(Override.ModifyWalkableFloorZ(WalkableZ), 0.5f, 1e-6f);
    Override.WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Decrease;
    // Decrease may only tighten the limit: 60 degrees would lower it to 0.5, so 0.71 stays. At 30
    // degrees the cosine of 0.866 is stricter and is taken.
    EXPECT_EQ(Override.ModifyWalkableFloorZ(WalkableZ), WalkableZ);
    Override.WalkableSlopeAngle = 30.0f;
    EXPECT_NEAR(Override.ModifyWalkableFloorZ(WalkableZ), 0.8660254f, 1e-6f);
    Override.WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Unwalkable;
    // No unit normal has a Z above 1, so no slope passes.
    EXPECT_GT(Override.ModifyWalkableFloorZ(WalkableZ), 1.0f);

    UStaticMeshComponent* Floor = MeshOf("Floor");
    APawn* Pawn = World()->SpawnActor<APawn>();
    EXPECT_TRUE(Floor->CanCharacterStepUp(Pawn));
    Floor->CanCharacterStepUpOn = ECanBeCharacterBase::ECB_No;
    EXPECT_FALSE(Floor->CanCharacterStepUp(Pawn));

    Floor->SetAllBodiesSimulatePhysics(true);
    EXPECT_TRUE(Floor->IsSimulatingPhysics());
    Floor->WakeAllRigidBodies();
    Floor->AddImpulse(FVector(1, 0, 0));
    Floor->AddImpulse(FVector(2, 0, 0));
    Floor->AddImpulse(FVector(0, 0, 5), NAME_None, true);
    Floor->SetPhysicsLinearVelocity(FVector(0, 0, -300));
    // Only the explicit wake call is counted, not the impulses or the velocity set after it.
    EXPECT_EQ(Floor->GetWakeRequests(), 1);
    // Plain impulses add up, 1 + 2 = 3 along X. The one passed with true is summed apart as a
    // velocity change, and neither sum alters the velocity that was set.
    EXPECT_EQ(Floor->GetAccumulatedImpulse(), FVector(3, 0, 0));
    EXPECT_EQ(Floor->GetAccumulatedVelocityChange(), FVector(0, 0, 5));
    EXPECT_EQ(Floor->GetPhysicsLinearVelocity(), FVector(0, 0, -300));

    auto* Data = NewObject<UTestSurfaceData>(Floor);
    // The null entry comes first to show that the lookup steps over it.
    Floor->AssetUserData = {nullptr, Data};
    EXPECT_EQ(Floor->GetAssetUserData<UTestSurfaceData>(), Data);
    // Data attached to the component does not show up on the mesh it uses.
    EXPECT_EQ(Floor->GetStaticMesh()->GetAssetUserDataOfClass(UTestSurfaceData::StaticClass()), nullptr);
}
