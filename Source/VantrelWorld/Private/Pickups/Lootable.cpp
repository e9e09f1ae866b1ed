/*
 * An actor whose loot disappears when taken and returns when it regenerates, while a second mesh
 * stays in place. The lootable component's two delegates drive the handlers that hide and show the
 * hideable mesh; they are bound in BeginPlay and released in EndPlay.
 */
#include "Pickups/Lootable.h"
#include "PersistencyComponent.h"
#include "Pickups/LootableComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ALootable, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, PersistentMesh);
    QS_PROPERTY(C, HideableMesh);
    QS_PROPERTY(C, LootableComponent);
    QS_PROPERTY(C, PersistencyComponent);
})

ALootable::ALootable()
{
    PersistentMesh = CreateDefaultSubobject<UStaticMeshComponent>("PersistentMesh");
    // The other components attach to this mesh, so it is created first and made the root.
    SetRootComponent(PersistentMesh);
    HideableMesh = CreateDefaultSubobject<UStaticMeshComponent>("HideableMesh");
    HideableMesh->SetupAttachment(PersistentMesh);
    LootableComponent = CreateDefaultSubobject<ULootableComponent>("Lootable");
    LootableComponent->SetupAttachment(PersistentMesh);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(PersistentMesh);
}

void ALootable::BeginPlay()
{
    // Binding happens before Super::BeginPlay so that a state announced during that call is not
    // missed.
    LootableComponent->OnPickedUp.Add(TScriptDelegate<void()>::Create(this, FName("OnLootablePickedUp"), &ALootable::OnLootablePickedUp));
    LootableComponent->OnRegenerated.Add(TScriptDelegate<void()>::Create(this, FName("OnLootableRegenerated"), &ALootable::OnLootableRegenerated));
    // The collision mode is remembered before a pick-up can switch it off. Read later, it could be
    // NoCollision, and regeneration would restore that.
    HideableMeshCollision = HideableMesh->GetCollisionEnabled();
    Super::BeginPlay();
}

void ALootable::EndPlay(EEndPlayReason Reason)
{
    // Removal finds the binding by object and name, so these names must match the ones in
    // BeginPlay.
    LootableComponent->OnPickedUp.Remove(this, FName("OnLootablePickedUp"));
    LootableComponent->OnRegenerated.Remove(this, FName("OnLootableRegenerated"));
    Super::EndPlay(Reason);
}

void ALootable::OnLootablePickedUp()
{
    HideableMesh->SetVisibility(false, false);
    // Hiding alone would leave an invisible obstacle, so collision goes off as well.
    HideableMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void ALootable::OnLootableRegenerated()
{
    HideableMesh->SetVisibility(true, false);
    HideableMesh->SetCollisionEnabled(HideableMeshCollision);
}
