#pragma once
// The randomised records that loot tables and stores are made of: a set of groups rolled together, a weighted
// group of entries, one entry. Sets and groups are polymorphic so that one roll serves loot and stores.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

class UItemBaseDataAsset;
class ULootTableDataAsset;

QS_ENUM(EItemBookFilter, uint8, None = 0, MagicAll = 1, MagicActive = 2, MagicPassive = 3, CombatAll = 4, CombatActive = 5, CombatPassive = 6)
QS_ENUM(ELootGenerationSource, uint8, Default = 0, CharacterDeath = 1, LootPanel = 2)

// A fact that must lie in [FactMin, FactMax]; a bound below 0 is open.
struct FRandomizedItemFactConfig
{
    QS_STRUCT(FRandomizedItemFactConfig)
    FGameplayTag FactTag;
    int32 FactMin = 1;
    int32 FactMax = 1;
};

struct FRandomizedItemFactsConfig
{
    QS_STRUCT(FRandomizedItemFactsConfig)
    std::vector<FRandomizedItemFactConfig> Facts;
};

// One entry: an item, its level, the owner levels it is offered at (0: no bound), its units and its weight.
struct FRandomizedItem
{
    QS_STRUCT(FRandomizedItem)
    UItemBaseDataAsset* Item = nullptr;
    int32 ItemLevel = 0;
    int32 MinPlayerLevel = 0;
    int32 MaxPlayerLevel = 0;
    int32 MinQuantity = 1;
    int32 MaxQuantity = 1;
    float SpawnChance = 1.0f;
    FRandomizedItemFactsConfig RequiredFacts;
};

// Whether a visit goes on, leaves the current group, or stops.
enum class ERandomizedVisit : uint8
{
    Continue,
    StopGroup,
    StopAll
};

// A weighted group of entries.
struct FRandomizedItemGroup
{
    QS_STRUCT(FRandomizedItemGroup)
    virtual ~FRandomizedItemGroup() = default;
    // Every eligible entry is added instead of one.
    bool WholeSet = false;
    float SetWeight = 1.0f;
    FGameplayTag RarityPool;

    // Calls Visit for the entries in order until it answers false.
    virtual void ForEachItem(const std::function<bool(const FRandomizedItem&)>& Visit) const {}
    virtual bool IsStoreRecord() const { return false; }
};

// A set of groups rolled together: MinItems to MaxItems group picks, when it rolls at all.
struct FRandomizedItemSet
{
    QS_STRUCT(FRandomizedItemSet)
    virtual ~FRandomizedItemSet() = default;
    int32 MinItems = 0;
    int32 MaxItems = 0;
    float SetChance = 1.0f;
    // Chances that a rolled garment or weapon is replaced by the one the inventory wears in that slot.
    float SetOwnArmorChance = 0.0f;
    float SetOwnWeaponChance = 0.0f;

    // Calls Visit with each group's entries, group by group, as long as it answers Continue.
    virtual void ForEachItem(const std::function<ERandomizedVisit(const FRandomizedItemGroup&, const FRandomizedItem&)>& Visit) const {}
    virtual bool IsStoreRecord() const { return false; }

protected:
    template <typename TGroup>
    static void VisitGroups(const std::vector<TGroup>& Groups,
                            const std::function<ERandomizedVisit(const FRandomizedItemGroup&, const FRandomizedItem&)>& Visit)
    {
        for (const TGroup& Group : Groups)
        {
            ERandomizedVisit Result = ERandomizedVisit::Continue;
            Group.ForEachItem([&](const FRandomizedItem& Item) {
                Result = Visit(Group, Item);
                return Result == ERandomizedVisit::Continue;
            });
            if (Result == ERandomizedVisit::StopAll)
            {
                return;
            }
        }
    }
};

// Visits a group's entries of any derived entry type.
template <typename TItem>
void VisitRandomizedItems(const std::vector<TItem>& Items, const std::function<bool(const FRandomizedItem&)>& Visit)
{
    for (const TItem& Item : Items)
    {
        if (!Visit(Item))
        {
            return;
        }
    }
}

struct FLootTableItemConfig : public FRandomizedItem
{
    QS_DERIVED_STRUCT(FLootTableItemConfig, FRandomizedItem)
};

struct FLootTableItemGroup : public FRandomizedItemGroup
{
    QS_DERIVED_STRUCT(FLootTableItemGroup, FRandomizedItemGroup)
    std::vector<FLootTableItemConfig> LootTableItems;
    void ForEachItem(const std::function<bool(const FRandomizedItem&)>& Visit) const override { VisitRandomizedItems(LootTableItems, Visit); }
};

struct FLootTableSetConfig : public FRandomizedItemSet
{
    QS_DERIVED_STRUCT(FLootTableSetConfig, FRandomizedItemSet)
    bool bSpawnSkillBook = false;
    bool bForceSpawnSkillBook = false;
    EItemBookFilter SkillBookFilter = EItemBookFilter::None;
    // The regions the set is limited to (none: every region).
    FGameplayTagContainer RegionTags;
    // A loot option the owner must have switched on (none: no option).
    FName OptionCheckbox;
    std::vector<FLootTableItemGroup> LootTableGroups;
    void ForEachItem(const std::function<ERandomizedVisit(const FRandomizedItemGroup&, const FRandomizedItem&)>& Visit) const override
    {
        VisitGroups(LootTableGroups, Visit);
    }
};

// The loot of an owner level range (a bound of 0 or less is open).
struct FLootTableLevelSetConfig
{
    QS_STRUCT(FLootTableLevelSetConfig)
    int32 MinLevel = 0;
    int32 MaxLevel = 0;
    int32 MinCurrency = 1;
    int32 MaxCurrency = 1;
    float CurrencySpawnChance = 0.0f;
    // Chances of broken armour and weapon loot.
    float ArmorChance = 0.0f;
    float WeaponChance = 0.0f;
    std::vector<FLootTableSetConfig> LootTableSets;
    bool Admits(int32 Level) const { return (MinLevel <= 0 || Level >= MinLevel) && (MaxLevel <= 0 || Level <= MaxLevel); }
};

struct FStoreItem : public FRandomizedItem
{
    QS_DERIVED_STRUCT(FStoreItem, FRandomizedItem)
};

struct FStoreItemGroup : public FRandomizedItemGroup
{
    QS_DERIVED_STRUCT(FStoreItemGroup, FRandomizedItemGroup)
    // Entries the player bought are not offered again until the store restocks.
    bool UniqueOffer = false;
    std::vector<FStoreItem> StoreItems;
    void ForEachItem(const std::function<bool(const FRandomizedItem&)>& Visit) const override { VisitRandomizedItems(StoreItems, Visit); }
    bool IsStoreRecord() const override { return true; }
};

// A timed store set: offered from StartDay (evening with StartEvening) until EndDay (0: never ends), restocked
// every RefreshTime days (0: never).
struct FStoreItemSet : public FRandomizedItemSet
{
    QS_DERIVED_STRUCT(FStoreItemSet, FRandomizedItemSet)
    int32 StartDay = 0;
    bool StartEvening = false;
    int32 EndDay = 0;
    bool EndEvening = false;
    int32 RefreshTime = 0;
    bool RefreshEvening = false;
    std::vector<FStoreItemGroup> StoreItemGroups;
    void ForEachItem(const std::function<ERandomizedVisit(const FRandomizedItemGroup&, const FRandomizedItem&)>& Visit) const override
    {
        VisitGroups(StoreItemGroups, Visit);
    }
    bool IsStoreRecord() const override { return true; }
};

// What a loot generator is handed: the inventory's table, extra loot, options and levels, and where to put the
// rolled (handle, quantity) entries. The references point into the inventory that builds the record and live as
// long as the call.
struct FLootGenerationData
{
    QS_STRUCT(FLootGenerationData)
    ULootTableDataAsset* LootTable = nullptr;
    const std::vector<FLootTableItemConfig>* AdditionalLoot = nullptr;
    // Generators add to it (summing with existing entries).
    std::map<FItemHandle, int32>* Output = nullptr;
    const std::map<FName, bool>* Options = nullptr;
    // Rarities equippable loot is limited to (empty: no limit).
    const std::set<EItemRarityType>* RarityOverride = nullptr;
    FGameplayTag Region;
    FGameplayTag Merchant;
    uint32 StorageId = 0;
    int32 OwnerLevel = 0;
    int32 LootBaseLevel = 0;
    int32 StoreLootBaseLevel = 0;
};
