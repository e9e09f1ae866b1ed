#include "Appearance/AppearanceComponent.h"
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
QS_IMPLEMENT_ABSTRACT_CLASS(UAppearanceComponent, "VantrelInventory")
QS_IMPLEMENT_CLASS(UQuillstoneInventoryProvider, "VantrelInventory")

QS_IMPLEMENT_CLASS(UItemBaseDataAsset, "VantrelInventory")
QS_IMPLEMENT_STRUCT(FCountedItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Quantity);
})

uint32 UInventoryComponent::GetLootSeed(uint32 Salt) const
{
    const UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
    const uint32 RunSeed = Inventories ? Inventories->GetLootSeed() : 0;
    return HashCombineFast(HashCombineFast(RunSeed, GetStorageId()), Salt);
}
