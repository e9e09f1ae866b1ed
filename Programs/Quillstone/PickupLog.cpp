#include "PickupLog.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Pickups/Lootable.h"
#include "Pickups/LootableComponent.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstonePickups);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePickups, Log);

// Hears one lootable's script events.
class UPickupLogListener : public UObject
{
    QS_CLASS(UPickupLogListener, UObject)
public:
    // With what the player now holds of the item.
    void OnPickedUp()
    {
        const ALootable* Owner = Lootable.Get();
        const UItemBaseDataAsset* Item = Owner ? Owner->LootableComponent->Item : nullptr;
        UInventoryComponent* Player = Owner ? UInventorySubsystem::GetPlayerInventoryComponent(Owner) : nullptr;
        UInventorySubsystem* Inventories = Owner ? UInventorySubsystem::Get(Owner) : nullptr;
        if (!Owner)
        {
            return;
        }
        const int32 Held = Player && Inventories && Item ? Player->GetItemQuantity(Inventories->GetItemHandle(Item, 0), true) : 0;
        QS_LOG(LogQuillstonePickups, Display, "Lootable taken: %s, player holds item %s x%d", Owner->GetName().c_str(),
               Item ? Item->ItemID.ToString().c_str() : "none", Held);
    }
    void OnRegenerated()
    {
        if (const ALootable* Owner = Lootable.Get())
        {
            QS_LOG(LogQuillstonePickups, Display, "Lootable available: %s", Owner->GetName().c_str());
        }
    }
    TWeakObjectPtr<ALootable> Lootable;
};
QS_IMPLEMENT_CLASS(UPickupLogListener, "QuillstoneGame")

void QuillstonePickupLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor<ALootable>([](ALootable* Lootable) {
        ULootableComponent* Component = Lootable->LootableComponent;
        const UItemBaseDataAsset* Item = Component->Item;
        QS_LOG(LogQuillstonePickups, Display, "Lootable: %s, item %s x%d-%d, %s", Lootable->GetName().c_str(), Item ? Item->ItemID.ToString().c_str() : "none",
               Component->MinQuantity, Component->MaxQuantity, Component->IsPickedUp() ? "taken" : "available");
        auto* Listener = NewObject<UPickupLogListener>(Lootable);
        Listener->Lootable = Lootable;
        Component->OnPickedUp.Add(TScriptDelegate<void()>::Create(Listener, "OnPickedUp", &UPickupLogListener::OnPickedUp));
        Component->OnRegenerated.Add(TScriptDelegate<void()>::Create(Listener, "OnRegenerated", &UPickupLogListener::OnRegenerated));
    });
}
