/*
 * Holds an actor's items as stacks in a storage entry, which lives in the inventory subsystem's
 * persistent data or, for an owner without an id, in a private fallback. Once the save system is
 * ready, the storage is resolved and either its equipped items are applied again or the default
 * items are added. Adds and removals then pass through AddItemInternal and RemoveItemInternal,
 * which keep stacks, loadouts and the overweight flag in step and broadcast the changes. Public
 * calls check quantities and weight before these run, because the internal ones do not refuse for
 * such reasons.
 */
#include "InventoryComponent.h"
#include "PersistentIDProvider.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "InventoryTags.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "PersistencyComponent.h"
#include "SaveSystemInterface.h"
#include "VantrelEffectTags.h"
#include "VantrelWorldTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Core/Hash.h"
#include "Core/Text.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FInventoryItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, ItemDataAsset);
    QS_PROPERTY(S, Quantity);
    QS_PROPERTY(S, Level);
})
QS_IMPLEMENT_CLASS(UInventoryComponent, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, InventoryItems);
    QS_PROPERTY(C, EquipmentSlots);
    QS_PROPERTY(C, WeightLimit);
    QS_PROPERTY(C, LootTable);
    QS_PROPERTY(C, AdditionalLoot);
    QS_PROPERTY(C, LootTableOptions);
    QS_PROPERTY(C, LootTableEquipmentRarityOverride);
    QS_PROPERTY(C, LootRegionOverride);
    QS_PROPERTY(C, bUseFallbackInventory);
})
QS_IMPLEMENT_CLASS(UInventoryComponent_Proxy, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, ProxyStorageId); })

namespace
{
// One cached attribute serves the subscription in BeginPlay, its removal in EndPlay and the read
// in GetWeightLimit, so all three must keep using this function to address the same delegate.
const FGameplayAttribute& CarryWeightAttribute()
{
    // Read by name: the attribute set that declares it belongs to the character development.
    static const FGameplayAttribute Attribute = FGameplayAttribute::FromString("CharDevAttributeSet.CarryWeightCapacityModifier");
    return Attribute;
}

const FText& MissingItemAssetText()
{
    static const FText Text = FText::AsLocalizable("InventoryComponent", "MissingItemAsset", "No item asset provided for inventory");
    return Text;
}
} // namespace

UInventoryComponent::UInventoryComponent() = default;

// --- life cycle ---

void UInventoryComponent::OnRegister()
{
    Super::OnRegister();
    InventorySystem = UInventorySubsystem::Get(this);
    AActor* Owner = GetOwner();
    PersistencyComponent = Owner ? Owner->FindComponentByClass<UPersistencyComponent>() : nullptr;
    if (bUseFallbackInventory && !FallbackStorage)
    {
        FallbackStorage = std::make_unique<FInventoryStorageState>();
    }
}

void UInventoryComponent::BeginPlay()
{
    Super::BeginPlay();
    // The subsystem may not have been found at registration, so the lookup is tried once more
    // before anything depends on it.
    if (!InventorySystem)
    {
        OnRegister();
    }
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    // Without a save system there is nothing to wait for. Otherwise the set-up waits for the ready
    // signal, since looking for a stored entry too early would make a saved inventory look new and
    // fill it with default items.
    if (!SaveSystem || SaveSystem->IsSaveSystemReady())
    {
        HandlePostGameReady();
    }
    else
    {
        SaveReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] {
            if (USaveSystemInterface* Saves = GetSaveSystem())
            {
                Saves->UnbindOnSaveSystemReady(SaveReadyHandle);
            }
            SaveReadyHandle.Reset();
            HandlePostGameReady();
        }));
    }
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystemComponent())
    {
        // The component is remembered so that EndPlay removes the handles from the very object
        // they were bound to, even if the owner's ability system can no longer be found or has
        // changed by then.
        SubscribedAbilities = Abilities;
        CarryWeightHandle = Abilities->GetGameplayAttributeValueChangeDelegate(CarryWeightAttribute())
                                .AddWeakLambda(this, [this](const FOnAttributeChangeData&) { UpdateOverweightState(); });
        WeightlessJunkHandle = Abilities->RegisterGameplayTagEvent(TAG_CharDev_WeightlessJunk, EGameplayTagEventType::NewOrRemoved)
                                   .AddWeakLambda(this, [this](const FGameplayTag, int32) { UpdateOverweightState(); });
        // AnyCountChange is used here because a further proficiency under the same parent tag
        // changes the count without the parent being new or removed. Weightless junk is a plain on
        // or off state, so NewOrRemoved is enough for it.
        ProficiencyHandle = Abilities->RegisterGameplayTagEvent(TAG_CharDev_Proficiency, EGameplayTagEventType::AnyCountChange)
                                .AddWeakLambda(this, [this](const FGameplayTag, int32) { OnProficiencyChanged(); });
    }
}

void UInventoryComponent::EndPlay(EEndPlayReason Reason)
{
    // Clearing this lets a later BeginPlay initialize again; bStorageResolved and
    // bDefaultItemsAdded stay as they are, so the storage is not resolved twice and InventoryItems
    // are not handed out twice.
    bInitialized = false;
    if (UAbilitySystemComponent* Abilities = SubscribedAbilities.Get())
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(CarryWeightAttribute()).Remove(CarryWeightHandle);
        Abilities->UnregisterGameplayTagEvent(WeightlessJunkHandle, TAG_CharDev_WeightlessJunk, EGameplayTagEventType::NewOrRemoved);
        Abilities->UnregisterGameplayTagEvent(ProficiencyHandle, TAG_CharDev_Proficiency, EGameplayTagEventType::AnyCountChange);
    }
    SubscribedAbilities.Reset();
    CarryWeightHandle.Reset();
    WeightlessJunkHandle.Reset();
    ProficiencyHandle.Reset();
    // The handle is still valid only if play ends before the save system became ready, as the
    // callback resets it when it runs.
    if (SaveReadyHandle.IsValid())
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnbindOnSaveSystemReady(SaveReadyHandle);
        }
        SaveReadyHandle.Reset();
    }
    Super::EndPlay(Reason);
}

// The persistency component takes precedence over the id provider. A result of 0 means that the
// owner has no id, and the storage functions below treat it that way.
uint32 UInventoryComponent::GetStorageId() const
{
    if (PersistencyComponent)
    {
        return uint32(const_cast<UPersistencyComponent*>(PersistencyComponent)->GetPersistentId());
    }
    // Characters without a persistency component (the player) give their id through the provider interface.
    const auto* Provider = Cast<IPersistentIDProvider>(GetOwner());
    return Provider ? uint32(Provider->GetPersistentID()) : 0;
}

// Looks the entry up anew on each call and returns null if there is none. Do not hold the pointer
// across a call that broadcasts or equips, because listeners may add storage or items;
// RemoveItemInternal fetches it again after UnequipItem for that reason.
FInventoryStorageState* UInventoryComponent::GetEntry() const
{
    // Without an id the private entry serves the item walks and the changes alike.
    const uint32 Id = GetStorageId();
    if (Id == 0)
    {
        return bUseFallbackInventory ? FallbackStorage.get() : nullptr;
    }
    return InventorySystem ? InventorySystem->GetPersistentData().FindStorage(int32(Id)) : nullptr;
}

FInventoryStorageState* UInventoryComponent::GetStorage() const { return GetEntry(); }

// Decides once per component whether the storage was restored or is new. InventorySystem must be
// set, which InitializeInventoryItems checks before it calls. An owner with neither an id nor the
// fallback is marked invalid and gets no storage.
void UInventoryComponent::ResolveStorage()
{
    if (bStorageResolved)
    {
        return;
    }
    const uint32 Id = GetStorageId();
    if (Id == 0 && !bUseFallbackInventory)
    {
        bInvalidStorage = true;
        return;
    }
    FInventoryPersistentData& Data = InventorySystem->GetPersistentData();
    // This must be read before an entry is created below, or a brand new entry would pass for a
    // restored one and the default items would be left out.
    bStorageRestored = GetStorage() != nullptr;
    const AActor* Owner = GetOwner();
    const UActorStubComponent* StubComponent = Owner ? Owner->FindComponentByClass<UActorStubComponent>() : nullptr;
    if (UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr; Stub && Stub->HasRecordFlag(EActorStubRecordFlag::CreatedByCommunity))
    {
        // The flag is cleared as it is consumed, so the entry is wiped for this reason only once
        // and later sessions keep what the inventory holds by then.
        Stub->SetPersistentRecordFlag(EActorStubRecordFlag::CreatedByCommunity, false);
        bStorageRestored = false;
        if (Id != 0)
        {
            FInventoryStorageState& Entry = Data.FindOrAddStorage(int32(Id));
            Entry = FInventoryStorageState();
            // Assigning a fresh state also resets the id inside the entry, so it has to be written
            // back.
            Entry.StorageId = int32(Id);
        }
    }
    if (bUseFallbackInventory)
    {
        bStorageRestored = false;
    }
    if (!GetStorage())
    {
        if (Id != 0)
        {
            Data.FindOrAddStorage(int32(Id));
        }
        else
        {
            FallbackStorage = std::make_unique<FInventoryStorageState>();
        }
    }
    // A restored entry already reflects the default items and what happened to them since; adding
    // them again would duplicate them or bring back items that were taken.
    bDefaultItemsAdded = bDefaultItemsAdded || bStorageRestored;
    bStorageResolved = true;
}

void UInventoryComponent::InitializeInventoryItems()
{
    // An owner without a persistency component may still name its entry (its id provider) or run on a private one.
    if (bInitialized || !InventorySystem || (RequiresPersistency() && !PersistencyComponent && GetStorageId() == 0 && !bUseFallbackInventory))
    {
        return;
    }
    ResolveStorage();
    if (bInvalidStorage)
    {
        return;
    }
    // Set before items are added, so that a nested call made from a listener returns at the guard
    // at the top instead of adding the defaults a second time.
    bInitialized = true;
    if (bStorageRestored)
    {
        ReapplyEquippedItems();
    }
    else
    {
        if (!bDefaultItemsAdded)
        {
            // Entries are taken by reference because the map key is written back into
            // ItemDataAsset. Null keys are logged and skipped, and the rest are still added.
            for (auto& [Item, Entry] : InventoryItems)
            {
                if (!Item)
                {
                    QS_LOG(LogInventory, Warning, "%s: %s", GetName().c_str(), MissingItemAssetText().ToString().c_str());
                    continue;
                }
                Entry.ItemDataAsset = Item;
                // This path goes straight to the internal add, so the starting items are not held
                // to the weight limit. The closing UpdateOverweightState reports an excess
                // instead.
                AddItemInternal(InventorySystem->GetItemHandle(Item, Entry.Level), Entry.Quantity, false, false);
            }
        }
        for (const auto& [Slot, Item] : EquipmentSlots)
        {
            if (Item)
            {
                TryAddAndEquipItem(InventorySystem->GetItemHandle(Item, 0), false, false);
            }
        }
    }
    // The player's starting items of level 0 get their levels from the loot seed before anyone lists them.
    if (bIsPlayerInventory)
    {
        RollMissingItemLevels(GetStorage());
    }
    UpdateOverweightState();
}

// The listeners run after the items are in place, so they can read the inventory. They are also
// called when initialization stopped early, for example for an owner without storage, so a
// listener cannot take the event as proof that an entry exists.
void UInventoryComponent::HandlePostGameReady()
{
    InitializeInventoryItems();
    OnPostGameReadyNative.Broadcast();
    OnPostGameReady.Broadcast();
    bDefaultItemsAdded = true;
    bGameReady = true;
}

// Walks the slot types in order and sets each stored handle on its slot again, since a restored
// entry holds the handles but the slots have not been applied in this session. Slots with a
// negative handle are left alone.
void UInventoryComponent::ReapplyEquippedItems()
{
    const FInventoryStorageState* State = GetStorage();
    if (!State)
    {
        return;
    }
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        const FItemHandle Handle = InventoryLoadouts::GetEquippedHandle(*State, EEquipmentSlotType(Slot), -1, true);
        if (Handle >= 0)
        {
            SetEquipmentSlot(EEquipmentSlotType(Slot), Handle, false, true);
        }
    }
}

// --- items ---

UItemBaseDataAsset* UInventoryComponent::AssetOf(FItemHandle Handle) const { return InventorySystem ? InventorySystem->GetAssetForItem(Handle) : nullptr; }

// Counts one handle, or with bMatchAssetOnly all stacks whose handle leads to the same asset. If
// two handles of one asset hold 2 and 4 units, asking for the first gives 2 by handle and 6 by
// asset. An item that is suppressed, negative or not held gives 0.
int32 UInventoryComponent::GetItemQuantity(FItemHandle Item, bool bMatchAssetOnly) const
{
    const FInventoryStorageState* State = Item >= 0 && IsReady() ? GetEntry() : nullptr;
    if (!State || std::ranges::count(InventorySystem->GetPersistentData().SuppressedItemHandles, Item) > 0)
    {
        return 0;
    }
    const UItemBaseDataAsset* Asset = bMatchAssetOnly ? AssetOf(Item) : nullptr;
    int32 Quantity = 0;
    for (size_t Stack = 0; Stack < State->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Held = State->ItemHandles[Stack];
        if (Held == Item || (Asset && Held >= 0 && AssetOf(Held) == Asset))
        {
            Quantity += State->ItemQuantities[Stack];
            if (!bMatchAssetOnly)
            {
                // AddItemInternal keeps a handle in a single stack, so an exact match needs no
                // further search.
                break;
            }
        }
    }
    return Quantity;
}

EInventoryResult UInventoryComponent::HasItem(FItemHandle ItemHandle, int32 RequiredQuantity, bool bMatchAssetOnly) const
{
    if (!IsReady())
    {
        return EInventoryResult::Failure;
    }
    const int32 Quantity = GetItemQuantity(ItemHandle, bMatchAssetOnly);
    // Holding none is reported before the required amount is looked at: 0 held gives ItemsNotFound
    // even for a requirement of 0, and 3 held against 5 gives NotEnoughItems.
    return Quantity < 1 ? EInventoryResult::ItemsNotFound : Quantity < RequiredQuantity ? EInventoryResult::NotEnoughItems : EInventoryResult::Success;
}

// Returns the first match in stack order, whatever its level, so with several levels of one asset
// the result depends on which stack comes first.
FItemHandle UInventoryComponent::GetHandleForAssetInInventory(const UItemBaseDataAsset* Item) const
{
    const FInventoryStorageState* State = Item && IsReady() ? GetEntry() : nullptr;
    if (State)
    {
        for (FItemHandle Held : State->ItemHandles)
        {
            if (Held >= 0 && AssetOf(Held) == Item)
            {
                return Held;
            }
        }
    }
    return InvalidItemHandle;
}

// Visits the stacks in storage order and skips freed stacks, suppressed handles and handles
// without an asset. GetCurrentItems and GetCurrentWeight are built on it, so suppressed items
// neither show up nor weigh anything there.
void UInventoryComponent::ForEachItem(const std::function<void(UItemBaseDataAsset&, int32, uint8)>& Visitor) const
{
    const FInventoryStorageState* State = IsReady() ? GetStorage() : nullptr;
    if (!State)
    {
        return;
    }
    const auto& Suppressed = InventorySystem->GetPersistentData().SuppressedItemHandles;
    for (size_t Stack = 0; Stack < State->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Held = State->ItemHandles[Stack];
        uint8 Level = 0;
        UItemBaseDataAsset* Item = Held >= 0 && std::ranges::count(Suppressed, Held) == 0 ? InventorySystem->GetAssetForItem(Held, Level) : nullptr;
        if (Item)
        {
            Visitor(*Item, State->ItemQuantities[Stack], Level);
        }
    }
}

std::vector<FInventoryItem> UInventoryComponent::GetCurrentItems() const
{
    std::vector<FInventoryItem> Items;
    ForEachItem([&Items](UItemBaseDataAsset& Item, int32 Quantity, uint8 Level) { Items.push_back({&Item, Quantity, Level}); });
    return Items;
}

EInventoryResult UInventoryComponent::TryAddItem(FItemHandle ItemHandle, int32 Quantity, bool bSkipNewItemCheck)
{
    return TryAddItemChecked(ItemHandle, Quantity, bSkipNewItemCheck);
}

// Takes the whole quantity or nothing. With 10 units of weight left, four items of weight 3 need
// 12 and give NotEnoughSpace, although GetQuantityFittingInWeightLimit would answer 3.
EInventoryResult UInventoryComponent::TryAddItemChecked(FItemHandle ItemHandle, int32 Quantity, bool bSkipNewItemCheck)
{
    if (Quantity <= 0 || !InventorySystem || !InventorySystem->IsHandleUsable(ItemHandle))
    {
        return EInventoryResult::Failure;
    }
    const UItemBaseDataAsset* Item = AssetOf(ItemHandle);
    if (HasWeightLimit() && !CanExceedWeightLimit() && WouldExceedWeightLimit(float(Quantity) * (Item ? Item->ItemWeight : 0.0f)))
    {
        return EInventoryResult::NotEnoughSpace;
    }
    AddItemInternal(ItemHandle, Quantity, false, bSkipNewItemCheck);
    return EInventoryResult::Success;
}

EInventoryResult UInventoryComponent::AddItems(const std::map<FItemHandle, int32>& Items, bool bSkipNewItemCheck)
{
    // The weight of the whole batch is summed and checked before the first item goes in, so a
    // refusal leaves the inventory untouched.
    float Weight = 0.0f;
    for (const auto& [Handle, Quantity] : Items)
    {
        // A negative quantity would take units away under the name of an add.
        if (Handle < 0 || Quantity < 0)
        {
            return EInventoryResult::Failure;
        }
        const UItemBaseDataAsset* Item = AssetOf(Handle);
        Weight += float(Quantity) * (Item ? Item->ItemWeight : 0.0f);
    }
    if (HasWeightLimit() && !CanExceedWeightLimit() && WouldExceedWeightLimit(Weight))
    {
        return EInventoryResult::NotEnoughSpace;
    }
    for (const auto& [Handle, Quantity] : Items)
    {
        if (Quantity > 0)
        {
            // Each item is added silently, so the contents event and the overweight check run once
            // after the loop; OnItemAddedNative still fires for each handle.
            AddItemInternal(Handle, Quantity, true, bSkipNewItemCheck);
        }
    }
    OnInventoryContentsChanged.Broadcast();
    UpdateOverweightState();
    return EInventoryResult::Success;
}

// Empties a stack in place rather than erasing it, so the indices of the other stacks stay valid.
// The index goes to the free list for AddItemInternal to reuse, and must be freed only once or two
// items would be given the same stack.
void UInventoryComponent::FreeStack(FInventoryStorageState& State, size_t Stack)
{
    State.ItemHandles[Stack] = InvalidItemHandle;
    State.ItemQuantities[Stack] = 0;
    // The counters run parallel to the handles but may be shorter, so they are grown before the
    // index is used.
    if (State.StackChangeCounters.size() < State.ItemHandles.size())
    {
        State.StackChangeCounters.resize(State.ItemHandles.size(), 0);
    }
    ++State.StackChangeCounters[Stack];
    State.FreeStackIndices.push_back(int32(Stack));
}

// Books an add without any weight check. A suppressed handle is recorded as acquired and announced
// to listeners, but gets no stack.
void UInventoryComponent::AddItemInternal(FItemHandle Handle, int32 Quantity, bool bSilent, bool bSkipNewItemCheck)
{
    FInventoryStorageState* State = Handle >= 0 && IsReady() ? GetEntry() : nullptr;
    if (!State)
    {
        return;
    }
    FInventoryPersistentData& Data = InventorySystem->GetPersistentData();
    Data.AddAcquiredItem(Handle);
    UItemBaseDataAsset* Item = AssetOf(Handle);
    const auto Held = std::ranges::find(State->ItemHandles, Handle);
    // An item is marked as new only for the player, only if it can be equipped or used, and only
    // when no stack of it was held before this add. The search for Held must therefore come before
    // the stack is created.
    if (bIsPlayerInventory && Held == State->ItemHandles.end() && !bSkipNewItemCheck && Item &&
        (Item->CheckItemProperty(EItemProperty::IsEquippable) || Item->CheckItemProperty(EItemProperty::IsUsable)) &&
        std::ranges::count(State->NewItemHandles, Handle) == 0)
    {
        State->NewItemHandles.push_back(Handle);
    }
    if (std::ranges::count(Data.SuppressedItemHandles, Handle) == 0)
    {
        size_t Stack = size_t(Held - State->ItemHandles.begin());
        if (Held == State->ItemHandles.end())
        {
            if (!State->FreeStackIndices.empty())
            {
                // The index freed last is reused first. If stack 1 of three was freed, the next
                // new handle goes into index 1 instead of extending the lists to a fourth stack.
                Stack = size_t(State->FreeStackIndices.back());
                State->FreeStackIndices.pop_back();
                State->ItemHandles[Stack] = Handle;
                State->ItemQuantities[Stack] = 0;
            }
            else
            {
                Stack = State->ItemHandles.size();
                State->ItemHandles.push_back(Handle);
                State->ItemQuantities.push_back(0);
                State->StackChangeCounters.resize(State->ItemHandles.size(), 0);
            }
        }
        State->ItemQuantities[Stack] += Quantity;
        // A quantity of zero or less can bring the stack under 1, as with a default item
        // configured with 0: its stack is created and freed again in the same call.
        if (State->ItemQuantities[Stack] < 1)
        {
            FreeStack(*State, Stack);
            if (!State->Loadouts.empty())
            {
                FInventoryLoadout& Active = InventoryLoadouts::GetOrAddLoadout(*State, State->ActiveLoadoutIndex);
                for (FItemHandle& Value : Active.SlotHandles)
                {
                    Value = Value == Handle ? SlotEmpty : Value;
                }
            }
        }
    }
    // During a trade the merchant books what the player sells; the event carries what the books did not absorb.
    const int32 Reported = bShopItemsAdded ? BookTradeIn(Handle, Quantity) : Quantity;
    OnItemAddedNative.Broadcast(Handle, Reported);
    if (!bSilent)
    {
        OnInventoryContentsChanged.Broadcast();
        UpdateOverweightState();
    }
    if (bIsPlayerInventory && Item)
    {
        Item->OnItemAdded(Handle, this);
    }
}

EInventoryResult UInventoryComponent::RemoveItem(FItemHandle ItemHandle, int32 Quantity)
{
    const EInventoryResult Result = HasItem(ItemHandle, Quantity, false);
    if (Result != EInventoryResult::Success)
    {
        return Result;
    }
    RemoveItemInternal(ItemHandle, Quantity);
    return EInventoryResult::Success;
}

// All amounts are checked in a first pass, so a shortage in any entry returns before anything is
// removed. Entries below 1 are ignored in both passes.
EInventoryResult UInventoryComponent::RemoveItems(const std::map<FItemHandle, int32>& Items)
{
    for (const auto& [Handle, Quantity] : Items)
    {
        if (Quantity >= 1)
        {
            if (const EInventoryResult Result = HasItem(Handle, Quantity, false); Result != EInventoryResult::Success)
            {
                return Result;
            }
        }
    }
    for (const auto& [Handle, Quantity] : Items)
    {
        if (Quantity >= 1)
        {
            RemoveItemInternal(Handle, Quantity);
        }
    }
    return EInventoryResult::Success;
}

// Takes the units without checking that enough are held, so callers go through HasItem first. When
// the last unit leaves, the handle is also cleared from the loadouts, since a slot must not point
// to an item that is no longer held.
void UInventoryComponent::RemoveItemInternal(FItemHandle Handle, int32 Quantity)
{
    FInventoryStorageState* State = IsReady() ? GetEntry() : nullptr;
    const auto Held = State ? std::ranges::find(State->ItemHandles, Handle) : std::vector<FItemHandle>::iterator();
    // State is tested first because Held is only an empty iterator without it and must not be
    // compared.
    if (!State || Handle < 0 || Held == State->ItemHandles.end())
    {
        return;
    }
    const size_t Stack = size_t(Held - State->ItemHandles.begin());
    State->ItemQuantities[Stack] -= Quantity;
    if (State->ItemQuantities[Stack] < 1)
    {
        FreeStack(*State, Stack);
        for (size_t Index = 0; Index < State->Loadouts.size(); ++Index)
        {
            const bool bActive = Index == State->ActiveLoadoutIndex;
            FInventoryLoadout& Loadout = State->Loadouts[Index];
            for (size_t Slot = 0; Slot < Loadout.SlotHandles.size(); ++Slot)
            {
                if (Loadout.SlotHandles[Slot] != Handle)
                {
                    continue;
                }
                if (bActive)
                {
                    // Only the active loadout is worn, so its slot goes through UnequipItem; the
                    // other loadouts are just data and are emptied directly.
                    UnequipItem(Loadout.SlotTypes[Slot], false);
                    State = GetEntry(); // a listener may have grown the tables
                }
                else
                {
                    Loadout.SlotHandles[Slot] = SlotEmpty;
                }
            }
        }
        if (bIsPlayerInventory)
        {
            std::erase(InventorySystem->GetPersistentData().AcquiredItemHandles, Handle);
        }
    }
    // The overweight flag is refreshed before the removal is announced, so listeners see the state
    // that matches the reduced weight.
    UpdateOverweightState();
    const int32 Reported = bShopItemsAdded ? BookTradeOut(Handle, Quantity) : Quantity;
    OnItemRemovedNative.Broadcast(Handle, Reported);
    OnInventoryContentsChanged.Broadcast();
}

void UInventoryComponent::NotifyReadableUsed(UObject* Readable)
{
    if (Readable)
    {
        OnReadableUsed.Broadcast(Readable);
    }
}

void UInventoryComponent::AddCurrencies(const std::map<ECurrencyType, int32>& Currencies)
{
    std::map<FItemHandle, int32> Items;
    for (const auto& [Currency, Amount] : Currencies)
    {
        const FItemHandle Handle = InventorySystem ? InventorySystem->GetCurrencyItemHandle(Currency) : InvalidItemHandle;
        if (Handle >= 0 && Amount > 0)
        {
            // Amounts are summed because two currencies may lead to the same item handle. The add
            // below skips the new item check, which keeps money off the list of new items.
            Items[Handle] += Amount;
        }
    }
    if (!Items.empty())
    {
        AddItems(Items, true);
    }
}

// Each amount is checked before any is taken, so a shortage in one currency leaves the others
// untouched. A request without positive amounts succeeds.
EInventoryResult UInventoryComponent::RemoveCurrencies(const std::map<ECurrencyType, int32>& Currencies)
{
    std::map<FItemHandle, int32> Items;
    for (const auto& [Currency, Amount] : Currencies)
    {
        if (Amount > 0 && GetCurrencyAmount(Currency) < Amount)
        {
            return EInventoryResult::NotEnoughCurrency;
        }
        if (Amount > 0)
        {
            // The subsystem is known to exist here: without it GetCurrencyAmount gives 0 and a
            // positive amount has already returned NotEnoughCurrency.
            Items[InventorySystem->GetCurrencyItemHandle(Currency)] = Amount;
        }
    }
    return Items.empty() ? EInventoryResult::Success : RemoveItems(Items);
}

int32 UInventoryComponent::GetCurrencyAmount(ECurrencyType Currency) const
{
    return InventorySystem ? GetItemQuantity(InventorySystem->GetCurrencyItemHandle(Currency), false) : 0;
}

// --- weight ---

UAbilitySystemComponent* UInventoryComponent::GetOwnerAbilitySystemComponent() const { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner()); }

// A limit of zero or less is returned without the attribute, so a carry bonus cannot turn an
// inventory with no limit (0) into a limited one. A limit of 50 with a modifier of 20 gives 70.
float UInventoryComponent::GetWeightLimit() const
{
    if (WeightLimit <= 0.0f)
    {
        return WeightLimit;
    }
    const UAbilitySystemComponent* Abilities = GetOwnerAbilitySystemComponent();
    return Abilities ? WeightLimit + Abilities->GetNumericAttribute(CarryWeightAttribute()) : WeightLimit;
}

bool UInventoryComponent::HasWeightlessJunk() const
{
    const UAbilitySystemComponent* Abilities = GetOwnerAbilitySystemComponent();
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_CharDev_WeightlessJunk);
}

bool UInventoryComponent::CanExceedWeightLimit() const
{
    const UAbilitySystemComponent* Abilities = GetOwnerAbilitySystemComponent();
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_Inventory_CanExceedWeightLimit);
}

// Computed from the stacks on each call, so there is no stored total to keep in step. Five junk
// items of weight 2 and one sword of weight 4 weigh 14, or 4 while the owner has the weightless
// junk tag.
float UInventoryComponent::GetCurrentWeight() const
{
    const bool bJunkWeighsNothing = HasWeightlessJunk();
    float Weight = 0.0f;
    ForEachItem([&](UItemBaseDataAsset& Item, int32 Quantity, uint8) {
        if (!(bJunkWeighsNothing && Item.ItemType == EItemType::Junk))
        {
            Weight += float(Quantity) * Item.ItemWeight;
        }
    });
    return Weight;
}

// Reaching the limit exactly is allowed: at 48 of 50, an extra 2 fits and an extra 3 does not.
// Weightless additions pass even when the inventory is already over its limit.
bool UInventoryComponent::WouldExceedWeightLimit(float ExtraWeight) const
{
    const float Limit = GetWeightLimit();
    return Limit != 0.0f && ExtraWeight != 0.0f && Limit < GetCurrentWeight() + ExtraWeight;
}

int32 UInventoryComponent::GetQuantityFittingInWeightLimit(FItemHandle ItemHandle, int32 Quantity) const
{
    const float Limit = GetWeightLimit();
    const UItemBaseDataAsset* Item = AssetOf(ItemHandle);
    // These cases have no bound by weight, so the full quantity fits. The zero weight test also
    // protects the division below.
    if (CanExceedWeightLimit() || Limit == 0.0f || !Item || Item->ItemWeight == 0.0f || (Item->ItemType == EItemType::Junk && HasWeightlessJunk()))
    {
        return Quantity;
    }
    return std::min(Quantity, int32(std::floor((Limit - GetCurrentWeight()) / Item->ItemWeight)));
}

// Broadcasts only when the state flips, so it can be called after any change to items, tags or the
// carry attribute without sending repeated events.
void UInventoryComponent::UpdateOverweightState()
{
    const float Limit = GetWeightLimit();
    const bool bExceeded = Limit != 0.0f && Limit < GetCurrentWeight();
    if (bExceeded != bWeightExceeded)
    {
        bWeightExceeded = bExceeded;
        OnWeightExceededChanged.Broadcast(bExceeded);
    }
}

// Combines the subsystem's loot seed, the storage id and the caller's salt, so the same three
// inputs give the same request to MakeRollSeed. Owners without an id all contribute 0 and then
// differ only by salt.
uint32 UInventoryComponent::GetLootSeed(uint32 Salt) const
{
    return UInventorySubsystem::MakeRollSeed(InventorySystem ? InventorySystem->GetLootSeed() : 0, GetStorageId(), Salt);
}
