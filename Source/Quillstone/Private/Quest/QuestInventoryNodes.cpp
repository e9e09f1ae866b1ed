/*
 * Implements quest graph nodes that act on inventories: they lock inventory functions, cache and
 * restore loadouts, equip the player, change, clear, swap and transfer stored items, and unlock
 * recipes. Each Activate looks up its subsystems through the node's world or game instance and
 * fires "Out" on every path, some nodes first and others last, so a failed step does not stop the
 * graph. FInventoryTarget pairs a storage id with the live component of a loaded actor, which lets
 * the same node code reach actors that are not loaded. Swap and transfer get both of their ends
 * from StorageExchange, while modify and clear build one target themselves. Item assets pass
 * through ResolveQuestItem before a handle is taken, so New Game+ replacement applies to all of
 * them.
 */
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "Crafting/CraftingSubsystem.h"
#include "Framework/Actor.h"
#include "Items/ItemBaseDataAsset.h"
#include "PersistencySystemInterface.h"
#include "Quest/QuestItemTransactionRewards.h"
#include "Quest/QuestNodeClearInventory.h"
#include "Quest/QuestNodeEquipItemsOnPlayer.h"
#include "Quest/QuestNodeInventoryPanelManager.h"
#include "Quest/QuestNodeInventorySetTemporaryQuestItem.h"
#include "Quest/QuestNodeModifyInventory.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodePlayerLoadouts.h"
#include "Quest/QuestNodeSetLootingEnabled.h"
#include "Quest/QuestNodeSwapPlayerInventory.h"
#include "Quest/QuestNodeTransferItemsBetweenStorage.h"
#include "Quest/QuestNodeUnlockCraftingRecipe.h"
#include "QuestSystemInterface.h"
#include "VantrelWorldTags.h"
#include "Core/Random.h"

#include <algorithm>
#include <optional>

QS_IMPLEMENT_CLASS(UQuestNodeInventoryPanelManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, OperationType);
    QS_PROPERTY(C, InventoryFunctionalityTypes);
})
QS_IMPLEMENT_CLASS(UQuestNodeCachePlayerLoadouts, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeRestorePlayerLoadoutsFromCache, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeSetLootingEnabled, "Quillstone", [](auto& C) { QS_PROPERTY(C, bIsLootingEnabled); })
QS_IMPLEMENT_STRUCT(FInventoryOperation, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, bMarkItemAsNew);
})
QS_IMPLEMENT_CLASS(UQuestNodeModifyInventory, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Operations);
    QS_PROPERTY(C, TargetActor);
})
QS_IMPLEMENT_CLASS(UQuestNodeClearInventory, "Quillstone", [](auto& C) { QS_PROPERTY(C, TargetInventoryReference); })
QS_IMPLEMENT_CLASS(UQuestNodeEquipItemsOnPlayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Mode);
    QS_PROPERTY(C, EquipItems);
    QS_PROPERTY(C, bMarkItemsAsNew);
    QS_PROPERTY(C, bEquipInAllLoadouts);
})
QS_IMPLEMENT_CLASS(UQuestNodeSwapPlayerInventory, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetStorageReference);
    QS_PROPERTY(C, bGeneratePlayerInventoryLevelsAfterSwap);
})
QS_IMPLEMENT_CLASS(UQuestNodeTransferItemsBetweenStorage, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Direction);
    QS_PROPERTY(C, bTransferAllItems);
    QS_PROPERTY(C, ItemType);
    QS_PROPERTY(C, TargetStorageReference);
})
QS_IMPLEMENT_CLASS(UQuestNodeInventorySetTemporaryQuestItem, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ItemDataAsset);
    QS_PROPERTY(C, bSetAsQuestItem);
})
QS_IMPLEMENT_CLASS(UQuestNodeUnlockCraftingRecipe, "Quillstone", [](auto& C) { QS_PROPERTY(C, ForItem); })

namespace
{
// The constructors in this file share this pin setup. The name "Out" must stay the same as the
// string the Activate methods pass to TriggerOutput.
void AddInOutPins(UQuestNode& Node)
{
    Node.AddInputPin(FName("In"));
    Node.AddOutputPin(FName("Out"));
}

// Gives null when the node has no world, so callers test the result before using it.
UInventoryComponent* PlayerInventoryOf(const UQuestNode& Node)
{
    UWorld* World = QuestNodeWorld(Node);
    return World ? UInventorySubsystem::GetPlayerInventoryComponent(World) : nullptr;
}

void Report(UQuestNode& Node, const char* Text) { Node.ReportError(FText::FromString(Text)); }

// Persistency is looked up on the world, while the inventory subsystem comes from the game service
// lookup, so one can be present without the other.
UPersistencySystemInterface* PersistencyOf(const UQuestNode& Node)
{
    UWorld* World = QuestNodeWorld(Node);
    return World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
}

// The two services the storage nodes work through; both null, with the node's error reported, when either is missing.
struct FInventoryServices
{
    UPersistencySystemInterface* Persistency = nullptr;
    UInventorySubsystem* Inventories = nullptr;
};
FInventoryServices InventoryServicesOf(UQuestNode& Node)
{
    FInventoryServices Services{PersistencyOf(Node), QuestNodeGameService<UInventorySubsystem>(Node)};
    if (!Services.Persistency || !Services.Inventories)
    {
        Report(Node, "Persistency System or Inventory System is missing");
        // Both pointers are cleared even if one was found. Callers test Persistency alone and then
        // dereference Inventories, so handing back a half-filled pair would break them.
        return {};
    }
    return Services;
}

// The handle of a node's item (level 0, its New Game+ version while item versions apply); InvalidItemHandle for none.
FItemHandle ResolveItemHandle(const UQuestNode& Node, UInventorySubsystem& Inventories, UItemBaseDataAsset* Item)
{
    // The asset is replaced before the handle is taken, so the handle belongs to the New Game+
    // item and not to the one set on the node.
    return Inventories.GetItemHandle(QuestItemTransactionRewards::ResolveQuestItem(QuestNodeGameInstance(Node), Item), 0);
}

// Where a node changes items: the live inventory of a loaded actor and its storage id, or only the storage id of a
// placed actor that is not loaded, whose stored record then changes.
struct FInventoryTarget
{
    // 0 means that there is no storage id.
    int32 StorageId = 0;
    UInventoryComponent* Inventory = nullptr;

    // A component without an id is enough here. Code that works purely by id, such as clearing or
    // swapping, has to test StorageId itself.
    bool IsValid() const { return StorageId != 0 || Inventory; }
    // A component that is loaded but not ready does not count as live, so Add and Remove then
    // change the stored record through the id.
    bool IsLive() const { return Inventory && Inventory->IsReady(); }
    // Adds without a weight check: what a quest moves must arrive.
    void Add(UInventorySubsystem& Inventories, FItemHandle Handle, int32 Count) const
    {
        if (IsLive())
        {
            Inventory->AddItemInternal(Handle, Count, true, true);
        }
        else
        {
            // The quantity is a signed change: adding 3 passes 3 here, and Remove passes -3 for
            // the same count.
            Inventories.ChangeStoredItemQuantity(StorageId, Handle, Count);
        }
    }
    // Whether the units were there to take.
    bool Remove(UInventorySubsystem& Inventories, FItemHandle Handle, int32 Count) const
    {
        // Both branches come down to one bool, so the transfer can decide whether to add on the
        // other side without knowing which kind of target it took from.
        return IsLive() ? Inventory->RemoveItem(Handle, Count) == EInventoryResult::Success : Inventories.ChangeStoredItemQuantity(StorageId, Handle, -Count);
    }
    // Tests for the component and not for IsLive, so listeners of a loaded inventory are told even
    // when the stored record was changed. An actor that is not loaded has no one to tell.
    void BroadcastContentsChanged() const
    {
        if (Inventory)
        {
            Inventory->OnInventoryContentsChanged.Broadcast();
        }
    }
};

// A placed actor's storage: its persistent id, and its inventory while the actor is loaded.
FInventoryTarget StaticTarget(const UPersistencySystemInterface& Persistency, const UStaticBaseReference& Reference)
{
    const TSoftObjectPtr<AActor> Path = Reference.GetActorPtr();
    AActor* Actor = Path.Get();
    // The id is looked up from the soft path, which needs no loaded actor. Get() does not load one
    // either, so an unloaded actor yields its id with a null inventory.
    return {Persistency.GetIdForSoftActor(Path), Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr};
}

FInventoryTarget PlayerTarget(const UQuestNode& Node)
{
    UInventoryComponent* Inventory = PlayerInventoryOf(Node);
    // The id is read from the component, so without a player inventory both members stay empty and
    // a test of StorageId covers both.
    return {Inventory ? int32(Inventory->GetStorageId()) : 0, Inventory};
}

// What a swap or transfer works with: the inventory service, a placed actor's storage with a storage id, and the
// player's inventory; reported and none when one is missing.
struct FStorageExchange
{
    // A reference, because the exchange is built only after the services were found.
    UInventorySubsystem& Inventories;
    FInventoryTarget Storage;
    FInventoryTarget Player;
};

// Runs its checks in a fixed order: services, kind of reference, storage id, player inventory. The
// first one to fail reports once and ends the lookup, so callers just return on an empty result
// and report nothing more.
std::optional<FStorageExchange> StorageExchange(UQuestNode& Node, const FActorReference& Reference)
{
    const auto [Persistency, Inventories] = InventoryServicesOf(Node);
    if (!Persistency)
    {
        return std::nullopt;
    }
    const auto* Static = Cast<UStaticBaseReference>(Reference.ReferenceType);
    if (!Static)
    {
        Report(Node, "Invalid target actor reference - must be Static Actor Reference");
        return std::nullopt;
    }
    const FInventoryTarget Storage = StaticTarget(*Persistency, *Static);
    // Tests the id and not IsValid, because swapping and listing stacks go by storage id; a loaded
    // component alone would not be enough.
    if (Storage.StorageId == 0)
    {
        Report(Node, "Target Storage ID not found");
        return std::nullopt;
    }
    const FInventoryTarget Player = PlayerTarget(Node);
    if (Player.StorageId == 0)
    {
        Report(Node, "Player inventory is missing");
        return std::nullopt;
    }
    // The result holds a reference and plain pointers that keep nothing alive, so use it within
    // the current activation and do not store it.
    return FStorageExchange{*Inventories, Storage, Player};
}
} // namespace

UQuestNodeInventoryPanelManager::UQuestNodeInventoryPanelManager() { AddInOutPins(*this); }

void UQuestNodeInventoryPanelManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UInventorySubsystem* Inventories = QuestNodeGameService<UInventorySubsystem>(*this))
    {
        // The helper gets Drop, Use and EquipUnequip as one list, the node's own selection as
        // another, and a callback that switches a single function on the inventory subsystem. A
        // new functionality type has to be added to the first list to be part of that set.
        QuestNodeApplyLockOperation(uint8(OperationType),
                                    std::vector<EInventoryFunctionalityType>{EInventoryFunctionalityType::Drop, EInventoryFunctionalityType::Use,
                                                                             EInventoryFunctionalityType::EquipUnequip},
                                    InventoryFunctionalityTypes,
                                    [Inventories](EInventoryFunctionalityType Function, bool bEnabled) { Inventories->SetFunctionalityEnabled(Function, bEnabled); });
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeCachePlayerLoadouts::UQuestNodeCachePlayerLoadouts() { AddInOutPins(*this); }

void UQuestNodeCachePlayerLoadouts::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The node keeps no copy of the loadouts; the call goes to the player's inventory component.
    // The restore node works on that same component, so the two are paired only by their order in
    // the graph.
    if (UInventoryComponent* Inventory = PlayerInventoryOf(*this))
    {
        Inventory->CacheLoadouts();
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeRestorePlayerLoadoutsFromCache::UQuestNodeRestorePlayerLoadoutsFromCache() { AddInOutPins(*this); }

void UQuestNodeRestorePlayerLoadoutsFromCache::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UInventoryComponent* Inventory = PlayerInventoryOf(*this))
    {
        Inventory->RestoreLoadoutsFromCache();
    }
    Activation.TriggerOutput("Out");
}

UQuestNodeSetLootingEnabled::UQuestNodeSetLootingEnabled() { AddInOutPins(*this); }

void UQuestNodeSetLootingEnabled::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        // The fact stores the opposite of the property: bIsLootingEnabled true writes 0, false
        // writes 1. Code that reads the fact must treat 1 as looting being off.
        Facts->FactSetInt(TAG_Gamestate_Inventory_LootingDisabled, bIsLootingEnabled ? 0 : 1);
    }
    Activation.TriggerOutput("Out");
}

void UQuestNodeModifyInventory::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fires ahead of every check, so the quest goes on even if no target is found or an item is
    // missing.
    Activation.TriggerOutput("Out");
    const auto [Persistency, Inventories] = InventoryServicesOf(*this);
    if (!Persistency)
    {
        return;
    }
    FInventoryTarget Target;
    // A static reference is looked up by persistent id and so also works for an actor that is not
    // loaded. Any other kind has to resolve to an actor in the world; if several match, the first
    // is used.
    if (const auto* Static = Cast<UStaticBaseReference>(TargetActor.ReferenceType))
    {
        Target = StaticTarget(*Persistency, *Static);
    }
    else if (AActor* Actor = FActorReferenceResolveContext(QuestNodeWorld(*this), TargetActor).GetFirstActor())
    {
        Target.Inventory = Actor->FindComponentByClass<UInventoryComponent>();
        Target.StorageId = Target.Inventory ? int32(Target.Inventory->GetStorageId()) : 0;
    }
    // Either half of the target will do, since the operations below use the component if there is
    // one and the id otherwise.
    if (!Target.IsValid())
    {
        Report(*this, "No Target for Inventory Operation found");
        return;
    }
    for (const FInventoryOperation& Operation : Operations)
    {
        // A missing item skips just this operation; the ones after it still run.
        if (!Operation.Item)
        {
            Report(*this, "Missing item in inventory operation");
            continue;
        }
        const FItemHandle Handle = ResolveItemHandle(*this, *Inventories, Operation.Item);
        // Every type other than AddItem is handled as a removal.
        const bool bAdd = Operation.Type == EInventoryOperationType::AddItem;
        if (Target.Inventory && bAdd)
        {
            // The last argument is the reverse of the property: bMarkItemAsNew true is passed as
            // false.
            Target.Inventory->TryAddItemChecked(Handle, Operation.Count, !Operation.bMarkItemAsNew);
        }
        else if (Target.Inventory)
        {
            Target.Inventory->RemoveItem(Handle, Operation.Count);
        }
        else
        {
            // The sign carries the direction: a removal with Count 5 is passed as -5.
            Inventories->ChangeStoredItemQuantity(Target.StorageId, Handle, bAdd ? Operation.Count : -Operation.Count);
        }
    }
}

void UQuestNodeClearInventory::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    const auto [Persistency, Inventories] = InventoryServicesOf(*this);
    if (!Persistency)
    {
        return;
    }
    FInventoryTarget Target;
    // Just two kinds of reference are handled, a placed actor and the player; anything else is
    // reported and leaves all inventories as they were.
    if (const auto* Static = Cast<UStaticBaseReference>(TargetInventoryReference.ReferenceType))
    {
        Target = StaticTarget(*Persistency, *Static);
    }
    else if (Cast<UPlayerReference>(TargetInventoryReference.ReferenceType))
    {
        Target = PlayerTarget(*this);
    }
    else
    {
        Report(*this, "Unsupported actor references");
        return;
    }
    // The reset below goes by id, so a loaded component without one cannot be cleared here.
    if (Target.StorageId == 0)
    {
        Report(*this, "Invalid Inventory ID");
        return;
    }
    if (Target.Inventory)
    {
        // The slots give back what their items apply before the record they point into goes.
        std::vector<EEquipmentSlotType> Slots;
        // The slot keys are copied first so that no loop is walking EquipmentSlots while
        // CleanEquipmentSlot works on the same component.
        for (const auto& [Slot, Default] : Target.Inventory->EquipmentSlots)
        {
            Slots.push_back(Slot);
        }
        for (const EEquipmentSlotType Slot : Slots)
        {
            Target.Inventory->CleanEquipmentSlot(Slot, true);
        }
    }
    // The live inventory works on the stored record of its id, so one reset empties both. The emptied storage counts
    // as looted, so that its loot table does not fill it again.
    Inventories->CreateStoredInventory(uint32(Target.StorageId));
    // Must come after the reset, or the flag would be set on contents that are then thrown away.
    // The |= leaves any other state flags of the record alone.
    Inventories->GetPersistentData().FindOrAddStorage(Target.StorageId).StateFlags |= StorageFlagLootGenerated;
    Target.BroadcastContentsChanged();
}

void UQuestNodeEquipItemsOnPlayer::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    UInventorySubsystem* Inventories = QuestNodeGameService<UInventorySubsystem>(*this);
    if (!Inventories)
    {
        Report(*this, "Inventory System is missing");
        return;
    }
    UInventoryComponent* Inventory = PlayerInventoryOf(*this);
    if (!Inventory)
    {
        Report(*this, "Player inventory is missing");
        return;
    }
    // One stream, seeded from the inventory's loot seed, serves all slots of this activation. A
    // rolled level therefore depends on the seed and on the rolls made for earlier entries, so
    // reordering the loop can change the results.
    FRandomStream Stream(int32(Inventory->GetLootSeed(0)));
    for (const auto& [Slot, Item] : EquipItems)
    {
        // The slot serves only as this check; the equip calls below receive the item's handle. A
        // slot the inventory lacks skips its own entry and leaves the others to run.
        if (!Inventory->EquipmentSlots.contains(Slot))
        {
            Report(*this, "Slot missing from target inventory");
            continue;
        }
        UItemBaseDataAsset* Resolved = QuestItemTransactionRewards::ResolveQuestItem(QuestNodeGameInstance(*this), Item);
        // An entry without an item is passed over with no error.
        if (!Resolved)
        {
            continue;
        }
        // What the player holds is equipped at the level it has.
        if (const FItemHandle Held = Inventory->GetHandleForAssetInInventory(Resolved); Held != InvalidItemHandle)
        {
            Inventory->TryEquipItem(Held, false, bEquipInAllLoadouts);
        }
        else if (Mode == EEquipItemMode::AddMissingAndEquip)
        {
            // Reached only for an item the player does not hold, and only in the mode that adds
            // missing items; in other modes such an entry has no effect. The level is rolled
            // against the owner's level.
            const uint8 Level = Inventories->RollItemLevel(Inventory, Resolved, Inventory->GetOwnerLevel(), Stream);
            // As in the modify node, the "new" flag is passed reversed.
            Inventory->TryAddAndEquipItem(Inventories->GetItemHandle(Resolved, Level), !bMarkItemsAsNew, bEquipInAllLoadouts);
        }
    }
}

void UQuestNodeSwapPlayerInventory::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    const std::optional<FStorageExchange> Exchange = StorageExchange(*this, TargetStorageReference);
    if (!Exchange)
    {
        return;
    }
    const FInventoryTarget& Player = Exchange->Player;
    const FInventoryTarget& Storage = Exchange->Storage;
    // Read before the swap so that the same loadout index can be applied to the new contents
    // afterwards.
    const int32 Loadout = Player.Inventory->GetActiveLoadoutIndex();
    // The contents change places while each owner keeps its id. If the swap is refused, the level
    // roll, the loadout switch and the broadcasts are all skipped, since nothing has changed.
    if (!Exchange->Inventories.SwapStorages(Player.StorageId, Storage.StorageId))
    {
        return;
    }
    if (bGeneratePlayerInventoryLevelsAfterSwap && Player.Inventory->GetStorage())
    {
        // GetStorage now gives the record the player received. The roll comes before SwitchLoadout
        // so that the switch works on items whose levels are already filled in.
        Player.Inventory->RollMissingItemLevels(Player.Inventory->GetStorage());
    }
    // The player's old equipment now lies under the storage's id: the loadout changes from it to the new contents.
    Player.Inventory->SwitchLoadout(Loadout, uint32(Storage.StorageId), uint32(Player.StorageId));
    // Both sides changed, so both are told; for a storage whose actor is not loaded the second
    // call does nothing.
    Player.BroadcastContentsChanged();
    Storage.BroadcastContentsChanged();
}

void UQuestNodeTransferItemsBetweenStorage::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    const std::optional<FStorageExchange> Exchange = StorageExchange(*this, TargetStorageReference);
    if (!Exchange)
    {
        return;
    }
    UInventorySubsystem* Inventories = &Exchange->Inventories;
    const FInventoryTarget& Player = Exchange->Player;
    const FInventoryTarget* Storage = &Exchange->Storage;
    // Every direction other than PlayerToStorage moves items from the storage to the player. Both
    // lines have to test the same value, or the source and the destination could be the same side.
    const FInventoryTarget& From = Direction == ETransferDirection::PlayerToStorage ? Player : *Storage;
    const FInventoryTarget& To = Direction == ETransferDirection::PlayerToStorage ? *Storage : Player;
    // The stacks are listed first: taking them changes the record being walked.
    std::vector<std::pair<FItemHandle, int32>> Moving;
    // The stacks are read from the stored record for live inventories too. Without a record the
    // list stays empty and no item moves.
    if (const FInventoryStorageState* Source = Inventories->GetPersistentData().FindStorage(From.StorageId))
    {
        // ItemHandles and ItemQuantities are parallel arrays, so one index addresses both halves
        // of a stack.
        for (size_t Stack = 0; Stack < Source->ItemHandles.size(); ++Stack)
        {
            const FItemHandle Handle = Source->ItemHandles[Stack];
            // A negative handle is skipped without an asset lookup.
            const UItemBaseDataAsset* Item = Handle >= 0 ? Inventories->GetAssetForItem(Handle) : nullptr;
            // bTransferAllItems overrides the type filter. With it off and ItemType set to
            // Consumable, a stack of 5 consumables is listed as its handle with 5, while items of
            // other types and stacks of 0 are left out.
            if (Item && Source->ItemQuantities[Stack] > 0 && (bTransferAllItems || Item->ItemType == ItemType))
            {
                Moving.emplace_back(Handle, Source->ItemQuantities[Stack]);
            }
        }
    }
    // Each stack moves on its own: one handle lying in two stacks of 3 and 4 gives two entries,
    // and 7 units arrive if both removals succeed.
    for (const auto& [Handle, Count] : Moving)
    {
        // Only what left the source arrives, so nothing is doubled or lost.
        if (From.Remove(*Inventories, Handle, Count))
        {
            To.Add(*Inventories, Handle, Count);
        }
    }
    // Whether this event goes out depends on what the node asked for, not on how much was moved.
    // Transfers of one other item type raise only the two contents events below.
    if (bTransferAllItems || ItemType == EItemType::Consumable)
    {
        Inventories->OnStorageItemsTransferredNative.Broadcast(From.StorageId, To.StorageId);
    }
    From.BroadcastContentsChanged();
    To.BroadcastContentsChanged();
}

UQuestNodeInventorySetTemporaryQuestItem::UQuestNodeInventorySetTemporaryQuestItem() { AddInOutPins(*this); }

void UQuestNodeInventorySetTemporaryQuestItem::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UInventorySubsystem* Inventories = QuestNodeGameService<UInventorySubsystem>(*this);
    if (!ItemDataAsset)
    {
        Report(*this, "No item set");
    }
    else if (Inventories)
    {
        // The list is keyed by the level 0 handle, so setting and unsetting must both resolve the
        // item this way to meet the same entry.
        const FItemHandle Handle = ResolveItemHandle(*this, *Inventories, ItemDataAsset);
        const UItemBaseDataAsset* Item = Handle != InvalidItemHandle ? Inventories->GetAssetForItem(Handle) : nullptr;
        std::vector<FItemHandle>& Temporary = Inventories->GetPersistentData().ExtraQuestItemHandles;
        // Looked up first so that setting the same item twice does not list it twice.
        const bool bListed = std::ranges::find(Temporary, Handle) != Temporary.end();
        // An item whose own type is already Quest is left out, whether the node sets or unsets it;
        // the list holds just the extra ones.
        if (Handle != InvalidItemHandle && !(Item && Item->ItemType == EItemType::Quest))
        {
            if (bSetAsQuestItem && !bListed)
            {
                Temporary.push_back(Handle);
            }
            else if (!bSetAsQuestItem)
            {
                // Removes each entry equal to the handle and does nothing if there is none.
                std::erase(Temporary, Handle);
            }
        }
    }
    Activation.TriggerOutput("Out");
}

void UQuestNodeUnlockCraftingRecipe::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    UInventorySubsystem* Inventories = QuestNodeGameService<UInventorySubsystem>(*this);
    UWorld* World = QuestNodeWorld(*this);
    UCraftingSubsystem* Crafting = World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr;
    // Any missing part ends the node quietly, with "Out" already fired; only an item without a
    // recipe is reported.
    if (!ForItem || !Inventories || !Crafting)
    {
        return;
    }
    const FItemHandle Handle = ResolveItemHandle(*this, *Inventories, ForItem);
    // Both the test and the unlock use the resolved handle, so in New Game+ it is the replacement
    // item that needs the recipe.
    if (Crafting->IsItemCraftable(Handle))
    {
        Crafting->UnlockCraftingRecipeForItem(Handle);
    }
    else
    {
        Report(*this, "Item is not craftable (has no recipe).");
    }
}
