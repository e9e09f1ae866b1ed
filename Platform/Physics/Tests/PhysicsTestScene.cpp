/*
 * Builds the collision world that physics scene tests query. SetUp describes shapes and settings
 * with the static helpers and passes them to AddThing, which makes an actor and component and adds
 * a body for them to the physics scene directly. Component and Actor later find them by name. The
 * order of additions matters for the two tied boxes.
 */
#include "PhysicsTestScene.h"

std::map<FString, FString> FPhysicsSceneTest::GetConfig() const
{
    return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                       "+Profiles=(Name=\"PawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Ignore),"
                       "(Channel=\"WorldDynamic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Ignore)))\n"}};
}

void FPhysicsSceneTest::SetUp()
{
    FEngineTest::SetUp();
    UCollisionProfile::Reload();
    // Scene() casts without a check, so the type is proved here before the first AddThing uses it.
    ASSERT_NE(dynamic_cast<FPhysScene*>(World()->GetCollisionScene()), nullptr);

    // Centred at Z = -10 with a half height of 10, the floor has its top at Z = 0.
    AddThing("Floor", {Box(FVector(500, 500, 10))}, FVector(0, 0, -10), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    FBodyCollisionSettings Pawn = Settings(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Block);
    Pawn.Responses.SetResponse(ECollisionChannel::ECC_Camera, ECollisionResponse::ECR_Overlap);
    AddThing("Capsule", {Capsule(30, 90)}, FVector(200, 0, 90), Pawn);
    FPhysShape Ramp;
    Ramp.Type = FPhysShape::EType::TriangleMesh;
    Ramp.Vertices = {FVector(-400, -100, 0), FVector(-200, -100, 100), FVector(-200, 100, 100), FVector(-400, 100, 0)};
    // Both triangles wind the same way and share the edge between vertices 0 and 2, making one
    // flat face that rises 100 over 200 in X.
    Ramp.Indices = {0, 1, 2, 0, 2, 3};
    AddThing("Ramp", {Ramp}, FVector(), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    AddThing("Trigger", {Box(FVector(50, 50, 50))}, FVector(0, 300, 50), Settings(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Overlap));
    AddThing("Wall", {Box(FVector(100, 10, 100))}, FVector(0, 500, 100), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    // The later of the two tied boxes takes the lower slot, so an order by slot or address would show.
    const uint32 Spacer = AddThing("Spacer", {Sphere(1)}, FVector(0, 0, 5000), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Ignore));
    AddThing("TieA", {Box(FVector(20, 20, 20))}, FVector(700, 0, 50), Settings(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Overlap));
    // If the spacer had slot 5 and TieA slot 6, this frees 5 for TieB. The spacer's component
    // stays in Things without a body.
    Scene().RemoveBody(Spacer);
    AddThing("TieB", {Box(FVector(20, 20, 20))}, FVector(700, 0, 50), Settings(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Overlap));
    // Its normal given short: any length but zero is a direction.
    AddThing("Slope", {Plane(FVector(-3e-6, 0, 4e-6))}, FVector(1000, 0, 0), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
}

// The location goes to both the component and the body, so the two agree from the start. A
// repeated name would replace the earlier entry in Things.
uint32 FPhysicsSceneTest::AddThing(const char* Name, const std::vector<FPhysShape>& Shapes, const FVector& Location, const FBodyCollisionSettings& Settings)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Primitive = NewObject<UPrimitiveComponent>(Owner, UPrimitiveComponent::StaticClass(), FName(Name));
    Owner->AddOwnedComponent(Primitive);
    Owner->SetRootComponent(Primitive);
    Primitive->SetWorldLocation(Location);
    Things[Name] = Primitive;
    FString Error;
    const uint32 Id = Scene().AddBody(Primitive, Owner, Shapes, FTransform(Location), Settings, Name, Error);
    // An id of 0 means the body was not added. EXPECT is used because a fatal ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_NE(Id, 0u) << Error;
    return Id;
}

UPrimitiveComponent* FPhysicsSceneTest::Component(const char* Name) const
{
    auto It = Things.find(Name);
    return It == Things.end() ? nullptr : It->second;
}

AActor* FPhysicsSceneTest::Actor(const char* Name) const
{
    UPrimitiveComponent* Found = Component(Name);
    return Found ? Found->GetOwner() : nullptr;
}

FPhysShape FPhysicsSceneTest::Box(const FVector& HalfExtent)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Box;
    Shape.HalfExtent = HalfExtent;
    return Shape;
}

FPhysShape FPhysicsSceneTest::Sphere(double Radius)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Sphere;
    Shape.Radius = Radius;
    return Shape;
}

FPhysShape FPhysicsSceneTest::Capsule(double Radius, double HalfHeight)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Capsule;
    Shape.Radius = Radius;
    Shape.HalfHeight = HalfHeight;
    return Shape;
}

// The normal is stored as given, without scaling; the slope's has a length of 5e-6.
FPhysShape FPhysicsSceneTest::Plane(const FVector& Normal)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Plane;
    Shape.PlaneNormal = Normal;
    return Shape;
}

// Gives all channels one response. Exceptions are set on the result afterwards, as SetUp does for
// Camera on the capsule.
FBodyCollisionSettings FPhysicsSceneTest::Settings(ECollisionChannel ObjectType, ECollisionResponse All)
{
    FBodyCollisionSettings Result;
    Result.ObjectType = ObjectType;
    Result.Responses.SetAllChannels(All);
    return Result;
}
