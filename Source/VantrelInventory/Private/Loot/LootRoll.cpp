// The loot roll of the inventory service: table chains, level sets, sets, groups and candidates, the weighted pick
// with spawn histories and pity, the item level roll and the counters a pick moves.
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "QuestSystemInterface.h"
#include "Settings/VantrelSystemSettings.h"
#include "VantrelInventorySettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemClothingDataAsset.h"
#include "Items/ItemStats.h"
#include "Loot/LootPick.h"
#include "Loot/LootRollContext.h"
#include "Loot/LootRarityPoolsDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/CurveTable.h"
#include "Content/Curves.h"
#include "Core/Hash.h"
#include "Core/Random.h"
#include "Framework/GameInstance.h"
#include "Object/Class.h"

#include <algorithm>
#include <cmath>
#include <set>


// Depends on nothing but its three inputs, so equal inputs give an equal seed and the same
// sequence of draws. The nesting order matters: swapping storage and salt would in general give
// another seed.
uint32 UInventorySubsystem::MakeRollSeed(uint32 LootSeed, uint32 StorageId, uint32 Salt) { return HashCombineFast(HashCombineFast(LootSeed, StorageId), Salt); }

int32 UInventorySubsystem::GetLevelCap() const
{
    const auto* Balance = GetDefault<UVantrelBalanceSettings>();
    return IsNewGamePlusRunning() ? Balance->NewGamePlusLevelCap : Balance->LevelCap;
}

float UInventorySubsystem::GetPityCounterForRarity(EItemRarityType RarityType) const
{
    // -1 tells a rarity that has no counter apart from one whose counter was just reset to 0.
    const auto Found = PersistentData.RarityPityCounters.find(RarityType);
    return Found != PersistentData.RarityPityCounters.end() ? Found->second : -1.0f;
}

namespace
{
uint32 SlotMaskOf(const UItemBaseDataAsset& Item, const UObject* WorldContextObject)
{
    // One bit per slot the item fits. The pick tests masks with a bitwise AND, so sharing a single
    // slot is enough to count as the same slot. Slot values must stay below 32 for the shift to be
    // defined.
    uint32 Mask = 0;
    for (EEquipmentSlotType Slot : Item.GetMatchingEquipmentSlots(WorldContextObject))
    {
        Mask |= 1u << uint8(Slot);
    }
    return Mask;
}

bool IsEquippable(const UItemBaseDataAsset& Item) { return Item.CheckItemProperty(EItemProperty::IsEquippable); }
} // namespace

// An item is an upgrade unless something worn in one of its slots stands against it. A worn item
// does so when its main stat is at least as high or its level is at least the same: a level 12
// item with value 50 is no upgrade over a worn level 12 item with value 40. Empty slots are
// skipped, so an item whose slots are all empty counts as an upgrade.
bool UInventorySubsystem::IsUpgradeForPlayer(const UItemBaseDataAsset& Item, int32 Level)
{
    UInventoryComponent* Player = GetPlayerInventoryComponent(this);
    const UAbilitySystemComponent* Component = Player ? Player->GetOwnerAbilitySystemComponent() : nullptr;
    // Without a player or ability component there is nothing to compare with, so the item counts
    // as an upgrade.
    if (!Component)
    {
        return true;
    }
    const float Value = Item.GetMainStatValue(Level, Component);
    for (EEquipmentSlotType Slot : Item.GetMatchingEquipmentSlots(this))
    {
        const FItemHandle Equipped = Player->GetEquippedHandle(Slot, -1, true);
        uint8 EquippedLevel = 0;
        const UItemBaseDataAsset* Worn = Equipped >= 0 ? GetAssetForItem(Equipped, EquippedLevel) : nullptr;
        if (!IsValid(Worn))
        {
            continue;
        }
        if (Worn->GetMainStatValue(EquippedLevel, Component) >= Value || int32(EquippedLevel) >= Level)
        {
            return false;
        }
    }
    return true;
}

// A rarity that has its own counter is decided by that counter alone. The upgrade counter matters
// only for rarities missing from the map: with a counter of 0.8 for the item's rarity the test
// fails even if the upgrade counter stands at 1.5. Counters reach 1 through the curve steps added
// in HandleItemSpawned.
bool UInventorySubsystem::PassesPityTest(const UItemBaseDataAsset& Item, int32 Level)
{
    if (!IsEquippable(Item))
    {
        return false;
    }
    if (const auto Found = PersistentData.RarityPityCounters.find(Item.ItemRarity); Found != PersistentData.RarityPityCounters.end())
    {
        return Found->second >= 1.0f;
    }
    return PersistentData.UpgradePityCounter >= 1.0f && IsUpgradeForPlayer(Item, Level);
}

// Moves the pity counters and the level cooldown after a weighted pick. Only equippable items
// count; other items leave all of this state as it was. RollItemLevel and PassesPityTest read the
// results on the next roll, so the order of picks influences later ones.
void UInventorySubsystem::HandleItemSpawned(const UItemBaseDataAsset* Item, FName RegionName, int32 ItemLevel)
{
    if (!IsValid(Item) || !IsEquippable(*Item))
    {
        return;
    }
    const int32 PlayerLevel = ItemStats::PlayerLevel(this);
    if (Item->ItemRarity >= EItemRarityType::Common && Item->ItemRarity <= EItemRarityType::Mythic)
    {
        FString Region = RegionName.IsNone() ? FString() : RegionName.ToString();
        // Keeps the part after the last dot, so a region named A.B.C looks up curve rows starting
        // with "C.". A name without a dot is used whole.
        if (const size_t Dot = Region.rfind('.'); Dot != FString::npos)
        {
            Region = Region.substr(Dot + 1);
        }
        const UEnum* Rarities = StaticEnum<EItemRarityType>();
        for (auto& [Rarity, Counter] : PersistentData.RarityPityCounters)
        {
            // The spawned rarity starts again from 0, while each other tracked rarity grows by its
            // curve value at the player's level. A rarity without a curve row for this region
            // keeps its counter.
            if (Rarity == Item->ItemRarity)
            {
                Counter = 0.0f;
                continue;
            }
            const FName Row(Region + "." + Rarities->GetNameStringByValue(int64(Rarity)));
            if (const FRichCurve* Curve = RarityPityCounterCurves ? RarityPityCounterCurves->FindCurve(Row, "HandleItemSpawned", false) : nullptr)
            {
                Counter += Curve->Eval(float(PlayerLevel));
            }
        }
    }
    // Compares with what the player wears at this moment. An upgrade clears the counter; otherwise
    // it grows by the curve value at the player's level, or stays put when there is no curve.
    if (IsUpgradeForPlayer(*Item, ItemLevel))
    {
        PersistentData.UpgradePityCounter = 0.0f;
    }
    else if (const FRichCurve* Curve = UpgradePityCounterCurve ? UpgradePityCounterCurve->FindCurve(FName("PityForPlayerLevel"), "HandleItemSpawned", false) : nullptr)
    {
        PersistentData.UpgradePityCounter += Curve->Eval(float(PlayerLevel));
    }
    // A spawn at a level other than the player's restarts the cooldown, and each spawn at the
    // player's level takes one off. With a setting of 3, three such spawns must follow before
    // RollItemLevel may vary levels again.
    if (ItemLevel == PlayerLevel)
    {
        PersistentData.DifferentLevelCooldown = std::max(0, PersistentData.DifferentLevelCooldown - 1);
    }
    else
    {
        PersistentData.DifferentLevelCooldown = UVantrelInventorySettings::Get()->DifferentLevelItemsCooldown;
    }
}

// The sources of a level are tried in order: 0 for items without levels, then the item's own fixed
// level, then a level derived from the player's. How many values are drawn from the stream depends
// on the path taken, so reordering the checks changes the draws that follow.
uint8 UInventorySubsystem::RollItemLevel(const UObject* WorldContextObject, const UItemBaseDataAsset* Item, int32 BaseLevel, FRandomStream& Stream)
{
    if (!Item || !Item->HasItemLevel())
    {
        return 0;
    }
    if (Item->ItemLevel != 0)
    {
        return Item->ItemLevel;
    }
    const int64 Player = ItemStats::PlayerLevel(WorldContextObject ? WorldContextObject : this);
    const int64 Cap = GetLevelCap();
    // The result has to fit in a byte, hence the upper limit of 255 on top of the level cap. The
    // inner max keeps the upper bound at 1 or more, since std::clamp requires that its bounds are
    // not reversed.
    const auto Clamp = [Cap](int64 Level) { return uint8(std::clamp<int64>(Level, 1, std::max<int64>(1, std::min<int64>(Cap, 255)))); };
    if (PersistentData.DifferentLevelCooldown > 0)
    {
        return Clamp(Player);
    }
    // A maximum below the minimum turns the minimum into a fixed offset without a draw: minimum 2
    // and maximum 0 at player level 10 give 12, if the cap allows it.
    if (Item->MaxItemLevelVariation < Item->MinItemLevelVariation)
    {
        return Clamp(Player + Item->MinItemLevelVariation);
    }
    int64 Spread = 0;
    // The item's own range is used only when both bounds are nonzero; otherwise the shared spread
    // curve decides.
    if (Item->MinItemLevelVariation != 0 && Item->MaxItemLevelVariation != 0)
    {
        Spread = Stream.RandRange(Item->MinItemLevelVariation, Item->MaxItemLevelVariation);
    }
    else if (LoadedItemLevelSpreadCurve && LoadedItemLevelSpreadCurve->FloatCurve.GetNumKeys() > 0)
    {
        const float Fraction = Stream.GetFraction();
        const int32 Last = LoadedItemLevelSpreadCurve->FloatCurve.GetNumKeys() - 1;
        int32 K = 0;
        // A single fraction is held against the curve values at 1, 2 and so on, and the spread is
        // the number passed before the first that is not above it. With values 0.5 and 0.2 at 1
        // and 2 and three keys, a fraction of 0.7 gives 0, 0.3 gives 1 and 0.1 gives 2.
        while (K < Last && Fraction < LoadedItemLevelSpreadCurve->GetFloatValue(float(K + 1)))
        {
            ++K;
        }
        Spread = K;
    }
    // The offset curve is read at the distance between base and player level, so base 15 and
    // player 12 read it at 3. Truncation goes toward zero: -1.7 becomes -1.
    const int64 Offset = LoadedItemLevelOffsetCurve ? int64(std::trunc(LoadedItemLevelOffsetCurve->GetFloatValue(float(BaseLevel - Player)))) : 0;
    return Clamp(Player + Spread + Offset);
}

// All facts with a valid tag must lie within their bounds, so an empty list holds. A negative
// bound is open. Without a facts database each fact reads as 0, which fails a minimum of 1 but
// passes a minimum of 0.
bool UInventorySubsystem::FactsHold(const FRandomizedItemFactsConfig& Facts) const
{
    const UGameInstance* Instance = GetGameInstance();
    const UQuestSystemInterface* Quests = Instance ? Instance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Database = Quests ? Quests->GetFactsDB() : nullptr;
    for (const FRandomizedItemFactConfig& Fact : Facts.Facts)
    {
        if (!Fact.FactTag.IsValid())
        {
            continue;
        }
        const int32 Value = Database ? Database->FactGetInt(Fact.FactTag) : 0;
        if ((Fact.FactMin >= 0 && Value < Fact.FactMin) || (Fact.FactMax >= 0 && Value > Fact.FactMax))
        {
            return false;
        }
    }
    return true;
}

// Pass bRarityFilter as true only when the roll has a rarity override, because the pointer is
// dereferenced without a check. RollTable keeps to this by setting the flag only after testing the
// pointer.
bool UInventorySubsystem::IsEligible(const FRollContext& Roll, const FRandomizedItemGroup& Group, const FRandomizedItem& Entry, bool bRarityFilter) const
{
    if (!Entry.Item)
    {
        return false;
    }
    const int32 Level = Roll.Data.OwnerLevel;
    // Level bounds of zero or less are open, and both ends are inclusive. The level compared is
    // the owner's, not the player level that selects the rarity bracket.
    if ((Entry.MinPlayerLevel > 0 && Level < Entry.MinPlayerLevel) || (Entry.MaxPlayerLevel > 0 && Level > Entry.MaxPlayerLevel) ||
        !FactsHold(Entry.RequiredFacts))
    {
        return false;
    }
    // Items that cannot be equipped pass the filter whatever their rarity.
    if (bRarityFilter && IsEquippable(*Entry.Item) && !Roll.Data.RarityOverride->contains(Entry.Item->ItemRarity))
    {
        return false;
    }
    // The store check has to come before the cast, as only store records have the UniqueOffer
    // field. A restock zeroes the bought counts but keeps the ids, so a unique offer once bought
    // stays out of the stock.
    if (Group.IsStoreRecord() && static_cast<const FStoreItemGroup&>(Group).UniqueOffer && Roll.Data.Merchant.IsValid())
    {
        const auto Shop = std::ranges::find(PersistentData.ShopKeys, Roll.Data.Merchant.GetTagName());
        if (Shop != PersistentData.ShopKeys.end())
        {
            const FShopState& State = PersistentData.ShopStates[size_t(Shop - PersistentData.ShopKeys.begin())];
            if (std::ranges::count(State.BoughtItemIds, PersistentData.FindItemId(Entry.Item->ItemID)) > 0)
            {
                return false;
            }
        }
    }
    return true;
}

// Rebuilds OutCandidates from the group's eligible entries, rolling a level for each. With a
// rarity pool for the region, weights combine the entry's chance with the probability of its
// rarity; without one, the entry's chance is the whole weight.
void UInventorySubsystem::AddCandidates(FRollContext& Roll, const FRandomizedItemSet& Set, const FRandomizedItemGroup& Group, bool bRarityFilter,
                                        int32 BaseLevel, std::vector<FLootCandidate>& OutCandidates)
{
    const FLootRaritySetting* Rarity = nullptr;
    if (LoadedLootRarityPoolsDataAsset)
    {
        const auto Pool = LoadedLootRarityPoolsDataAsset->Pools.find(Group.RarityPool);
        // The default iterator only gives both branches the same type. The condition below tests
        // the pool first, so this iterator is never compared.
        const auto Region = Pool != LoadedLootRarityPoolsDataAsset->Pools.end() ? Pool->second.RegionRarityPools.find(Roll.Data.Region)
                                                                                 : std::map<FGameplayTag, FLootRegionRarityPool>::const_iterator();
        if (Pool != LoadedLootRarityPoolsDataAsset->Pools.end() && Region != Pool->second.RegionRarityPools.end() && !Region->second.RaritySettings.empty())
        {
            const auto& Settings = Region->second.RaritySettings;
            // Takes the first bracket whose maximum lies above the player's level, which calls for
            // ascending order. With maxima 10 and 20, level 10 already falls into the second
            // bracket, and level 25 uses the last one as a fallback.
            const auto Fits = std::ranges::find_if(Settings, [&](const FLootRaritySetting& S) { return S.MaxPlayerLevel > Roll.PlayerLevel; });
            Rarity = Fits != Settings.end() ? &*Fits : &Settings.back();
        }
    }
    OutCandidates.clear();
    std::map<EItemRarityType, int32> PerRarity;
    Group.ForEachItem([&](const FRandomizedItem& Entry) {
        if (!IsEligible(Roll, Group, Entry, bRarityFilter))
        {
            return true;
        }
        float Weight = Entry.SpawnChance;
        if (Rarity)
        {
            // A rarity that the bracket does not list removes the entry altogether.
            const auto Probability = Rarity->RarityProbabilities.find(Entry.Item->ItemRarity);
            if (Probability == Rarity->RarityProbabilities.end())
            {
                return true;
            }
            Weight *= 100.0f * Probability->second;
        }
        if (!(Weight > 0.0f))
        {
            return true;
        }
        // Levels are rolled only for entries that survived the filters, and from Yields. A
        // different number of candidates therefore shifts later yield draws but leaves the
        // Decisions stream alone.
        const uint8 Level = RollItemLevel(this, Entry.Item, BaseLevel, Roll.Yields);
        OutCandidates.push_back({Entry.Item, Level, Weight, SlotMaskOf(*Entry.Item, this), false, Entry.MinQuantity, Entry.MaxQuantity});
        ++PerRarity[Entry.Item->ItemRarity];
        return true;
    });
    // Shares each rarity's weight among its candidates, so that many entries of one rarity don't
    // make it likelier. Four entries with spawn chance 1 and probability 0.2 weigh 20 / 4 = 5
    // each, 20 together. The counts are final only after the visit, hence the second pass.
    if (Rarity)
    {
        for (FLootCandidate& Candidate : OutCandidates)
        {
            Candidate.Weight /= float(PerRarity[Candidate.Item->ItemRarity]);
        }
    }
}

// Adds one item to the output and the spawn history, possibly swapping it for gear the storage's
// owner already wears. A null Set rules the swap out, which is how additional loot keeps the exact
// item configured.
void UInventorySubsystem::AddEntry(FRollContext& Roll, const FRandomizedItemSet* Set, UItemBaseDataAsset* Item, int32 Level, int32 MinQuantity, int32 MaxQuantity)
{
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    if (Set && Settings->bUseNewEquipmentLootSystem && Roll.Data.StorageId != 0)
    {
        std::optional<EEquipmentSlotType> Slot;
        if (Item->ItemType == EItemType::Weapon)
        {
            Slot = EEquipmentSlotType::Weapon;
        }
        else if (const auto* Garment = Cast<UItemClothingDataAsset>(Item))
        {
            Slot = Garment->EquipmentSlotType;
        }
        float Chance = 0.0f;
        // The range test relies on the armor slots lying between Head and Feet in the enum; a slot
        // inserted there would take the armor chance.
        if (Slot && *Slot >= EEquipmentSlotType::Head && *Slot <= EEquipmentSlotType::Feet)
        {
            Chance = Set->SetOwnArmorChance;
        }
        else if (Slot && (*Slot == EEquipmentSlotType::Weapon || *Slot == EEquipmentSlotType::OffHand))
        {
            Chance = Set->SetOwnWeaponChance;
        }
        const FInventoryStorageState* Entry = PersistentData.FindStorage(int32(Roll.Data.StorageId));
        // The fraction is drawn whenever there is a chance, before the storage entry is tested, so
        // a missing storage does not shift the stream.
        if (Chance > 0.0f && Roll.Yields.GetFraction() <= Chance && Entry)
        {
            const FItemHandle Worn = InventoryLoadouts::GetEquippedHandle(*Entry, *Slot, -1, true);
            uint8 WornLevel = 0;
            // The worn item brings its own level, but the quantity range remains that of the entry
            // it replaces.
            if (UItemBaseDataAsset* Own = Worn >= 0 ? GetAssetForItem(Worn, WornLevel) : nullptr)
            {
                Item = Own;
                Level = WornLevel;
            }
        }
    }
    const FItemHandle Handle = GetItemHandle(Item, uint8(std::clamp(Level, 0, 255)));
    // Drawn before the handle is tested, so an item without a handle uses up the same draw.
    // Quantities add up when the same handle comes more than once.
    const int32 Quantity = Roll.Yields.RandRange(MinQuantity, MaxQuantity);
    if (Handle < 0 || !Roll.Data.Output)
    {
        return;
    }
    (*Roll.Data.Output)[Handle] += Quantity;
    const bool bEquippable = IsEquippable(*Item);
    std::vector<FItemHandle>& History = bEquippable ? PersistentData.LastSpawnedEquippableItems : PersistentData.LastSpawnedItems;
    const int32 Length = std::max(0, bEquippable ? Settings->LastSpawnedEquippableItemsHistoryLength : Settings->LastSpawnedItemsHistoryLength);
    History.push_back(Handle);
    // Drops the oldest entries from the front until the configured length is left; a length of 0
    // empties the list.
    if (History.size() > size_t(Length))
    {
        History.erase(History.begin(), History.end() - Length);
    }
}

// Works in two stages: first all groups are chosen from Decisions, then each chosen group is
// resolved into items from Yields.
void UInventorySubsystem::RollTable(FRollContext& Roll, const FRandomizedItemSet& Set, int32 CandidateBaseLevel)
{
    // The rarity filter is on when the set holds an equippable item of an overriding rarity.
    bool bRarityFilter = false;
    if (Roll.Data.RarityOverride && !Roll.Data.RarityOverride->empty())
    {
        Set.ForEachItem([&](const FRandomizedItemGroup&, const FRandomizedItem& Entry) {
            bRarityFilter = Entry.Item && IsEquippable(*Entry.Item) && Roll.Data.RarityOverride->contains(Entry.Item->ItemRarity);
            return bRarityFilter ? ERandomizedVisit::StopAll : ERandomizedVisit::Continue;
        });
    }
    std::vector<const FRandomizedItemGroup*> Groups;
    float TotalWeight = 0.0f;
    Set.ForEachItem([&](const FRandomizedItemGroup& Group, const FRandomizedItem& Entry) {
        Groups.push_back(&Group);
        TotalWeight += Group.SetWeight;
        return IsEligible(Roll, Group, Entry, bRarityFilter) ? ERandomizedVisit::StopGroup : ERandomizedVisit::Continue;
    });
    // Groups stay in the list after being picked, so one group can be picked several times in a
    // roll.
    const int32 Picks = Roll.Decisions.RandRange(Set.MinItems, Set.MaxItems);
    std::vector<const FRandomizedItemGroup*> Picked;
    for (int32 Pick = 0; Pick < Picks && !Groups.empty(); ++Pick)
    {
        // Walks the groups, subtracting weights until nothing remains. With weights 2, 3 and 5 and
        // a fraction of 0.4, the remainder goes 4, 2, -1 and the second group is picked.
        float Remainder = Roll.Decisions.GetFraction() * TotalWeight;
        for (const FRandomizedItemGroup* Group : Groups)
        {
            Remainder -= Group->SetWeight;
            if (Remainder <= 0.0f)
            {
                Picked.push_back(Group);
                break;
            }
        }
    }
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    std::vector<FLootCandidate> Candidates;
    std::vector<const UItemBaseDataAsset*> HistoryItems;
    std::vector<uint32> HistoryMasks;
    const FName RegionName = Roll.Data.Region.GetTagName();
    for (const FRandomizedItemGroup* Group : Picked)
    {
        // Rebuilt for each pick, even of the same group, because the previous pick may have moved
        // the level cooldown that RollItemLevel reads.
        AddCandidates(Roll, Set, *Group, bRarityFilter, CandidateBaseLevel, Candidates);
        // A whole set yields all of its candidates at once; weights, pity and the counters play no
        // part.
        if (Group->WholeSet)
        {
            for (const FLootCandidate& Candidate : Candidates)
            {
                AddEntry(Roll, &Set, Candidate.Item, Candidate.Level, Candidate.MinQuantity, Candidate.MaxQuantity);
            }
            continue;
        }
        HistoryItems.clear();
        HistoryMasks.clear();
        // Read again for each group, so that items added earlier in this same roll already damp
        // the later picks. Both lists count for the same-item multiplier, but only the equippable
        // one supplies slot masks.
        for (FItemHandle Handle : PersistentData.LastSpawnedItems)
        {
            HistoryItems.push_back(GetAssetForItem(Handle));
        }
        for (FItemHandle Handle : PersistentData.LastSpawnedEquippableItems)
        {
            const UItemBaseDataAsset* Item = GetAssetForItem(Handle);
            HistoryItems.push_back(Item);
            // A mask of 0 keeps the lists aligned and shares no slot with a candidate.
            HistoryMasks.push_back(Item ? SlotMaskOf(*Item, this) : 0);
        }
        // A store's pick is a plain weighted draw: no history damping, no pity, no counters moved.
        if (!Roll.bPlainPick)
        {
            for (FLootCandidate& Candidate : Candidates)
            {
                Candidate.bPity = PassesPityTest(*Candidate.Item, Candidate.Level);
            }
        }
        const FLootHistoryView History = Roll.bPlainPick ? FLootHistoryView{}
                                                         : FLootHistoryView{HistoryItems, HistoryMasks, Settings->LootChanceMultiplierForSameItemHistoryEntry,
                                                                            Settings->LootChanceMultiplierForSameEquippableSlotHistoryEntry};
        const int32 Index = LootPick::PickCandidate(Candidates, History, Roll.Yields);
        if (Index < 0)
        {
            continue;
        }
        const FLootCandidate Chosen = Candidates[size_t(Index)];
        // The counters follow the candidate that was drawn, not the worn item AddEntry may put in
        // its place.
        if (!Roll.bPlainPick)
        {
            HandleItemSpawned(Chosen.Item, RegionName, Chosen.Level);
        }
        AddEntry(Roll, &Set, Chosen.Item, Chosen.Level, Chosen.MinQuantity, Chosen.MaxQuantity);
    }
}

void UInventorySubsystem::GenerateItemLoot(FLootGenerationData& GenerationData)
{
    const ULootTableDataAsset* Root = GenerationData.LootTable;
    if (!IsValid(Root) || !GenerationData.Output || !GenerationData.Options)
    {
        return;
    }
    const uint32 Seed = GetRollSeed(GenerationData.StorageId, 0);
    // Both streams start from the same seed but advance separately, so the number of draws spent
    // on levels and quantities cannot change which sets and groups come up.
    FRollContext Roll{GenerationData, FRandomStream(int32(Seed)), FRandomStream(int32(Seed)), ItemStats::PlayerLevel(this)};
    int64 MinCurrency = 0, MaxCurrency = 0;
    std::set<const ULootTableDataAsset*> Visited;
    // Follows the inheritance chain from the root. The visited set ends a cycle: A to B and back
    // to A stops at the second A. A table without a matching level set is skipped, yet its parent
    // is still examined.
    for (const ULootTableDataAsset* Table = Root; Table && Visited.insert(Table).second; Table = Table->InheritLootTable)
    {
        bool bFound = false;
        const FLootTableLevelSetConfig LevelSet = Table->GetLevelSet(GenerationData.OwnerLevel, bFound);
        if (!bFound)
        {
            continue;
        }
        // Currency ranges add up along the chain, so 10 to 20 and 5 to 15 make 15 to 35.
        MinCurrency += LevelSet.MinCurrency;
        MaxCurrency += LevelSet.MaxCurrency;
        for (const FLootTableSetConfig& Set : LevelSet.LootTableSets)
        {
            // Drawn before the region and option tests, so a set uses up this draw even if one of
            // them rejects it.
            if (Roll.Decisions.GetFraction() > Set.SetChance)
            {
                continue;
            }
            // A set without region tags applies everywhere; one with tags needs a valid region
            // that matches.
            if (!Set.RegionTags.IsEmpty() && (!GenerationData.Region.IsValid() || !Set.RegionTags.HasTag(GenerationData.Region)))
            {
                continue;
            }
            if (!Set.OptionCheckbox.IsNone())
            {
                const auto Option = GenerationData.Options->find(Set.OptionCheckbox);
                if (Option == GenerationData.Options->end() || !Option->second)
                {
                    continue;
                }
            }
            RollTable(Roll, Set, GenerationData.LootBaseLevel);
        }
    }
    bool bRootFound = false;
    const FLootTableLevelSetConfig RootSet = Root->GetLevelSet(GenerationData.OwnerLevel, bRootFound);
    const FItemHandle Coin = GetCurrencyItemHandle(ECurrencyType::Coin);
    // The root table's chance alone decides whether coins appear, although the amount covers the
    // whole chain. The draw comes first in the condition, so it happens even without a level set
    // or coin item.
    if (Roll.Decisions.GetFraction() < RootSet.CurrencySpawnChance && bRootFound && Coin >= 0)
    {
        // A reversed range becomes a spread of 0 and pays the minimum. For 15 to 35 the draw runs
        // from 0 to 20 on top of 15. The amount is assigned, not added, and so replaces coins the
        // tables already put in the output.
        const int64 Spread = std::clamp<int64>(MaxCurrency - MinCurrency, 0, std::numeric_limits<int32>::max());
        const int64 Amount = MinCurrency + Roll.Decisions.RandRange(0, int32(Spread));
        (*GenerationData.Output)[Coin] = int32(std::clamp<int64>(Amount, 0, std::numeric_limits<int32>::max()));
    }
    if (GenerationData.AdditionalLoot)
    {
        for (const FLootTableItemConfig& Entry : *GenerationData.AdditionalLoot)
        {
            // The facts are checked before the draw, so an entry whose facts fail leaves the
            // stream where it was. Entries use their configured level instead of a rolled one.
            if (Entry.Item && FactsHold(Entry.RequiredFacts) && Roll.Decisions.GetFraction() < Entry.SpawnChance)
            {
                AddEntry(Roll, nullptr, Entry.Item, Entry.ItemLevel, Entry.MinQuantity, Entry.MaxQuantity);
            }
        }
    }
}
