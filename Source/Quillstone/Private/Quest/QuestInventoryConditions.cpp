/*
 * Quest conditions on the inventories of the player or of referenced actors, and on equipment,
 * crafting and quick slots. Some read live state whenever EvaluateCondition runs. The item
 * received, item used and quick slot conditions ask about a moment, so they return the latch that
 * their controller set when the event fired. A controller binds to delegates in Start, re-tests or
 * latches when an event arrives, wakes the owner through WakeConditionOwner if the condition
 * holds, and unbinds in Stop. Destructors unbind too, so a controller dropped without Stop leaves
 * no handler behind.
 */
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Crafting/CraftingSubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionInventoryTypes.h"
#include "Quest/Conditions/QuestConditionItemUsedType.h"
#include "Quest/Conditions/QuestConditionQuickSlotType.h"
#include "Conditions/QuestConditionFilters.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Quest/QuestItemTransactionRewards.h"

#include <algorithm>

// The lambdas in this block list the settings that the conditions and their controllers read. The
// controllers hold only run state, so they are registered without properties.
QS_IMPLEMENT_CLASS(UQuestConditionInventoryType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseType);
    QS_PROPERTY(C, ExpectedResult);
    QS_PROPERTY(C, Items);
    QS_PROPERTY(C, Currencies);
    QS_PROPERTY(C, ItemSet);
    QS_PROPERTY(C, ItemSlotTypes);
    QS_PROPERTY(C, ItemTypes);
    QS_PROPERTY(C, bAny);
})
QS_IMPLEMENT_CLASS(UQuestConditionInventoryType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionInventoryEmptyType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionInventoryEmptyType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionCraftingType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PauseType); })
QS_IMPLEMENT_CLASS(UQuestConditionCraftingType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionQuickSlotType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, QuickSlotType);
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, bRequireUserInput);
})
QS_IMPLEMENT_CLASS(UQuestConditionQuickSlotType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionItemUsedType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ItemFilter); })
QS_IMPLEMENT_CLASS(UQuestConditionItemUsedType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionPlayerEquipmentType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, Slots);
})
QS_IMPLEMENT_CLASS(UQuestConditionItemReceivedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Item);
    QS_PROPERTY(C, Quantity);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionItemReceivedType_Controller, "Quillstone")

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionItemReceivedType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionQuickSlotType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionItemUsedType)

namespace
{
// Null when the condition has no world yet, which callers treat as "cannot be tested" and not as
// an empty inventory.
UInventoryComponent* PlayerInventoryOf(const UQuestConditionType& Condition)
{
    UWorld* World = QuestConditionWorld(Condition);
    return World ? UInventorySubsystem::GetPlayerInventoryComponent(World) : nullptr;
}

UInventorySubsystem* InventoriesOf(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
}

// The item a condition names as the player holds it: its New Game+ version when item versions apply.
const UItemBaseDataAsset* ResolveItem(const UQuestConditionType& Condition, UItemBaseDataAsset* Item)
{
    return QuestItemTransactionRewards::ResolveQuestItem(QuestConditionGameInstance(Condition), Item);
}

// The text is dropped when the condition belongs to no node, so a report never changes the result
// of an evaluation.
void ReportTo(const UQuestConditionType& Condition, const FString& Text)
{
    if (UQuestNode* Node = Condition.GetQuestNode())
    {
        Node->ReportError(FText::FromString(Text));
    }
}

// The visitor returns nothing and so cannot end the walk early. After the first hit the short
// circuit skips Test for the remaining items, and bFound stays true.
template <typename FTest>
bool AnyHeldItem(const UInventoryComponent& Inventory, FTest&& Test)
{
    bool bFound = false;
    Inventory.ForEachItem([&](UItemBaseDataAsset& Item, int32, uint8) { bFound = bFound || Test(Item); });
    return bFound;
}

bool HasCombo(const UItemBaseDataAsset* Item) { return Item && Item->Combo; }
} // namespace

// --- inventory ---

UClass* UQuestConditionInventoryType::GetControllerClass() const { return UQuestConditionInventoryType_Controller::StaticClass(); }

// A missing inventory returns false before the inversion below, so ItemsNotFound is not met just
// because there was nothing to look at. With an inventory, a failed test gives false for
// ItemsFound and true for ItemsNotFound.
bool UQuestConditionInventoryType::EvaluateCondition() const
{
    const UInventoryComponent* Inventory = PlayerInventoryOf(*this);
    if (!Inventory)
    {
        return false;
    }
    const bool bResult = TestInventory(*Inventory);
    return ExpectedResult == EInventoryPauseExpectedResultType::ItemsNotFound ? !bResult : bResult;
}

// Gives the plain answer for PauseType without regard to ExpectedResult, which EvaluateCondition
// applies afterwards. Where ScanAnyOrAll is used, bAny chooses between one match and all matches;
// the two combo cases do not read bAny.
bool UQuestConditionInventoryType::TestInventory(const UInventoryComponent& Inventory) const
{
    UInventorySubsystem* Inventories = InventoriesOf(*this);
    // Resolves the item first, so the handle belongs to the version the player would hold. Without
    // the subsystem it yields -1, a handle that the equipment checks below treat as no item.
    const auto HandleOf = [&](UItemBaseDataAsset* Item) { return Inventories ? Inventories->GetItemHandle(ResolveItem(*this, Item), 0) : FItemHandle(-1); };
    const auto EquippedIn = [&](EEquipmentSlotType Slot) { return Inventory.GetEquippedItem(Slot, 0, true); };
    switch (PauseType)
    {
    case EInventoryPauseType::OwnsItems:
    {
        // With both lists empty there is nothing to own, so the plain answer is false and does not
        // depend on how the scan treats an empty list. ItemsNotFound then turns it into true.
        if (Items.empty() && Currencies.empty())
        {
            return false;
        }
        // Items then currencies, read as one list.
        std::vector<std::function<bool()>> Tests;
        // Each test copies its item and count, because it runs after the loop has moved on. The
        // other captures are references to locals and parameters, which is fine only because the
        // scan finishes before this function returns.
        for (const auto& [Item, Count] : Items)
        {
            Tests.push_back([&, Item = Item, Count = Count] { return Inventory.HasItem(HandleOf(Item), Count, true) == EInventoryResult::Success; });
        }
        for (const auto& [Currency, Amount] : Currencies)
        {
            Tests.push_back([&, Currency = Currency, Amount = Amount] { return Inventory.HasEnoughCurrency(Currency, Amount); });
        }
        // One scan over both lists lets bAny span them. With an item that is held and a currency
        // that falls short, bAny set gives true and bAny clear gives false.
        return ScanAnyOrAll(Tests, bAny, [](const std::function<bool()>& Test) { return Test(); });
    }
    case EInventoryPauseType::OwnsItemsOfSlotTypes:
        return ScanAnyOrAll(ItemSlotTypes, bAny, [&](EEquipmentSlotType Slot) {
            // An item can fit several slots, so one held item may satisfy more than one entry of
            // ItemSlotTypes. It only has to be held, not equipped.
            return AnyHeldItem(Inventory, [Slot](const UItemBaseDataAsset& Item) {
                return std::find(Item.MatchingEquipmentSlots.begin(), Item.MatchingEquipmentSlots.end(), Slot) != Item.MatchingEquipmentSlots.end();
            });
        });
    case EInventoryPauseType::HasItemsEquipped:
        return ScanAnyOrAll(ItemSet, bAny, [&](UItemBaseDataAsset* Item) { return Inventory.IsItemEquippedAtAnyLevel(HandleOf(Item), -1); });
    case EInventoryPauseType::HasItemsOfSlotTypesEquipped:
        // A negative handle means the slot is empty, so any handle from 0 up counts as equipped,
        // whatever the item is.
        return ScanAnyOrAll(ItemSlotTypes, bAny, [&](EEquipmentSlotType Slot) { return EquippedIn(Slot) >= 0; });
    case EInventoryPauseType::OwnsItemsOfTypes:
        return ScanAnyOrAll(ItemTypes, bAny, [&](EItemType Type) { return AnyHeldItem(Inventory, [Type](const UItemBaseDataAsset& Item) { return Item.ItemType == Type; }); });
    case EInventoryPauseType::OwnsItemWithCombo: return AnyHeldItem(Inventory, [](const UItemBaseDataAsset& Item) { return HasCombo(&Item); });
    case EInventoryPauseType::HasItemsWithComboEquipped:
        // One listed slot with a combo item is enough. With no slots listed the result is false.
        // The handle is checked before the asset lookup, so empty slots are never looked up.
        return std::any_of(ItemSlotTypes.begin(), ItemSlotTypes.end(), [&](EEquipmentSlotType Slot) {
            const FItemHandle Equipped = EquippedIn(Slot);
            return Equipped >= 0 && Inventories && HasCombo(Inventories->GetAssetForItem(Equipped));
        });
    }
    return false;
}

UQuestConditionInventoryType_Controller::~UQuestConditionInventoryType_Controller()
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
        Inventory->OnItemRemovedNative.RemoveAll(this);
        Inventory->OnEquipmentSlotChangedNative.RemoveAll(this);
    }
}

// Binds only to the delegate that can turn the condition true, so changes that cannot help do not
// cause a re-test. The current state is not tested here; the handlers react to later changes only.
void UQuestConditionInventoryType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionInventoryType>(GetOwner());
    UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr;
    if (!Inventory)
    {
        return;
    }
    // Remembered so that Stop and the destructor unbind from this same component, even if a later
    // lookup of the player inventory would return another one.
    BoundInventory = Inventory;
    switch (Condition->PauseType)
    {
    case EInventoryPauseType::HasItemsEquipped:
    case EInventoryPauseType::HasItemsOfSlotTypesEquipped:
    case EInventoryPauseType::HasItemsWithComboEquipped:
        // Equipping can fill a slot and unequipping can empty it, both through this one delegate,
        // so it serves ItemsFound and ItemsNotFound alike.
        Inventory->OnEquipmentSlotChangedNative.AddWeakLambda(this, [this](EEquipmentSlotType, FItemHandle, FItemHandle) { OnInventoryChanged(); });
        break;
    // For held items, a gain can only help ItemsFound and a loss can only help ItemsNotFound, so
    // ExpectedResult picks which of the two delegates to follow.
    default:
        (Condition->ExpectedResult == EInventoryPauseExpectedResultType::ItemsFound ? Inventory->OnItemAddedNative : Inventory->OnItemRemovedNative)
            .AddWeakLambda(this, [this](FItemHandle, int32) { OnInventoryChanged(); });
        break;
    }
}

// Removes this controller from all three delegates, so it need not know which one Start chose. The
// component may already be gone, in which case there is nothing to unbind.
void UQuestConditionInventoryType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
        Inventory->OnItemRemovedNative.RemoveAll(this);
        Inventory->OnEquipmentSlotChangedNative.RemoveAll(this);
    }
    BoundInventory.Reset();
}

// Ignores what was added, removed or equipped and runs the full evaluation again, since one change
// may complete only part of a list. The owner is woken only when the whole condition holds.
void UQuestConditionInventoryType_Controller::OnInventoryChanged()
{
    if (const auto* Condition = Cast<UQuestConditionInventoryType>(GetOwner()); Condition && Condition->EvaluateCondition())
    {
        WakeConditionOwner(*Condition);
    }
}

// --- inventory empty ---

bool UQuestConditionInventoryEmptyType::EvaluateCondition() const
{
    bool bResolved = false;
    bool bEmpty = true;
    FActorReferenceResolveContext(QuestConditionWorld(*this), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        bResolved = true;
        const auto* Inventory = Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr;
        if (!Inventory)
        {
            ReportTo(*this, QS::Printf("Actor %s found but has no inventory!", Actor ? Actor->GetName().c_str() : "None"));
            return 0;
        }
        // Each visited inventory overwrites bEmpty, so the result relies on the nonzero return
        // ending the walk at the first one with items. Otherwise a full chest followed by an empty
        // one would read as empty.
        bEmpty = Inventory->IsEmpty();
        return bEmpty ? 0 : 1;
    });
    // Nothing to test is no evidence of emptiness.
    if (!bResolved)
    {
        ReportTo(*this, "No Actor found!");
        return false;
    }
    return bEmpty;
}

UClass* UQuestConditionInventoryEmptyType::GetControllerClass() const { return UQuestConditionInventoryEmptyType_Controller::StaticClass(); }

// Goes through the same Unbind as Stop, but leaves the map to be destroyed with the controller.
UQuestConditionInventoryEmptyType_Controller::~UQuestConditionInventoryEmptyType_Controller()
{
    for (auto& [StorageId, Entry] : Tracked)
    {
        Unbind(Entry);
    }
}

void UQuestConditionInventoryEmptyType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionInventoryEmptyType>(GetOwner());
    if (!Condition)
    {
        return;
    }
    // Returns 0 for each actor so that the walk goes on, because the condition may depend on
    // several inventories. Tracking is keyed by storage id: if two actors share one, only the
    // first is bound, and the same storage is not watched twice.
    FActorReferenceResolveContext(QuestConditionWorld(*Condition), Condition->ActorRef).ResolveActors([this](AActor* Actor) -> uint8 {
        UInventoryComponent* Inventory = Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr;
        const int32 StorageId = Inventory ? int32(Inventory->GetStorageId()) : 0;
        if (!Inventory || Tracked.contains(StorageId))
        {
            return 0;
        }
        // Removal is the only inventory change that can make a storage empty, so additions are not
        // watched. Both delegate handles are kept because Unbind removes exactly these two
        // bindings.
        FTracked& Entry = Tracked[StorageId];
        Entry.Inventory = Inventory;
        Entry.Actor = Actor;
        Entry.RemovedHandle = Inventory->OnItemRemovedNative.AddWeakLambda(this, [this](FItemHandle, int32) { OnInventoryChanged(); });
        Entry.EndPlayHandle = Actor->OnEndPlay.AddWeakLambda(this, [this](AActor* Ended, EEndPlayReason) { OnActorEndPlay(Ended); });
        return 0;
    });
}

void UQuestConditionInventoryEmptyType_Controller::Stop(FQuestRunContext&)
{
    // Unbind resets an entry but leaves its key in the map. The clear that follows matters, since
    // Start skips any storage id it still finds in Tracked.
    for (auto& [StorageId, Entry] : Tracked)
    {
        Unbind(Entry);
    }
    Tracked.clear();
}

// Stops tracking an actor that leaves play. It does not re-test the condition, so an actor going
// away does not wake the owner by itself.
void UQuestConditionInventoryEmptyType_Controller::OnActorEndPlay(AActor* Actor)
{
    for (auto It = Tracked.begin(); It != Tracked.end();)
    {
        if (It->second.Actor.Get() == Actor)
        {
            Unbind(It->second);
            // erase returns the next valid iterator; advancing the erased one would be undefined
            // behaviour. The walk goes on because the map is keyed by storage, not by actor.
            It = Tracked.erase(It);
        }
        else
        {
            ++It;
        }
    }
}

std::vector<int32> UQuestConditionInventoryEmptyType_Controller::GetTrackedStorageIds() const
{
    std::vector<int32> Ids;
    for (const auto& [StorageId, Entry] : Tracked)
    {
        Ids.push_back(StorageId);
    }
    return Ids;
}

// The inventory and the actor are checked separately, as either may be gone before the other.
// Resetting the entry makes a second call harmless, because both pointers are then empty.
void UQuestConditionInventoryEmptyType_Controller::Unbind(FTracked& Entry)
{
    if (UInventoryComponent* Inventory = Entry.Inventory.Get())
    {
        Inventory->OnItemRemovedNative.Remove(Entry.RemovedHandle);
    }
    if (AActor* Actor = Entry.Actor.Get())
    {
        Actor->OnEndPlay.Remove(Entry.EndPlayHandle);
    }
    Entry = FTracked();
}

// One storage running empty is not enough. The evaluation resolves ActorRef afresh and looks at
// its inventories again, so with two chests the owner wakes only after the second is emptied too.
void UQuestConditionInventoryEmptyType_Controller::OnInventoryChanged()
{
    if (const auto* Condition = Cast<UQuestConditionInventoryEmptyType>(GetOwner()); Condition && Condition->EvaluateCondition())
    {
        WakeConditionOwner(*Condition);
    }
}

// --- crafting ---

UClass* UQuestConditionCraftingType::GetControllerClass() const { return UQuestConditionCraftingType_Controller::StaticClass(); }

// True as soon as one available recipe can be crafted once with what is at hand. Any PauseType
// other than CanCraftItem is never met.
bool UQuestConditionCraftingType::EvaluateCondition() const
{
    UWorld* World = QuestConditionWorld(*this);
    const UCraftingSubsystem* Crafting = World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr;
    if (!Crafting || PauseType != ECraftingConditionType::CanCraftItem)
    {
        return false;
    }
    const std::vector<FItemHandle> Recipes = Crafting->GetAvailableItemRecipes();
    return std::ranges::any_of(Recipes, [Crafting](FItemHandle Recipe) { return Crafting->CanItemBeCrafted(Recipe, false, 1) == ECraftingResult::Success; });
}

// Stop ignores its context, so a default one will do here. Calling it again after a normal Stop
// does nothing, because both bound pointers are already reset.
UQuestConditionCraftingType_Controller::~UQuestConditionCraftingType_Controller()
{
    FQuestRunContext Unused;
    Stop(Unused);
}

// A craft can become possible through a new ingredient or a new recipe, so both are watched. The
// two bindings are independent: if the inventory or the crafting subsystem is missing, the other
// is still bound.
void UQuestConditionCraftingType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionCraftingType>(GetOwner());
    UWorld* World = Condition ? QuestConditionWorld(*Condition) : nullptr;
    if (UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr)
    {
        BoundInventory = Inventory;
        Inventory->OnItemAddedNative.AddWeakLambda(this, [this](FItemHandle, int32) { OnChanged(); });
    }
    if (UCraftingSubsystem* Crafting = World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr)
    {
        BoundCrafting = Crafting;
        Crafting->OnCraftingRecipeUnlocked.AddWeakLambda(this, [this](FItemHandle) { OnChanged(); });
    }
}

void UQuestConditionCraftingType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
    }
    if (UCraftingSubsystem* Crafting = BoundCrafting.Get())
    {
        Crafting->OnCraftingRecipeUnlocked.RemoveAll(this);
    }
    BoundInventory.Reset();
    BoundCrafting.Reset();
}

void UQuestConditionCraftingType_Controller::OnChanged()
{
    if (const auto* Condition = Cast<UQuestConditionCraftingType>(GetOwner()); Condition && Condition->EvaluateCondition())
    {
        WakeConditionOwner(*Condition);
    }
}

// --- player equipment ---

bool UQuestConditionPlayerEquipmentType::EvaluateCondition() const
{
    UWorld* World = QuestConditionWorld(*this);
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    if (!Player)
    {
        ReportTo(*this, "Player not found!");
        return false;
    }
    const UInventoryComponent* Inventory = PlayerInventoryOf(*this);
    UInventorySubsystem* Inventories = InventoriesOf(*this);
    if (!Inventory || !Inventories)
    {
        ReportTo(*this, "Player inventory not found!");
        return false;
    }
    // Two flags are enough for all three modes. With one slot matching and one not, both are true:
    // AllSlotsMatch fails, AnySlotsMatch holds and NoSlotsMatch fails.
    bool bAnyMatch = false;
    bool bAnyMismatch = false;
    for (const auto& [Slot, Item] : Slots)
    {
        // A slot the player lacks sets neither flag. If every listed slot is skipped, or none is
        // listed, AllSlotsMatch and NoSlotsMatch are true and AnySlotsMatch is false.
        if (!Inventory->EquipmentSlots.contains(Slot))
        {
            ReportTo(*this, QS::Printf("Player has no equipment slot %s, ignoring!", StaticEnum<EEquipmentSlotType>()->GetNameStringByValue(int64(Slot)).c_str()));
            continue;
        }
        const bool bMatch = Inventories->GetAssetForItem(Inventory->GetEquippedItem(Slot, 0, true)) == ResolveItem(*this, Item);
        bAnyMatch = bAnyMatch || bMatch;
        bAnyMismatch = bAnyMismatch || !bMatch;
    }
    switch (Type)
    {
    case EEquipmentConditionType::AllSlotsMatch: return !bAnyMismatch;
    case EEquipmentConditionType::AnySlotsMatch: return bAnyMatch;
    case EEquipmentConditionType::NoSlotsMatch: return !bAnyMatch;
    }
    return false;
}

// --- item received ---

bool UQuestConditionItemReceivedType::EvaluateCondition() const { return ControllerLatch<UQuestConditionItemReceivedType_Controller>(*this); }

// Count is the size of a single addition, not the amount held. Two additions of 3 are compared
// with Quantity as 3 and 3, never as 6.
bool UQuestConditionItemReceivedType::Accepts(const UItemBaseDataAsset* Added, int32 Count) const
{
    return Added && Added == ResolveItem(*this, Item) && CompareConditionValue(Condition, Count, Quantity);
}

UQuestConditionItemReceivedType_Controller::~UQuestConditionItemReceivedType_Controller()
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
    }
}

void UQuestConditionItemReceivedType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionItemReceivedType>(GetOwner());
    if (UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr)
    {
        BoundInventory = Inventory;
        Inventory->OnItemAddedNative.AddWeakLambda(this, [this](FItemHandle Handle, int32 Count) { OnItemAdded(Handle, Count); });
    }
}

void UQuestConditionItemReceivedType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = BoundInventory.Get())
    {
        Inventory->OnItemAddedNative.RemoveAll(this);
    }
    BoundInventory.Reset();
}

// Latches before waking the owner, because EvaluateCondition reads nothing but the latch. A later
// addition that is not accepted leaves the latch set.
void UQuestConditionItemReceivedType_Controller::OnItemAdded(FItemHandle Handle, int32 Count)
{
    const auto* Condition = Cast<UQuestConditionItemReceivedType>(GetOwner());
    UInventorySubsystem* Inventories = Condition ? InventoriesOf(*Condition) : nullptr;
    if (!Inventories || !Condition->Accepts(Inventories->GetAssetForItem(Handle), Count))
    {
        return;
    }
    SetLatched(true);
    WakeConditionOwner(*Condition);
}

// --- quick slots ---

namespace
{
// The service of the quick slots the condition watches: the inventory's (of the world) or the abilities' (of the
// game).
std::pair<UObject*, IQuickslotSubsystemInterface*> QuickslotsOf(const UQuestConditionQuickSlotType& Condition)
{
    if (Condition.QuickSlotType == EQuickSlotType::Inventory)
    {
        UWorld* World = QuestConditionWorld(Condition);
        auto* Service = World ? World->GetSubsystem<UInventoryQuickslotSubsystem>() : nullptr;
        return {Service, Service};
    }
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    auto* Service = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>() : nullptr;
    return {Service, Service};
}
} // namespace

bool UQuestConditionQuickSlotType::EvaluateCondition() const { return ControllerLatch<UQuestConditionQuickSlotType_Controller>(*this); }

UQuestConditionQuickSlotType_Controller::~UQuestConditionQuickSlotType_Controller()
{
    FQuestRunContext Unused;
    Stop(Unused);
}

void UQuestConditionQuickSlotType_Controller::Start(FQuestRunContext& Context)
{
    // Drops any earlier binding first. Handle stores just one binding, so a second Start would
    // otherwise lose the first handle and leave it bound.
    Stop(Context);
    const auto* Condition = Cast<UQuestConditionQuickSlotType>(GetOwner());
    const auto [Service, Quickslots] = Condition ? QuickslotsOf(*Condition) : std::pair<UObject*, IQuickslotSubsystemInterface*>();
    if (!Quickslots)
    {
        return;
    }
    BoundService = Service;
    BoundInterface = Quickslots;
    // Only the delegate that fits PauseUntil is bound. Started and finished share one, as do
    // activated and deactivated; their handlers tell the two apart by bActive.
    switch (Condition->PauseUntil)
    {
    case EQuickSlotConditionType::SlotBound:
        Handle = Quickslots->GetOnQuickslotBoundNative().AddUObject(this, &UQuestConditionQuickSlotType_Controller::OnQuickslotBound);
        break;
    case EQuickSlotConditionType::SlotBindingStarted:
    case EQuickSlotConditionType::SlotBindingFinished:
        Handle = Quickslots->GetOnQuickslotBindingActiveChangedNative().AddUObject(this, &UQuestConditionQuickSlotType_Controller::OnQuickslotBindingActiveChanged);
        break;
    case EQuickSlotConditionType::HudQuickSlotsActivated:
    case EQuickSlotConditionType::HudQuickSlotsDeactivated:
        Handle = Quickslots->GetOnHudQuickslotsActiveChangedNative().AddUObject(this, &UQuestConditionQuickSlotType_Controller::OnHudQuickslotsActiveChanged);
        break;
    }
}

void UQuestConditionQuickSlotType_Controller::Stop(FQuestRunContext&)
{
    if (IQuickslotSubsystemInterface* Quickslots = BoundQuickslots())
    {
        // Handle belongs to at most one of these delegates. Trying all three saves remembering
        // which one Start picked.
        Quickslots->GetOnQuickslotBoundNative().Remove(Handle);
        Quickslots->GetOnQuickslotBindingActiveChangedNative().Remove(Handle);
        Quickslots->GetOnHudQuickslotsActiveChangedNative().Remove(Handle);
    }
    BoundService.Reset();
    BoundInterface = nullptr;
    Handle.Reset();
}

// The interface pointer is raw and cannot tell when its object dies, so it is handed out only
// while the weak BoundService still resolves.
IQuickslotSubsystemInterface* UQuestConditionQuickSlotType_Controller::BoundQuickslots() const { return BoundService.Get() ? BoundInterface : nullptr; }

// Needs no look at PauseUntil, as Start binds this handler only for SlotBound.
void UQuestConditionQuickSlotType_Controller::OnQuickslotBound()
{
    if (!IsLatched())
    {
        Latch();
    }
}

void UQuestConditionQuickSlotType_Controller::OnQuickslotBindingActiveChanged(bool bActive)
{
    const auto* Condition = Cast<UQuestConditionQuickSlotType>(GetOwner());
    if (IsLatched() || !Condition)
    {
        return;
    }
    if ((bActive && Condition->PauseUntil == EQuickSlotConditionType::SlotBindingStarted) ||
        (!bActive && Condition->PauseUntil == EQuickSlotConditionType::SlotBindingFinished))
    {
        Latch();
    }
}

void UQuestConditionQuickSlotType_Controller::OnHudQuickslotsActiveChanged(bool bActive, bool bFromUserInput)
{
    const auto* Condition = Cast<UQuestConditionQuickSlotType>(GetOwner());
    if (IsLatched() || !Condition)
    {
        return;
    }
    // The comparison binds tighter than the logical and. When waiting for deactivation the bracket
    // is false, so bActive false matches. With bRequireUserInput set, a matching change not caused
    // by the user is ignored.
    if (bActive == (Condition->PauseUntil == EQuickSlotConditionType::HudQuickSlotsActivated) && (bFromUserInput || !Condition->bRequireUserInput))
    {
        Latch();
    }
}

// The latch must be set before the wake, since the woken owner's evaluation reads it.
void UQuestConditionQuickSlotType_Controller::Latch()
{
    SetLatched(true);
    if (const auto* Condition = Cast<UQuestConditionType>(GetOwner()))
    {
        WakeConditionOwner(*Condition);
    }
}

// --- item used ---

bool UQuestConditionItemUsedType::EvaluateCondition() const { return ControllerLatch<UQuestConditionItemUsedType_Controller>(*this); }

// An absent filter accepts nothing, so a condition without one is never met. The filter receives
// the inventory's owner as the actor that used the item.
bool UQuestConditionItemUsedType::Accepts(const UInventoryComponent& Inventory, FItemHandle UsedItem) const
{
    const auto* Filter = ItemFilter.GetPtr<FQuestConditionItemFilter>();
    return Filter && Filter->Match(Inventory.GetOwner(), UsedItem) == EQuestConditionFilterResult::Accepted;
}

UQuestConditionItemUsedType_Controller::~UQuestConditionItemUsedType_Controller()
{
    FQuestRunContext Unused;
    Stop(Unused);
}

void UQuestConditionItemUsedType_Controller::Start(FQuestRunContext& Context)
{
    // Makes a repeated Start replace the old binding, so one use is not handled twice.
    Stop(Context);
    const auto* Condition = Cast<UQuestConditionItemUsedType>(GetOwner());
    if (UInventoryComponent* Inventory = Condition ? PlayerInventoryOf(*Condition) : nullptr)
    {
        PlayerInventory = Inventory;
        Handle = Inventory->OnItemUsedNative.AddUObject(this, &UQuestConditionItemUsedType_Controller::OnItemUsed);
    }
}

void UQuestConditionItemUsedType_Controller::Stop(FQuestRunContext&)
{
    if (UInventoryComponent* Inventory = PlayerInventory.Get())
    {
        Inventory->OnItemUsedNative.Remove(Handle);
    }
    PlayerInventory.Reset();
    Handle.Reset();
}

void UQuestConditionItemUsedType_Controller::OnItemUsed(FItemHandle UsedItem)
{
    const auto* Condition = Cast<UQuestConditionItemUsedType>(GetOwner());
    const UInventoryComponent* Inventory = PlayerInventory.Get();
    if (!Condition || !Inventory)
    {
        return;
    }
    // The latch follows the latest use: an accepted item sets it, and a later item that the filter
    // does not accept clears it again. The owner is woken only in the first case.
    SetLatched(Condition->Accepts(*Inventory, UsedItem));
    if (IsLatched())
    {
        WakeConditionOwner(*Condition);
    }
}
