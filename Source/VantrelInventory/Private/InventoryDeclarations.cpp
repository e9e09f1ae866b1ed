#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Animation/SkinnedMeshComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "QuillstoneInventoryProvider.h"
#include "Items/ItemBaseDataAsset.h"
#include "Core/Hash.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UInventoryComponent, "VantrelInventory")
QS_IMPLEMENT_ABSTRACT_CLASS(UInventorySubsystem, "VantrelInventory")
QS_IMPLEMENT_STRUCT(FSpawnedGarmentComponentInfo, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, SpawnedMeshComponent); })
QS_IMPLEMENT_CLASS(UAppearanceComponent, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, DeferredAppearance);
    QS_PROPERTY(C, SpawnedGarmentMeshComponents);
})
QS_IMPLEMENT_CLASS(UQuillstoneInventoryProvider, "VantrelInventory")

QS_IMPLEMENT_CLASS(UItemBaseDataAsset, "VantrelInventory")
QS_IMPLEMENT_STRUCT(FCountedItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Quantity);
})

namespace
{
const UInventorySubsystem* InventoriesOf(const UActorComponent& Component)
{
    const UWorld* World = Component.GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
}
} // namespace

void UInventoryComponent::EquipDefaultItemsPerSlot()
{
    const uint32 StorageId = GetStorageId();
    const UInventorySubsystem* Inventories = InventoriesOf(*this);
    if (StorageId == 0 || !Inventories)
    {
        return;
    }
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        const FItemHandle Item = Inventories->GetDefaultItemForSlot(StorageId, EEquipmentSlotType(Slot));
        if (Item != InvalidItemHandle)
        {
            EquipItem(Item, EEquipmentSlotType(Slot));
        }
    }
}

uint32 UInventoryComponent::GetLootSeed(uint32 Salt) const
{
    const UInventorySubsystem* Inventories = InventoriesOf(*this);
    const uint32 RunSeed = Inventories ? Inventories->GetLootSeed() : 0;
    return HashCombineFast(HashCombineFast(RunSeed, GetStorageId()), Salt);
}

void UAppearanceComponent::ForEachGarmentMeshComponent(const std::function<void(EAppearanceSlot, USkinnedMeshComponent*)>& Visit) const
{
    for (const auto& [Slot, Info] : SpawnedGarmentMeshComponents)
    {
        if (Info.SpawnedMeshComponent && !Info.SpawnedMeshComponent->IsBeingDestroyed())
        {
            Visit(Slot, Info.SpawnedMeshComponent);
        }
    }
}
