/*
 * A walking test pawn that shows its capsule as a coloured cylinder and registers itself with the
 * spatial subsystem as a proxy element. The constructor sets the controller class and the mesh
 * component, and BeginPlay loads the assets, adds the element and starts listening for root
 * movement. Each movement refreshes the element's bounds, and the proxy methods report the
 * capsule's place and size. EndPlay undoes the registration in reverse order.
 */
#include "OstraRoadsUnifiedNavigationTestCharacter.h"

#include "Content/ContentLoader.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsUnifiedNavigationTags.h"
#include "OstraRoadsUnifiedNavigationTestAIController.h"
#include "OstraSpatialSubsystem.h"
#include "Tags/GameplayTagContainer.h"

QS_IMPLEMENT_CLASS(AOstraRoadsUnifiedNavigationTestCharacter, "OstraRoadsUnifiedNavigation", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, bEnableRandomWalking);
    QS_PROPERTY(C, NavProfilePreset);
    QS_PROPERTY(C, bShouldAvoidUTurns);
    QS_PROPERTY(C, bUseNavigationZoneConstraint);
    QS_PROPERTY(C, NavigationZoneTransform);
    QS_PROPERTY(C, NavigationZoneExtent);
    QS_PROPERTY(C, WaypointClass);
    QS_PROPERTY(C, StaticMeshComponent);
})

namespace
{
// The engine's basic cylinder is 100 across and 100 high, centred on its origin.
constexpr double BasicShapeSize = 100.0;
} // namespace

AOstraRoadsUnifiedNavigationTestCharacter::AOstraRoadsUnifiedNavigationTestCharacter()
{
    AIControllerClass = AOstraRoadsUnifiedNavigationTestAIController::StaticClass();
    // Covers characters placed in the level as well as spawned ones; without a controller nothing
    // would choose waypoints.
    AutoPossessAI = EAutoPossessAI::PlacedInWorldOrSpawned;
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
        Capsule->SetCollisionProfileName(FName("Pawn"));
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent");
    StaticMeshComponent->SetupAttachment(GetRootComponent());
    // The mesh is for show: the capsule does the colliding, and the cylinder must not carve the
    // navigation mesh the character walks on.
    StaticMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    StaticMeshComponent->bCanEverAffectNavigation = false;
}

void AOstraRoadsUnifiedNavigationTestCharacter::BeginPlay()
{
    ACharacter::BeginPlay();
    if (StaticMeshComponent)
    {
        StaticMeshComponent->SetStaticMesh(FContentLoader::LoadObject<UStaticMesh>(FSoftObjectPath("/Engine/BasicShapes/Cylinder.Cylinder")));
        if (const UCapsuleComponent* Capsule = GetCapsuleComponent())
        {
            const double Diameter = 2.0 * Capsule->GetScaledCapsuleRadius();
            // Scales the cylinder to the capsule's outer size. A radius of 34 and a half height of
            // 88 give a diameter of 68 and a scale of (0.68, 0.68, 1.76).
            StaticMeshComponent->SetRelativeScale3D(FVector(Diameter / BasicShapeSize, Diameter / BasicShapeSize, 2.0 * Capsule->GetScaledCapsuleHalfHeight() / BasicShapeSize));
        }
        UMaterialInterface* Material = FContentLoader::LoadObject<UMaterialInterface>(FSoftObjectPath("/Engine/EditorMaterials/ThumbnailSolid.ThumbnailSolid"));
        // Falls back to the default material when the first one cannot be loaded.
        if (!Material)
            Material = FContentLoader::LoadObject<UMaterialInterface>(FSoftObjectPath("/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial"));
        StaticMeshComponent->SetMaterial(0, Material);
        // The colour goes into an instance belonging to this mesh, so other users of the same
        // material keep theirs.
        if (UMaterialInstanceDynamic* Dynamic = StaticMeshComponent->CreateDynamicMaterialInstance(0))
        {
            // Materials name their colour differently; each is given it.
            for (const char* Parameter : {"Color", "BaseColor", "Tint"})
                Dynamic->SetVectorParameterValue(FName(Parameter), BodyColor);
        }
    }
    // With no subsystem SpatialElement is not assigned here, which is why its later uses test it
    // for null.
    if (UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get())
        SpatialElement = Spatial->AddProxyElement(this, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_OstraRoads_Test));
    if (USceneComponent* Root = GetRootComponent())
        RootMovedHandle = Root->TransformUpdated.AddUObject(this, &AOstraRoadsUnifiedNavigationTestCharacter::OnRootMoved);
}

// The movement listener goes first, so no root update can reach the element once it has been
// removed.
void AOstraRoadsUnifiedNavigationTestCharacter::EndPlay(EEndPlayReason Reason)
{
    if (USceneComponent* Root = GetRootComponent())
        Root->TransformUpdated.Remove(RootMovedHandle);
    RootMovedHandle.Reset();
    if (SpatialElement)
        RemoveSpatialElement(SpatialElement);
    ACharacter::EndPlay(Reason);
}

// The pointer is cleared even when the subsystem is already gone, so OnRootMoved and EndPlay no
// longer touch the element.
void AOstraRoadsUnifiedNavigationTestCharacter::RemoveSpatialElement(FOstraSpatialElement* Element)
{
    if (UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get())
        Spatial->RemoveElement(Element);
    SpatialElement = nullptr;
}

void AOstraRoadsUnifiedNavigationTestCharacter::OnRootMoved(USceneComponent*)
{
    if (SpatialElement)
        SpatialElement->UpdateBounds();
}

FVector AOstraRoadsUnifiedNavigationTestCharacter::GetProxyLocation() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}

// Half sizes of the box around the upright capsule, scale included. Without a capsule, a fixed box
// of 68 by 68 by 176 is reported.
FVector AOstraRoadsUnifiedNavigationTestCharacter::GetProxyExtent() const
{
    if (const UCapsuleComponent* Capsule = GetCapsuleComponent())
        return FVector(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight());
    return FVector(34, 34, 88);
}
