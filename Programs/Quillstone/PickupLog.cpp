/*
 * Logs lootables and harvestable plants as they are taken, harvested or grown back. Watch prints
 * the state of the lootables already in the world and gives each a listener object, whose methods
 * are bound to the component's script delegates. Painted plants have no actor at first, so they
 * are handled when the instance subsystem converts one: its state is printed and it gets a
 * listener of its own.
 */
#include "PickupLog.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "EiiWorldSubsystem.h"
#include "Harvestables/Harvestable.h"
#include "Harvestables/HarvestableComponent.h"
#include "Harvestables/HarvestableSubsystem.h"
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
    // The listener is a registered UObject because the script delegates below are created from an
    // object, a method name and a method.
    QS_CLASS(UPickupLogListener, UObject)
public:
    // With what the player now holds of the item.
    void OnPickedUp()
    {
        const ALootable* Owner = Lootable.Get();
        // Everything after the owner is looked up with null checks, so a lootable without an item,
        // or a world without a player inventory, still prints its line.
        const UItemBaseDataAsset* Item = Owner ? Owner->LootableComponent->Item : nullptr;
        UInventoryComponent* Player = Owner ? UInventorySubsystem::GetPlayerInventoryComponent(Owner) : nullptr;
        UInventorySubsystem* Inventories = Owner ? UInventorySubsystem::Get(Owner) : nullptr;
        if (!Owner)
        {
            return;
        }
        // Falls back to 0 when the player's inventory, the subsystem or the item is missing, so
        // "x0" does not prove that an inventory was read.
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
    // Set right after creation and before the delegates are bound, since the methods above print
    // nothing without it.
    TWeakObjectPtr<ALootable> Lootable;
};
QS_IMPLEMENT_CLASS(UPickupLogListener, "QuillstoneGame")

// Hears one harvestable's script events (the plant is hidden as harvested, or shows again).
class UHarvestLogListener : public UObject
{
    QS_CLASS(UHarvestLogListener, UObject)
public:
    // The configured quantity range is printed next to what the player holds. The amount this
    // harvest gave is not printed: "x1-3" followed by "x7" means one to three are configured and
    // seven are held now.
    void OnHarvested()
    {
        const AHarvestable* Owner = Harvestable.Get();
        if (!Owner)
        {
            return;
        }
        const FHarvestableConfig& Config = Owner->HarvestableComponent->HarvestableConfig;
        UInventoryComponent* Player = UInventorySubsystem::GetPlayerInventoryComponent(Owner);
        UInventorySubsystem* Inventories = UInventorySubsystem::Get(Owner);
        const int32 Held = Player && Inventories && Config.Item ? Player->GetItemQuantity(Inventories->GetItemHandle(Config.Item, 0), true) : 0;
        QS_LOG(LogQuillstonePickups, Display, "Harvestable harvested: %s, item %s x%d-%d, player holds item %s x%d", Owner->GetName().c_str(),
               Config.Item ? Config.Item->ItemID.ToString().c_str() : "none", Config.MinQuantity, Config.MaxQuantity,
               Config.Item ? Config.Item->ItemID.ToString().c_str() : "none", Held);
    }
    void OnRegenerated()
    {
        if (const AHarvestable* Owner = Harvestable.Get())
        {
            QS_LOG(LogQuillstonePickups, Display, "Harvestable available: %s", Owner->GetName().c_str());
        }
    }
    // The plant this listener speaks for; LogConvertedPlant sets it before binding.
    TWeakObjectPtr<AHarvestable> Harvestable;
};
QS_IMPLEMENT_CLASS(UHarvestLogListener, "QuillstoneGame")

namespace
{
// A painted plant in the player's range became a harvestable actor.
void LogConvertedPlant(AActor* Actor)
{
    // Instances can be converted into other actors too; those fail the cast and are ignored.
    auto* Harvestable = Cast<AHarvestable>(Actor);
    if (!Harvestable)
    {
        return;
    }
    const FVector At = Harvestable->GetActorLocation();
    const UHarvestableSubsystem* Harvestables = Harvestable->GetWorld() ? Harvestable->GetWorld()->GetSubsystem<UHarvestableSubsystem>() : nullptr;
    // Without the harvestable subsystem the plant is reported as available.
    QS_LOG(LogQuillstonePickups, Display, "Painted plant in range: %s at X=%.1f Y=%.1f, %s", Harvestable->GetName().c_str(), At.X, At.Y,
           Harvestables && Harvestables->IsHarvested(*Harvestable->HarvestableComponent) ? "harvested" : "available");
    // One listener per plant, with the plant as its outer. The delegates pass no arguments, so the
    // listener's own pointer is what tells which plant is meant.
    auto* Listener = NewObject<UHarvestLogListener>(Harvestable);
    Listener->Harvestable = Harvestable;
    Harvestable->HarvestableComponent->OnHarvested.Add(TScriptDelegate<void()>::Create(Listener, "OnHarvested", &UHarvestLogListener::OnHarvested));
    Harvestable->HarvestableComponent->OnRegenerated.Add(TScriptDelegate<void()>::Create(Listener, "OnRegenerated", &UHarvestLogListener::OnRegenerated));
}
} // namespace

void QuillstonePickupLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    if (UEiiWorldSubsystem* Instances = World->GetSubsystem<UEiiWorldSubsystem>())
    {
        // Hears conversions from now on; plants converted before this call are not listed. It is
        // bound ahead of the lootables but does not depend on them.
        Instances->OnInstanceConverted.AddLambda(&LogConvertedPlant);
    }
    World->ForEachActor<ALootable>([](ALootable* Lootable) {
        ULootableComponent* Component = Lootable->LootableComponent;
        const UItemBaseDataAsset* Item = Component->Item;
        // The starting state is printed before the listener is bound, so it comes ahead of any
        // change of the same lootable.
        QS_LOG(LogQuillstonePickups, Display, "Lootable: %s, item %s x%d-%d, %s", Lootable->GetName().c_str(), Item ? Item->ItemID.ToString().c_str() : "none",
               Component->MinQuantity, Component->MaxQuantity, Component->IsPickedUp() ? "taken" : "available");
        auto* Listener = NewObject<UPickupLogListener>(Lootable);
        Listener->Lootable = Lootable;
        Component->OnPickedUp.Add(TScriptDelegate<void()>::Create(Listener, "OnPickedUp", &UPickupLogListener::OnPickedUp));
        Component->OnRegenerated.Add(TScriptDelegate<void()>::Create(Listener, "OnRegenerated", &UPickupLogListener::OnRegenerated));
    });
}
