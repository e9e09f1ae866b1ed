/*
 * Fills the empty test world with box bodies registered straight with the physics scene, then runs
 * the geometry processor's sweeps against them. SetUp has to succeed first, because Scene() casts
 * the collision scene without checking its type.
 */
#include "TraversalTestScene.h"

void FTraversalSceneTest::SetUp()
{
    FEngineTest::SetUp();
    // A null or differently typed scene ends setup here, before Scene() can static_cast it.
    ASSERT_NE(dynamic_cast<FPhysScene*>(World()->GetCollisionScene()), nullptr);
}

UPrimitiveComponent* FTraversalSceneTest::AddBox(const FVector& Center, const FVector& HalfExtent, const FRotator& Rotation, ECollisionResponse Response)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Primitive = NewObject<UPrimitiveComponent>(Owner, UPrimitiveComponent::StaticClass(), FName("Box"));
    Owner->AddOwnedComponent(Primitive);
    Owner->SetRootComponent(Primitive);
    Primitive->SetWorldLocation(Center);
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Box;
    Shape.HalfExtent = HalfExtent;
    FBodyCollisionSettings Settings;
    Settings.ObjectType = ECollisionChannel::ECC_WorldStatic;
    Settings.Responses.SetAllChannels(Response);
    FString Error;
    // Zero is the failed result and prints the scene's error; the component is returned either
    // way.
    EXPECT_NE(Scene().AddBody(Primitive, Owner, {Shape}, FTransform(Rotation, Center), Settings, "TraversalTestScene", Error), 0u) << Error;
    return Primitive;
}

FOstraGeomProcessor FTraversalSceneTest::MakeProcessor() const
{
    FOstraGeomProcessor Geom;
    Geom.Reset(World(), 0.71f);
    return Geom;
}

int32 FTraversalSceneTest::SweepSphere(FOstraGeomProcessor& Geom, const FVector& Start, const FVector& End) const
{
    Geom.Trace(Start, End, FCollisionShape::MakeSphere(Capsule.Radius));
    // The newest trace is the last one recorded.
    return Geom.Num() - 1;
}
