/*
 * Answers a component's questions about body shapes, materials and document from its static mesh,
 * and covers the case without one: no shapes, no materials, and the base class's document. It also
 * builds the actor that has such a component as its root.
 */
#include "Framework/StaticMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshActor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UStaticMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, StaticMesh);
    QS_PROPERTY(C, NanitePixelProgrammableDistance);
})
QS_IMPLEMENT_CLASS(AStaticMeshActor, "Engine")

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (NewMesh == StaticMesh)
    {
        return false;
    }
    StaticMesh = NewMesh;
    // Comes after the assignment, because GetBodyShapes reads StaticMesh. Writing the public field
    // directly skips this rebuild.
    RecreatePhysicsState();
    return true;
}

void UStaticMeshComponent::GetBodyShapes(std::vector<FPhysShape>& OutShapes) const
{
    if (StaticMesh)
    {
        StaticMesh->GetBodyShapes(OutShapes);
    }
}

int32 UStaticMeshComponent::GetNumMeshMaterials() const { return StaticMesh ? int32(StaticMesh->GetStaticMaterials().size()) : 0; }

UMaterialInterface* UStaticMeshComponent::GetMeshMaterial(int32 ElementIndex) const
{
    return StaticMesh ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}

FString UStaticMeshComponent::GetBodyDocument() const { return StaticMesh ? StaticMesh->GetPathName() : UPrimitiveComponent::GetBodyDocument(); }

AStaticMeshActor::AStaticMeshActor()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(FName("StaticMeshComponent"));
    SetRootComponent(StaticMeshComponent);
}
