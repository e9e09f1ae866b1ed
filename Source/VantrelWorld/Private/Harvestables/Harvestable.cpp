/*
 * Ties a plant actor's look and collision to the harvest state that its component reports. The
 * component broadcasts harvested and regenerated, and the actor answers by hiding its mesh and
 * dropping collision, or by putting both back. Mesh and item settings are handed in after
 * construction, through InitializeFromInstance.
 */
#include "Harvestables/Harvestable.h"
#include "Harvestables/HarvestableComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AHarvestable, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, MeshComponent);
    QS_PROPERTY(C, HarvestableComponent);
})

AHarvestable::AHarvestable()
{
    MeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("MeshComponent");
    SetRootComponent(MeshComponent);
    HarvestableComponent = CreateDefaultSubobject<UHarvestableComponent>("HarvestableComponent");
    HarvestableComponent->SetupAttachment(MeshComponent);
}

void AHarvestable::InitializeFromInstance(UStaticMesh* Mesh, const FHarvestableConfig& Config)
{
    MeshComponent->SetStaticMesh(Mesh);
    HarvestableComponent->HarvestableConfig = Config;
}

void AHarvestable::BeginPlay()
{
    // Bound before Super::BeginPlay, so that a state broadcast raised during it would already be
    // heard.
    HarvestableComponent->OnHarvested.Add(TScriptDelegate<void()>::Create(this, FName("OnHarvested"), &AHarvestable::OnHarvested));
    HarvestableComponent->OnRegenerated.Add(TScriptDelegate<void()>::Create(this, FName("OnRegenerated"), &AHarvestable::OnRegenerated));
    // Read before a harvest can switch collision off: taken after OnHarvested, it would be
    // NoCollision, and OnRegenerated would then bring back a plant without collision.
    MeshCollision = MeshComponent->GetCollisionEnabled();
    Super::BeginPlay();
}

void AHarvestable::EndPlay(EEndPlayReason Reason)
{
    HarvestableComponent->OnHarvested.Remove(this, FName("OnHarvested"));
    HarvestableComponent->OnRegenerated.Remove(this, FName("OnRegenerated"));
    Super::EndPlay(Reason);
}

void AHarvestable::OnHarvested()
{
    MeshComponent->SetVisibility(false, false);
    MeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void AHarvestable::OnRegenerated()
{
    MeshComponent->SetVisibility(true, false);
    MeshComponent->SetCollisionEnabled(MeshCollision);
}
