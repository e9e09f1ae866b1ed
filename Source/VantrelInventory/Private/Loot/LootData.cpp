/*
 * Registers the loot, store and skill book types with their properties under the VantrelInventory
 * module, and answers two level queries. The loot table data nests from LootTableLevelSets through
 * LootTableSets and LootTableGroups down to LootTableItems. GetLevelSet works on the outermost of
 * these layers and picks the entry for a given level. InventoryLevelOf asks an object for its
 * level through the provider interface, so callers need not know the object's class.
 */
#include "Interfaces/InventoryLevelProvider.h"
#include "Interfaces/LootGenerationInterface.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/LootRarityPoolsDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Loot/SkillBookPoolDataAsset.h"
#include "Loot/StoreDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FRandomizedItemFactConfig, "VantrelInventory", [](auto& S) {
    // Each QS_PROPERTY line refers to a member by its identifier, so renaming or removing that
    // member in the type means changing its line here as well.
    QS_PROPERTY(S, FactTag);
    QS_PROPERTY(S, FactMin);
    QS_PROPERTY(S, FactMax);
})
QS_IMPLEMENT_STRUCT(FRandomizedItemFactsConfig, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, Facts); })
QS_IMPLEMENT_STRUCT(FRandomizedItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, ItemLevel);
    QS_PROPERTY(S, MinPlayerLevel);
    QS_PROPERTY(S, MaxPlayerLevel);
    QS_PROPERTY(S, MinQuantity);
    QS_PROPERTY(S, MaxQuantity);
    QS_PROPERTY(S, SpawnChance);
    QS_PROPERTY(S, RequiredFacts);
})
QS_IMPLEMENT_STRUCT(FRandomizedItemGroup, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, WholeSet);
    QS_PROPERTY(S, SetWeight);
    QS_PROPERTY(S, RarityPool);
})
QS_IMPLEMENT_STRUCT(FRandomizedItemSet, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, MinItems);
    QS_PROPERTY(S, MaxItems);
    QS_PROPERTY(S, SetChance);
    QS_PROPERTY(S, SetOwnArmorChance);
    QS_PROPERTY(S, SetOwnWeaponChance);
})
QS_IMPLEMENT_STRUCT(FLootTableItemConfig, "VantrelInventory")
QS_IMPLEMENT_STRUCT(FLootTableItemGroup, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, LootTableItems); })
QS_IMPLEMENT_STRUCT(FLootTableSetConfig, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, bSpawnSkillBook);
    QS_PROPERTY(S, bForceSpawnSkillBook);
    QS_PROPERTY(S, SkillBookFilter);
    QS_PROPERTY(S, RegionTags);
    QS_PROPERTY(S, OptionCheckbox);
    QS_PROPERTY(S, LootTableGroups);
})
QS_IMPLEMENT_STRUCT(FLootTableLevelSetConfig, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, MinLevel);
    QS_PROPERTY(S, MaxLevel);
    QS_PROPERTY(S, MinCurrency);
    QS_PROPERTY(S, MaxCurrency);
    QS_PROPERTY(S, CurrencySpawnChance);
    QS_PROPERTY(S, ArmorChance);
    QS_PROPERTY(S, WeaponChance);
    QS_PROPERTY(S, LootTableSets);
})
QS_IMPLEMENT_STRUCT(FStoreItem, "VantrelInventory")
QS_IMPLEMENT_STRUCT(FStoreItemGroup, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, UniqueOffer);
    QS_PROPERTY(S, StoreItems);
})
QS_IMPLEMENT_STRUCT(FStoreItemSet, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, StartDay);
    QS_PROPERTY(S, StartEvening);
    QS_PROPERTY(S, EndDay);
    QS_PROPERTY(S, EndEvening);
    QS_PROPERTY(S, RefreshTime);
    QS_PROPERTY(S, RefreshEvening);
    QS_PROPERTY(S, StoreItemGroups);
})
QS_IMPLEMENT_STRUCT(FLootGenerationData, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, LootTable); })
QS_IMPLEMENT_CLASS(ULootTableDataAsset, "VantrelInventory", [](auto& C) {
    // GetLevelSet does not follow this reference; it searches only the level sets held by the
    // asset it is called on.
    QS_PROPERTY(C, InheritLootTable);
    QS_PROPERTY(C, LootTableLevelSets);
})
QS_IMPLEMENT_STRUCT(FLootRaritySetting, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, MaxPlayerLevel);
    QS_PROPERTY(S, RarityProbabilities);
})
QS_IMPLEMENT_STRUCT(FLootRegionRarityPool, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, RaritySettings); })
QS_IMPLEMENT_STRUCT(FLootRarityPool, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, RegionRarityPools); })
QS_IMPLEMENT_CLASS(ULootRarityPoolsDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, Pools); })
QS_IMPLEMENT_CLASS(UStoreDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, MerchantTags);
    QS_PROPERTY(C, ItemSets);
    QS_PROPERTY(C, ItemTypesToBuy);
})
QS_IMPLEMENT_CLASS(UStoresContainerDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, StoresMap); })
QS_IMPLEMENT_STRUCT(FSkillBookLootEntry, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, ItemID);
    QS_PROPERTY(S, LvlUnblockTraitID);
    QS_PROPERTY(S, BaseSelectionWeights);
    QS_PROPERTY(S, BookDropRequiredFacts);
    QS_PROPERTY(S, SelectionWeightParentNotLearned);
    QS_PROPERTY(S, SelectionWeightParentLocked);
    QS_PROPERTY(S, SelectionWeightPerkNotLearned);
    QS_PROPERTY(S, SelectionWeightTierLocked);
})
QS_IMPLEMENT_CLASS(USkillBookPoolDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, Pool); })
QS_IMPLEMENT_CLASS(ULootGenerationInterface, "VantrelInventory")
QS_IMPLEMENT_CLASS(UInventoryLevelProvider, "VantrelInventory")

FLootTableLevelSetConfig ULootTableDataAsset::GetLevelSet(int32 InLevel, bool& bFound) const
{
    // The sets are tried in array order and the first that admits the level wins. If two entries
    // both admit level 7, the earlier one is returned and the later one is never reached, so
    // reordering the array can change the result where ranges overlap.
    for (const FLootTableLevelSetConfig& LevelSet : LootTableLevelSets)
    {
        if (LevelSet.Admits(InLevel))
        {
            bFound = true;
            // The set is returned by value, so the caller gets its own copy and can alter it
            // without changing the asset.
            return LevelSet;
        }
    }
    // bFound is written on both paths, so callers need not initialise it. They do have to test it,
    // because the default-constructed set returned here is not marked as a miss in any other way.
    // An empty array ends here too.
    bFound = false;
    return FLootTableLevelSetConfig();
}

int32 IInventoryLevelProvider::InventoryLevelOf(const UObject* Object)
{
    const auto* Provider = Cast<IInventoryLevelProvider>(Object);
    // An object that does not implement the interface reports 0, which a caller cannot tell apart
    // from a provider whose own level is 0.
    return Provider ? Provider->GetInventoryLevel() : 0;
}
