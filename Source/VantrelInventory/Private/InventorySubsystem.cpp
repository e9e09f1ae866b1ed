/*
 * Owns the running game's inventory record and answers questions about items, handles, currencies
 * and stored inventories. Initialize loads the configured tables at once and requests the item
 * assets in the background, so lookups must cope with assets that are not there yet.
 * ResetPersistentData starts a fresh record and registers the object for saving, after which Save
 * and Load pass the record through the functions of InventoryPersistentData. Handles are positions
 * in that record's tables and mean nothing in another record, so they are translated by item name
 * and level when stacks are copied across. Stored inventories are addressed by a number, called
 * stub or storage id, and are changed directly in the record.
 */
#include "InventorySubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "VantrelInventorySettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemScalingCostDataAsset.h"
#include "Items/ItemUpgradeCostDataAsset.h"
#include "Loot/LootRarityPoolsDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Content/AssetManager.h"
#include "Content/CurveTable.h"
#include "Content/Curves.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/Controller.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FCurrencyRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, CurrencyType);
    QS_PROPERTY(S, CurrencyItem);
})
QS_IMPLEMENT_STRUCT(FItemRarityRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, RarityType);
    QS_PROPERTY(S, RarityName);
    QS_PROPERTY(S, RarityTextColor);
    QS_PROPERTY(S, RarityOverlayColor);
    QS_PROPERTY(S, RarityTooltipOverlayColor);
    QS_PROPERTY(S, GridBackground);
    QS_PROPERTY(S, TooltipMaterial);
})
QS_IMPLEMENT_STRUCT(FQuestCurrencyTransactionRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, CurrencyTransaction);
    QS_PROPERTY(S, Amount);
})
QS_IMPLEMENT_STRUCT(FNewGamePlusItemReplacementRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, ItemIDNormal);
    QS_PROPERTY(S, ItemIDNewGamePlus);
})
QS_IMPLEMENT_CLASS(UInventorySubsystem, "VantrelInventory", [](auto& C) {
    // ResetPersistentData passes this object to the save system and to the list of loot
    // generators, which is what the first two interfaces serve.
    C.template Interface<ISaveGameInterface>();
    C.template Interface<ILootGenerationInterface>();
    C.template Interface<INotificationItemSource>();
})

extern TAutoConsoleVariable<int32> CVarInventoryRandomSeedOverride;

namespace
{
// Adds to the stack of the handle, or opens a stack for it.
void AddToStack(FInventoryStorageState& State, FItemHandle Handle, int32 Quantity)
{
    // Callers check that the handle is not negative and the quantity is positive. No stack limit
    // is applied, and a new stack goes at the end rather than into a freed position.
    const auto Held = std::find(State.ItemHandles.begin(), State.ItemHandles.end(), Handle);
    if (Held != State.ItemHandles.end())
    {
        State.ItemQuantities[size_t(Held - State.ItemHandles.begin())] += Quantity;
        return;
    }
    State.ItemHandles.push_back(Handle);
    State.ItemQuantities.push_back(Quantity);
    // Keeps one counter for each stack; existing counters keep their values and the new one starts
    // at 0.
    State.StackChangeCounters.resize(State.ItemHandles.size(), 0);
}
} // namespace

UInventorySubsystem::UInventorySubsystem() = default;

UInventorySubsystem* UInventorySubsystem::Get(const UObject* WorldContextObject)
{
    return GetSubsystem<UInventorySubsystem>(WorldContextObject);
}

void UInventorySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    LoadTables(*UVantrelInventorySettings::Get());
}

// The tables are loaded synchronously, so currencies, rarities and replacements can be used as
// soon as this returns. Item assets other than the ones loaded here arrive later through
// OnCatalogueItemLoaded.
void UInventorySubsystem::LoadTables(const UVantrelInventorySettings& Settings)
{
    static constexpr std::string_view Context = "UInventorySubsystem::Initialize";
    LoadedCurrenciesTable = Settings.CurrenciesTable.LoadSynchronous();
    // The loop reads rows without a type check and casts them statically, so the table's row type
    // has to be confirmed first.
    if (LoadedCurrenciesTable && LoadedCurrenciesTable->GetRowStruct() && LoadedCurrenciesTable->GetRowStruct()->IsChildOf(FCurrencyRow::StaticStruct()))
    {
        for (FName RowName : LoadedCurrenciesTable->GetRowNames())
        {
            const auto* Row = static_cast<const FCurrencyRow*>(LoadedCurrenciesTable->FindRowUnchecked(RowName));
            if (!Row->CurrencyItem)
            {
                // The catalogue needs the item's identifier: a row without one stands for nothing.
                QS_LOG(LogInventory, Warning, "Currency row %s names no currency item; skipped", RowName.ToString().c_str());
                continue;
            }
            // If two rows name the same currency, the later one replaces the earlier.
            CurrenciesData[Row->CurrencyType] = *Row;
            // Puts the currency's item into the item cache now, without waiting for the background
            // load.
            LoadedItemMap[Row->CurrencyItem->ItemID] = Row->CurrencyItem;
        }
    }
    LoadedItemRaritiesTable = Settings.RarityTable.LoadSynchronous();
    if (LoadedItemRaritiesTable)
    {
        LoadedItemRaritiesTable->ForeachRow<FItemRarityRow>(Context, [this](FName, const FItemRarityRow& Row) { ItemRaritiesData[Row.RarityType] = Row; });
    }
    LoadedNewGamePlusItemReplacementTable = Settings.NewGamePlusItemReplacementTable.LoadSynchronous();
    if (LoadedNewGamePlusItemReplacementTable)
    {
        LoadedNewGamePlusItemReplacementTable->ForeachRow<FNewGamePlusItemReplacementRow>(Context, [this](FName, const FNewGamePlusItemReplacementRow& Row) {
            // The map answers what replaces an item, and the set answers whether an id is itself a
            // replacement, without searching the map's values.
            NewGamePlusReplacements[Row.ItemIDNormal] = Row.ItemIDNewGamePlus;
            NewGamePlusItemIds.insert(Row.ItemIDNewGamePlus);
        });
    }
    // The loaded appearances are stored on the settings object itself, which the parameter gives
    // only as const.
    UVantrelInventorySettings* MutableSettings = const_cast<UVantrelInventorySettings*>(&Settings);
    MutableSettings->LoadedWeaponAppearances = Settings.WeaponAppearances.LoadSynchronous();
    if (MutableSettings->LoadedWeaponAppearances)
    {
        // Rooting the asset keeps garbage collection from destroying it.
        MutableSettings->LoadedWeaponAppearances->AddToRoot();
    }
    LoadedQuestCurrencyTransactionsTable = Settings.QuestCurrencyTransactionsTable.LoadSynchronous();
    LoadedLootRarityPoolsDataAsset = Settings.LootRegionRarityPools.LoadSynchronous();
    if (LoadedQuestCurrencyTransactionsTable)
    {
        LoadedQuestCurrencyTransactionsTable->ForeachRow<FQuestCurrencyTransactionRow>(
            Context, [this](FName, const FQuestCurrencyTransactionRow& Row) { QuestCurrencyTransactionsMap[Row.CurrencyTransaction] = Row; });
    }
    LoadedRenderDollAnimInstance = Settings.RenderDollAnimBlueprint.LoadSynchronous();
    LoadedItemScalingCostData = Settings.ItemCostData.LoadSynchronous();
    LoadedItemUpgradeCostData = Settings.ItemUpgradeData.LoadSynchronous();
    LoadedItemLevelOffsetCurve = Settings.ItemLevelOffsetCurve.LoadSynchronous();
    LoadedItemLevelSpreadCurve = Settings.ItemLevelRandomSpreadCurve.LoadSynchronous();
    LoadedShops = Settings.ShopsDA.LoadSynchronous();
    // The torch is optional: without a setting TorchItem stays as it is, and GetTorchItem gives
    // the invalid handle if it is null.
    if (!Settings.TorchItem.IsNull())
    {
        TorchItem = Settings.TorchItem.LoadSynchronous();
    }
    StartCatalogueLoad();
    RarityPityCounterCurves = Settings.RarityPityCounterCurves.LoadSynchronous();
    UpgradePityCounterCurve = Settings.UpgradePityCounterCurve.LoadSynchronous();
}

// Only starts the loads and returns; each item enters LoadedItemMap when its own request
// completes. Ids without a path are passed over.
void UInventorySubsystem::StartCatalogueLoad()
{
    UAssetManager& Assets = UAssetManager::Get();
    std::vector<FPrimaryAssetId> Ids;
    Assets.GetPrimaryAssetIdList(ItemPrimaryAssetType, Ids);
    for (const FPrimaryAssetId& Id : Ids)
    {
        const FSoftObjectPath Path = Assets.GetPrimaryAssetPath(Id);
        if (Path.IsNull())
        {
            continue;
        }
        // The callback is bound weakly, so it does not run once this subsystem is gone. Id is
        // captured by value because the loop variable does not outlive the loop.
        CatalogueLoads.push_back(UAssetManager::GetStreamableManager().RequestAsyncLoad(
            Path, FStreamableDelegate::CreateWeakLambda(this, [this, Id] { OnCatalogueItemLoaded(Id); })));
    }
}

// The cache key is the asset's own ItemID, the name the record stores, and not the name in the
// primary asset id. If the asset cannot be had, nothing is entered.
void UInventorySubsystem::OnCatalogueItemLoaded(FPrimaryAssetId Id)
{
    if (auto* Item = UAssetManager::Get().GetPrimaryAssetObject<UItemBaseDataAsset>(Id))
    {
        LoadedItemMap[Item->ItemID] = Item;
    }
}

// Besides the record, this clears state that belongs to the old game; ExcludedItems, for one,
// holds handles that would point at other items in the new tables. It may be called repeatedly, as
// RegisterLootGenerator ignores a generator it already has.
void UInventorySubsystem::ResetPersistentData()
{
    PersistentData = FInventoryPersistentData();
    SpecialInventoryMap.clear();
    BuybackCounts.clear();
    EquipmentLocks.clear();
    DisabledFunctionalities.clear();
    ExcludedItems.clear();
    const int32 R1 = FMath::Rand();
    const int32 R2 = FMath::Rand();
    const int32 R3 = FMath::Rand();
    // Joins 15, 15 and 1 random bits into bits 16 to 30, 1 to 15 and 0. The sign bit stays clear,
    // so the seed is never negative. Draws of 1, 1 and 1 give 65536 + 2 + 1 = 65539.
    PersistentData.LootSeed = ((R1 & 0x7FFF) << 16) | ((R2 & 0x7FFF) << 1) | (R3 & 1);
    // An override of 0 means none, so a seed of 0 cannot be forced this way.
    if (const int32 Override = CVarInventoryRandomSeedOverride.GetValueOnGameThread(); Override != 0)
    {
        PersistentData.LootSeed = Override;
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    RegisterLootGenerator(this);
}

void UInventorySubsystem::RegisterLootGenerator(ILootGenerationInterface* Generator)
{
    // A generator entered twice would stand in the list twice, so null and known ones are ignored.
    if (Generator && std::find(LootGenerators.begin(), LootGenerators.end(), Generator) == LootGenerators.end())
    {
        LootGenerators.push_back(Generator);
    }
}

// Undoes the two registrations made by ResetPersistentData, so that neither list is left pointing
// at this object.
void UInventorySubsystem::OnEndPlay()
{
    UnregisterLootGenerator(this);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

bool UInventorySubsystem::Save(SaveArchiveBase& Archive) { return WriteInventoryRecord(Archive, PersistentData); }

// Reads into a separate record and takes it over only on success, so a failed load leaves the
// current one untouched. The history limits come from the settings in force now.
bool UInventorySubsystem::Load(SaveArchiveBase& Archive)
{
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    const FInventoryRecordLimits Limits{Settings->LastSpawnedItemsHistoryLength, Settings->LastSpawnedEquippableItemsHistoryLength};
    FInventoryPersistentData Loaded;
    if (!ReadInventoryRecord(Archive, uint16(Archive.GetSaveVersion()), Loaded, Limits))
    {
        return false;
    }
    PersistentData = std::move(Loaded);
    for (size_t Index = 0; Index < PersistentData.ItemIds.size(); ++Index)
    {
        // The result is not needed. The call caches the asset or notes the name in MissingItemIds,
        // which IsHandleUsable consults.
        GetItemDataById(PersistentData.ItemIds[Index]);
    }
    return true;
}

// --- items and handles ---

UItemBaseDataAsset* UInventorySubsystem::GetItemDataById(FName ItemId)
{
    // The cache is asked before the list of missing names, so an item that arrives after a failed
    // lookup is still found.
    if (const auto Found = LoadedItemMap.find(ItemId); Found != LoadedItemMap.end())
    {
        return Found->second;
    }
    if (ItemId.IsNone() || MissingItemIds.contains(ItemId))
    {
        return nullptr;
    }
    if (auto* Item = UAssetManager::Get().GetPrimaryAssetObject<UItemBaseDataAsset>(FPrimaryAssetId(ItemPrimaryAssetType, ItemId)))
    {
        LoadedItemMap[Item->ItemID] = Item;
        return Item;
    }
    // Remembers the failure so that the asset manager is not asked again each time the same name
    // comes up.
    MissingItemIds.insert(ItemId);
    return nullptr;
}

// OutLevel is set in every case, to 0 for an unknown handle. A level other than 0 does not prove
// that an asset was found, because the entry can exist while its asset is missing.
UItemBaseDataAsset* UInventorySubsystem::GetAssetForItem(FItemHandle Handle, uint8& OutLevel)
{
    const FItemHandleEntry* Entry = PersistentData.FindHandleEntry(Handle);
    OutLevel = Entry ? Entry->Level : 0;
    return Entry ? GetItemDataById(PersistentData.GetItemIdOfHandle(Handle)) : nullptr;
}

UItemBaseDataAsset* UInventorySubsystem::GetAssetForItem(FItemHandle Handle)
{
    uint8 Level = 0;
    return GetAssetForItem(Handle, Level);
}

bool UInventorySubsystem::FindItemDisplayName(FItemHandle ItemHandle, FText& OutName) const
{
    // The look-up only fills the cache of loaded item assets.
    const UItemBaseDataAsset* Item = const_cast<UInventorySubsystem*>(this)->GetAssetForItem(ItemHandle);
    if (!Item)
    {
        return false;
    }
    OutName = Item->GetItemName();
    return true;
}

uint8 UInventorySubsystem::GetLevelForHandle(FItemHandle Handle) const
{
    const FItemHandleEntry* Entry = PersistentData.FindHandleEntry(Handle);
    return Entry ? Entry->Level : 0;
}

// An item counts as usable until a lookup for it has failed; this method does not make that lookup
// itself.
bool UInventorySubsystem::IsHandleUsable(FItemHandle Handle) const
{
    return PersistentData.FindHandleEntry(Handle) && !MissingItemIds.contains(PersistentData.GetItemIdOfHandle(Handle));
}

// Gives the existing handle for this item and level or registers a new one, so it can grow the
// record although it is const. Levels 1 and 2 of one item give two handles, and asking again for
// level 1 gives the first.
FItemHandle UInventorySubsystem::GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const
{
    if (!Item || Item->ItemID.IsNone())
    {
        return InvalidItemHandle;
    }
    // The tables only grow, so handing out a handle leaves every earlier answer as it was.
    auto& Data = const_cast<FInventoryPersistentData&>(PersistentData);
    return Data.FindOrAddHandle(Data.FindOrAddItemId(Item->ItemID), Level);
}

// Currencies are held at level 0, so each has one handle. A currency without a table row gives the
// invalid handle.
FItemHandle UInventorySubsystem::GetCurrencyItemHandle(ECurrencyType Currency) const
{
    const auto Found = CurrenciesData.find(Currency);
    return Found != CurrenciesData.end() ? GetItemHandle(Found->second.CurrencyItem, 0) : InvalidItemHandle;
}

FItemHandle UInventorySubsystem::GetTorchItem() { return TorchItem ? GetItemHandle(TorchItem, 0) : InvalidItemHandle; }

// An unknown rarity gives a default row, so the result can be used without a check.
FItemRarityRow UInventorySubsystem::GetRarityData(EItemRarityType InType) const
{
    const auto Found = ItemRaritiesData.find(InType);
    return Found != ItemRaritiesData.end() ? Found->second : FItemRarityRow();
}

int32 UInventorySubsystem::GetQuestCurrencyAmount(EQuestCurrencyTransactionType Size) const
{
    const auto Found = QuestCurrencyTransactionsMap.find(Size);
    return Found != QuestCurrencyTransactionsMap.end() ? Found->second.Amount : 0;
}

// Without a game instance or the New Game Plus system the answer is false, meaning a normal game.
bool UInventorySubsystem::IsNewGamePlusRunning() const
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UNewGamePlusSystemInterface>() : nullptr;
    return NewGamePlus && NewGamePlus->IsNewGamePlus();
}

// During New Game Plus, an item and its replacement count as the same in either order. If A is
// replaced by B and B has no replacement, both (A, B) and (B, A) match. In a normal game the names
// are simply compared.
bool UInventorySubsystem::DoItemIDsMatch(FName LHS, FName RHS) const
{
    if (IsNewGamePlusRunning())
    {
        if (const auto Found = NewGamePlusReplacements.find(RHS); Found != NewGamePlusReplacements.end())
        {
            return LHS == Found->second;
        }
        if (const auto Found = NewGamePlusReplacements.find(LHS); Found != NewGamePlusReplacements.end())
        {
            return RHS == Found->second;
        }
    }
    return LHS == RHS;
}

bool UInventorySubsystem::IsItemNewGamePlusVersion(FItemHandle ItemHandle) const
{
    const FName Id = PersistentData.GetItemIdOfHandle(ItemHandle);
    return !Id.IsNone() && NewGamePlusItemIds.contains(Id);
}

void UInventorySubsystem::AddExcludedItem(FItemHandle ItemHandle)
{
    if (ItemHandle >= 0)
    {
        ExcludedItems.insert(ItemHandle);
    }
}

// Can be asked for any handle; a negative one is never a quest item. The checks run in order: New
// Game Plus replacement, the item's own rarity and type, then the record's extra list.
bool UInventorySubsystem::IsQuestItem(FItemHandle ItemHandle)
{
    if (ItemHandle < 0)
    {
        return false;
    }
    UItemBaseDataAsset* Item = GetAssetForItem(ItemHandle);
    if (Item)
    {
        // An item that New Game Plus replaces stops being a quest item there, and this comes first
        // so that neither its type nor the extra list can make it one.
        if (IsNewGamePlusRunning() && NewGamePlusReplacements.contains(Item->ItemID))
        {
            return false;
        }
        if (Item->ItemRarity == EItemRarityType::Quest || Item->ItemType == EItemType::Quest || Item->ItemType == EItemType::Catalyst ||
            Item->ItemType == EItemType::Key)
        {
            return true;
        }
    }
    for (FItemHandle Extra : PersistentData.ExtraQuestItemHandles)
    {
        // Compares assets and not handles, so the level plays no part: an extra entry at level 1
        // also covers the same item at level 3. The null test keeps a missing asset from matching
        // another missing one.
        if (UItemBaseDataAsset* ExtraItem = GetAssetForItem(Extra); ExtraItem && ExtraItem == Item)
        {
            return true;
        }
    }
    return false;
}

// Exchanges the contents of two storages while each id keeps its place. A storage that does not
// exist yet is created empty, so swapping with it moves everything over.
bool UInventorySubsystem::SwapStorages(int32 StorageIdA, int32 StorageIdB)
{
    if (StorageIdA == 0 || StorageIdB == 0)
    {
        QS_LOG(LogInventory, Warning, "UInventorySubsystem::SwapStorages: storage id 0 is no storage (%d, %d)", StorageIdA, StorageIdB);
        return false;
    }
    if (StorageIdA != StorageIdB)
    {
        // Both exist before either is taken: adding one may move the other.
        PersistentData.FindOrAddStorage(StorageIdA);
        PersistentData.FindOrAddStorage(StorageIdB);
        FInventoryStorageState& A = *PersistentData.FindStorage(StorageIdA);
        FInventoryStorageState& B = *PersistentData.FindStorage(StorageIdB);
        std::swap(A, B);
        // The first swap moved the ids along with the contents. Swapping them back keeps
        // StorageIndexById right: if position 0 had id 5, it has id 5 again, now with the other
        // contents.
        std::swap(A.StorageId, B.StorageId);
    }
    // Sent even when both ids are equal and nothing was moved.
    OnStoragesSwappedNative.Broadcast(StorageIdA, StorageIdB);
    return true;
}

// Falls back to the item itself when it has no replacement or the replacement's asset cannot be
// found. It does not ask whether New Game Plus is running; that is up to the caller.
UItemBaseDataAsset* UInventorySubsystem::GetReplacementItem(UItemBaseDataAsset* Item)
{
    if (!Item)
    {
        return nullptr;
    }
    if (const auto Found = NewGamePlusReplacements.find(Item->ItemID); Found != NewGamePlusReplacements.end())
    {
        if (UItemBaseDataAsset* Replacement = GetItemDataById(Found->second))
        {
            return Replacement;
        }
    }
    return Item;
}

FItemHandle UInventorySubsystem::GetNewGamePlusVersionHandle(FItemHandle Handle)
{
    uint8 Level = 0;
    UItemBaseDataAsset* Item = GetAssetForItem(Handle, Level);
    if (!Item)
    {
        return Handle;
    }
    const auto Found = NewGamePlusReplacements.find(Item->ItemID);
    UItemBaseDataAsset* Replacement = Found != NewGamePlusReplacements.end() ? GetItemDataById(Found->second) : nullptr;
    // The level carries over only if the replacement uses levels: from level 7 the result has
    // level 7, or 0 if it does not. The original handle comes back when there is no replacement to
    // be had.
    return Replacement ? GetItemHandle(Replacement, Replacement->HasItemLevel() ? Level : 0) : Handle;
}

FItemHandle UInventorySubsystem::GetNewGamePlusItemHandle(FItemHandle Handle) const
{
    // The lookup may fill the item cache and add a handle, but changes no existing handle.
    return const_cast<UInventorySubsystem*>(this)->GetNewGamePlusVersionHandle(Handle);
}

const UItemBaseDataAsset* UInventorySubsystem::GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const
{
    return const_cast<UInventorySubsystem*>(this)->GetReplacementItem(const_cast<UItemBaseDataAsset*>(Item));
}

void UInventorySubsystem::RemoveEquipmentLock(EEquipmentLockType Lock)
{
    // Removes the first equal entry only, and does nothing if the lock is not set.
    if (const auto Found = std::find(EquipmentLocks.begin(), EquipmentLocks.end(), Lock); Found != EquipmentLocks.end())
    {
        EquipmentLocks.erase(Found);
    }
}

// Follows world, game instance, first local controller and pawn, and gives null as soon as one is
// absent, for instance while the player has no pawn. Other local players are not considered.
UInventoryComponent* UInventorySubsystem::GetPlayerInventoryComponent(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
}

// --- stored inventories by stub ---

bool UInventorySubsystem::HasStoredInventory(uint32 StubId) const { return PersistentData.FindStorage(int32(StubId)) != nullptr; }

int32 UInventorySubsystem::GetNumLoadouts(uint32 StubId) const
{
    const FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    return State ? int32(State->Loadouts.size()) : 0;
}

// 0 stands both for the first loadout and for a storage that does not exist; HasStoredInventory
// tells them apart.
int32 UInventorySubsystem::GetCurrentLoadoutIndex(uint32 StubId) const
{
    const FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    return State ? State->ActiveLoadoutIndex : 0;
}

bool UInventorySubsystem::IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const
{
    const FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    // Searches the other loadouts too, so a slot unset in this one counts as occupied if another
    // has an item for it.
    return State && InventoryLoadouts::GetEquippedHandle(*State, Slot, Loadout, true) >= 0;
}

void UInventorySubsystem::SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex)
{
    FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    // An index outside 0 to 255 is refused here, because GetOrAddLoadout would clamp it and the
    // write would land in another loadout: 300 would change number 255.
    if (!State || Loadout < 0 || Loadout > 255)
    {
        return;
    }
    InventoryLoadouts::WriteSlotRaw(InventoryLoadouts::GetOrAddLoadout(*State, Loadout), Slot, ItemIndex);
}

// Looks in the active loadout first and then in the others. Slot marks for unset and empty are
// both turned into InvalidItemHandle, so callers have one value to test.
FItemHandle UInventorySubsystem::GetDefaultItemForSlot(uint32 StorageId, EEquipmentSlotType Slot) const
{
    const FInventoryStorageState* State = PersistentData.FindStorage(int32(StorageId));
    const FItemHandle Handle = State ? InventoryLoadouts::GetEquippedHandle(*State, Slot, -1, true) : InvalidItemHandle;
    return Handle >= 0 ? Handle : InvalidItemHandle;
}

// Adds the stacks of one storage in Record to a storage here, on top of what it holds; loadouts
// and flags are not taken over. Record has to be separate from PersistentData, since adding the
// target may move the states that From points into. True means that the source existed, even if
// each of its stacks was skipped.
bool UInventorySubsystem::RestoreStorageFromRecord(const FInventoryPersistentData& Record, int32 FromStorageId, int32 ToStorageId)
{
    const FInventoryStorageState* From = Record.FindStorage(FromStorageId);
    if (!From || ToStorageId == 0)
    {
        return false;
    }
    FInventoryStorageState& To = PersistentData.FindOrAddStorage(ToStorageId);
    for (size_t Stack = 0; Stack < From->ItemHandles.size() && Stack < From->ItemQuantities.size(); ++Stack)
    {
        const FItemHandleEntry* Entry = Record.FindHandleEntry(From->ItemHandles[Stack]);
        const int32 Quantity = From->ItemQuantities[Stack];
        // Skips freed stacks and entries without a known name, which have nothing to carry over.
        if (!Entry || Entry->ItemIdIndex < 0 || size_t(Entry->ItemIdIndex) >= Record.ItemIds.size() || Quantity < 1)
        {
            continue;
        }
        // A handle counts only within its own record, so it is rebuilt from name and level: handle
        // 3 there may become handle 12 here.
        const FItemHandle Handle = PersistentData.FindOrAddHandle(PersistentData.FindOrAddItemId(Record.ItemIds[size_t(Entry->ItemIdIndex)]), Entry->Level);
        AddToStack(To, Handle, Quantity);
    }
    return true;
}

// Adding creates the storage if needed, while taking away needs an existing stack. From a stack of
// 5, a Delta of -3 leaves 2; a Delta of -8 empties it and still returns true, so check the
// quantity first if the full amount matters.
bool UInventorySubsystem::ChangeStoredItemQuantity(int32 StorageId, FItemHandle Handle, int32 Delta)
{
    if (StorageId == 0 || Handle < 0 || Delta == 0)
    {
        return false;
    }
    if (Delta > 0)
    {
        AddToStack(PersistentData.FindOrAddStorage(StorageId), Handle, Delta);
        return true;
    }
    FInventoryStorageState* State = PersistentData.FindStorage(StorageId);
    // Without a state the iterator is only a placeholder, and the test below checks State first so
    // that it is never compared.
    const auto Held = State ? std::find(State->ItemHandles.begin(), State->ItemHandles.end(), Handle) : std::vector<FItemHandle>::iterator();
    if (!State || Held == State->ItemHandles.end())
    {
        return false;
    }
    const size_t Stack = size_t(Held - State->ItemHandles.begin());
    State->ItemQuantities[Stack] += Delta;
    if (State->ItemQuantities[Stack] > 0)
    {
        return true;
    }
    // The emptied stack stays in place so that later stacks keep their positions. An invalid
    // handle with quantity 0 is also what the reader recognises as a free position.
    State->ItemHandles[Stack] = InvalidItemHandle;
    State->ItemQuantities[Stack] = 0;
    // Makes sure that a counter exists for this position before it is raised.
    State->StackChangeCounters.resize(State->ItemHandles.size(), 0);
    ++State->StackChangeCounters[Stack];
    State->FreeStackIndices.push_back(int32(Stack));
    for (FInventoryLoadout& Loadout : State->Loadouts)
    {
        // The item is gone, so no loadout may still show it as equipped. SlotEmpty rather than
        // SlotUnset keeps GetEquippedHandle from borrowing an item out of another loadout for that
        // slot.
        std::replace(Loadout.SlotHandles.begin(), Loadout.SlotHandles.end(), Handle, SlotEmpty);
    }
    return true;
}

// A storage that already exists under this id is emptied, loadouts included.
void UInventorySubsystem::CreateStoredInventory(uint32 StubId)
{
    FInventoryStorageState& State = PersistentData.FindOrAddStorage(int32(StubId));
    State = FInventoryStorageState();
    // The assignment above also reset the id, which has to match the one StorageIndexById uses for
    // this position.
    State.StorageId = int32(StubId);
}

// Does nothing if the storage does not exist, so CreateStoredInventory has to come first;
// ChangeStoredItemQuantity creates it instead.
void UInventorySubsystem::AddToStoredInventory(uint32 StubId, FItemHandle Item, int32 Quantity)
{
    FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    if (State && Item >= 0 && Quantity > 0)
    {
        AddToStack(*State, Item, Quantity);
    }
}

// Writes to the active loadout, adding it if absent. The item need not be among the stacks;
// nothing here adds it or checks for it.
void UInventorySubsystem::EquipInStoredInventory(uint32 StubId, EEquipmentSlotType Slot, FItemHandle Item)
{
    FInventoryStorageState* State = PersistentData.FindStorage(int32(StubId));
    if (State && Item >= 0)
    {
        InventoryLoadouts::WriteSlotRaw(InventoryLoadouts::GetOrAddLoadout(*State, State->ActiveLoadoutIndex), Slot, Item);
    }
}

// Lists stacks, then equipped slots in enum order, then the coins. Without a storage the list is
// empty, and the coin line is missing too.
std::vector<FString> UInventorySubsystem::DescribeInventory(const UInventoryComponent& Inventory)
{
    std::vector<FString> Lines;
    const FInventoryStorageState* State = Inventory.GetStorage();
    if (!State)
    {
        return Lines;
    }
    for (size_t Stack = 0; Stack < State->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Handle = State->ItemHandles[Stack];
        // Passes over freed positions, which stay in the lists with an invalid handle and quantity
        // 0.
        if (Handle >= 0 && State->ItemQuantities[Stack] > 0)
        {
            const FName Id = PersistentData.GetItemIdOfHandle(Handle);
            // The temporary string behind c_str lives until the end of this statement, long enough
            // for Printf; it must not be split off into a pointer variable.
            Lines.push_back(QS::Printf("item %s level %d x%d", Id.IsNone() ? "?" : Id.ToString().c_str(), int32(GetLevelForHandle(Handle)),
                                       State->ItemQuantities[Stack]));
        }
    }
    const UEnum* Slots = StaticEnum<EEquipmentSlotType>();
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        // Uses the active loadout and borrows from the others, so an item can be listed that the
        // active loadout does not name itself.
        const FItemHandle Handle = InventoryLoadouts::GetEquippedHandle(*State, EEquipmentSlotType(Slot), -1, true);
        if (Handle >= 0)
        {
            FString Line = QS::Printf("equipped %s %s level %d", Slots->GetNameStringByValue(Slot).c_str(), PersistentData.GetItemIdOfHandle(Handle).ToString().c_str(),
                                      int32(GetLevelForHandle(Handle)));
            // A weapon shows the damage range it gives its wearer.
            if (const auto* Weapon = Cast<UItemWeaponDataAsset>(GetAssetForItem(Handle)))
            {
                const UAbilitySystemComponent* Wearer = Inventory.GetOwnerAbilitySystemComponent();
                Line += QS::Printf(", damage %.1f-%.1f", Weapon->GetWeaponDamage(Handle, EWeaponDamageEdge::Min, Wearer),
                                   Weapon->GetWeaponDamage(Handle, EWeaponDamageEdge::Max, Wearer));
            }
            Lines.push_back(Line);
        }
    }
    Lines.push_back(QS::Printf("coins %d", Inventory.GetCurrencyAmount(ECurrencyType::Coin)));
    return Lines;
}
