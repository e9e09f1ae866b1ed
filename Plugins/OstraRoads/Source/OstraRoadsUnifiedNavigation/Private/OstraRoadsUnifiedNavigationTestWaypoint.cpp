/*
 * A visible waypoint marker made of a thin post with a ball on top. The constructor creates the
 * shapes, and BeginPlay loads their meshes and paints both in one colour.
 */
#include "OstraRoadsUnifiedNavigationTestWaypoint.h"

#include "Content/ContentLoader.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AOstraRoadsUnifiedNavigationTestWaypoint, "OstraRoadsUnifiedNavigation", [](auto& C) {
    QS_PROPERTY(C, bUseAlternateColor);
    QS_PROPERTY(C, SceneRoot);
    QS_PROPERTY(C, WaypointBaseMeshComponent);
    QS_PROPERTY(C, WaypointMarkerMeshComponent);
})

namespace
{
// Must run inside the owner's constructor, since it creates a default subobject. Collision and
// navigation influence are switched off so the marker neither blocks a walker nor alters the paths
// under test.
UStaticMeshComponent* MakeShape(AActor& Owner, USceneComponent* Root, const char* Name, const FVector& Scale, double Height)
{
    auto* Shape = Owner.CreateDefaultSubobject<UStaticMeshComponent>(FName(Name));
    Shape->SetupAttachment(Root);
    Shape->SetRelativeScale3D(Scale);
    Shape->SetRelativeLocation(FVector(0, 0, Height));
    Shape->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Shape->bCanEverAffectNavigation = false;
    return Shape;
}

// The material has to be set before the dynamic instance is made, because the instance is built
// from what sits in slot 0.
void Dress(UStaticMeshComponent* Shape, const char* MeshPath, const FLinearColor& Color)
{
    if (!Shape)
        return;
    Shape->SetStaticMesh(FContentLoader::LoadObject<UStaticMesh>(FSoftObjectPath(MeshPath)));
    Shape->SetMaterial(0, FContentLoader::LoadObject<UMaterialInterface>(FSoftObjectPath("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial")));
    if (UMaterialInstanceDynamic* Dynamic = Shape->CreateDynamicMaterialInstance(0))
        Dynamic->SetVectorParameterValue(FName("Color"), Color);
}
} // namespace

AOstraRoadsUnifiedNavigationTestWaypoint::AOstraRoadsUnifiedNavigationTestWaypoint()
{
    SceneRoot = CreateDefaultSubobject<USceneComponent>("SceneRoot");
    SetRootComponent(SceneRoot);
    // Basic shapes are 100 units in size, so the post is 120 high and, centred at 60, stands on
    // the ground. The ball is 25 across and, centred at 132.5, spans 120 to 157.5 less its upper
    // 12.5, resting on the post.
    WaypointBaseMeshComponent = MakeShape(*this, SceneRoot, "WaypointBaseMeshComponent", FVector(0.15, 0.15, 1.2), 60.0);
    WaypointMarkerMeshComponent = MakeShape(*this, SceneRoot, "WaypointMarkerMeshComponent", FVector(0.25, 0.25, 0.25), 132.5);
}

void AOstraRoadsUnifiedNavigationTestWaypoint::BeginPlay()
{
    AActor::BeginPlay();
    const FLinearColor& Shown = bUseAlternateColor ? AlternateColor : Color;
    Dress(WaypointBaseMeshComponent, "/Engine/BasicShapes/Cylinder.Cylinder", Shown);
    Dress(WaypointMarkerMeshComponent, "/Engine/BasicShapes/Sphere.Sphere", Shown);
}
