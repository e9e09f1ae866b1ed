#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Animation/SkinnedMeshComponent.h"
#include "InventoryTypes.h"
#include "QuillstoneInventoryProvider.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSpawnedGarmentComponentInfo, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, SpawnedMeshComponent); })
QS_IMPLEMENT_CLASS(UAppearanceComponent, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, DeferredAppearance);
    QS_PROPERTY(C, SpawnedGarmentMeshComponents);
})
QS_IMPLEMENT_CLASS(UQuillstoneInventoryProvider, "VantrelInventory")

QS_IMPLEMENT_STRUCT(FCountedItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Quantity);
})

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
