/*
 * Builds a loot container whose effects are anchored to a child actor component, with interaction,
 * persistency and inventory parts beside it. The two spawn overrides only choose where an effect
 * goes; the base class calls them and holds the loaded systems and spawned components they share.
 */
#include "Interactable/LootContainer/ChildActorLootContainer.h"
#include "Focusable/InteractableComponent.h"
#include "InventoryComponent.h"
#include "PersistencyComponent.h"
#include "Framework/ChildActorComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AChildActorLootContainer, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, ChildActorComponent); })

AChildActorLootContainer::AChildActorLootContainer()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    ChildActorComponent = CreateDefaultSubobject<UChildActorComponent>("ChildActor");
    ChildActorComponent->SetupAttachment(Root);
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    InteractableComponent->SetupAttachment(Root);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(Root);
    InventoryComponent = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    // Root is in the list with its children, so the parent and the parts attached to it share one
    // mobility.
    for (USceneComponent* Placed : std::initializer_list<USceneComponent*>{Root, ChildActorComponent, InteractableComponent, PersistencyComponent})
    {
        Placed->SetMobility(EComponentMobility::Static);
    }
}

void AChildActorLootContainer::TrySpawnNecrospeakVFX()
{
    // An effect that is already up is kept, so repeated calls do not stack a second one.
    if (!SpawnedNecrospeakVFX)
    {
        SpawnedNecrospeakVFX = SpawnEffectAt(LoadedNecrospeakVFX, ChildActorComponent);
    }
}

void AChildActorLootContainer::TrySpawnQuestVFX()
{
    if (!SpawnedQuestItemVFX)
    {
        SpawnedQuestItemVFX = SpawnEffectAt(LoadedQuestItemVFX, ChildActorComponent);
    }
}
