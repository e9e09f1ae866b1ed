/*
 * Chooses the material for each element of a mesh: an override set on the component wins,
 * otherwise the mesh's own material is used. Dynamic instances are placed in the same override
 * list, so later lookups return them. The material classes are registered here as well.
 */
#include "Framework/MeshComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMaterialInterface, "Engine")
QS_IMPLEMENT_CLASS(UMaterialInstanceDynamic, "Engine", [](auto& C) { QS_PROPERTY(C, Parent); })
QS_IMPLEMENT_CLASS(UMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, OverlayMaterial);
    QS_PROPERTY(C, OverrideMaterials);
})

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter)
{
    if (!ParentMaterial)
    {
        return nullptr;
    }
    auto* Dynamic = NewObject<UMaterialInstanceDynamic>(InOuter ? InOuter : ParentMaterial->GetOuter());
    Dynamic->Parent = ParentMaterial;
    return Dynamic;
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    if (ElementIndex < 0)
    {
        return nullptr;
    }
    // A slot past the end of the list and a null slot mean the same: no override.
    UMaterialInterface* Override = size_t(ElementIndex) < OverrideMaterials.size() ? OverrideMaterials[size_t(ElementIndex)] : nullptr;
    return Override ? Override : GetMeshMaterial(ElementIndex);
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
    if (ElementIndex < 0)
    {
        return;
    }
    if (size_t(ElementIndex) >= OverrideMaterials.size())
    {
        // Setting element 2 on an empty list makes three slots; 0 and 1 are null and still answer
        // with the mesh's material.
        OverrideMaterials.resize(size_t(ElementIndex) + 1, nullptr);
    }
    OverrideMaterials[size_t(ElementIndex)] = Material;
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 ElementIndex)
{
    UMaterialInterface* Material = GetMaterial(ElementIndex);
    if (!Material)
    {
        return nullptr;
    }
    // An instance already in use is returned as it is, so repeated calls keep the parameters set
    // on it.
    if (auto* Dynamic = Cast<UMaterialInstanceDynamic>(Material))
    {
        return Dynamic;
    }
    auto* Dynamic = NewObject<UMaterialInstanceDynamic>(this);
    Dynamic->Parent = Material;
    SetMaterial(ElementIndex, Dynamic);
    return Dynamic;
}

bool UMeshComponent::WasRecentlyRendered(float Tolerance) const
{
    // Without a known render time the component counts as rendered.
    if (!bRenderTimeKnown)
    {
        return true;
    }
    const UWorld* World = GetWorld();
    const float Now = World ? float(World->GetTimeSeconds()) : 0.0f;
    // The limit is inclusive: at time 10 with a tolerance of 0.5, a last render at 9.5 still
    // counts.
    return LastRenderTimeOnScreen >= Now - Tolerance;
}
