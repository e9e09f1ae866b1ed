#pragma once
// What a New Game+ carries over from its base save: copies of the records of the services it restores, read by
// those services' own record readers. Plain data, kept in the New Game+ service's own save record.
#include "CharDevPersistentData.h"
#include "Crafting/CraftingSubsystem.h"
#include "InventoryPersistentData.h"
#include "SavedAbilityRecords.h"
#include "Core/Guid.h"

#include <map>
#include <utility>
#include <vector>

struct FNewGamePlusCarriedProgress
{
    // The persistency service's storage numbers by GUID: finds the player's storage in Inventory.
    std::map<FGuid, int32> PersistencyEntries;
    FCharDevPersistentData CharacterDevelopment;
    FInventoryPersistentData Inventory;
    FCraftingPersistentData CraftingRecipes;
    FAttributesSaveBlock Attributes;
    // The carried facts by name, in the order of the carried list.
    std::vector<std::pair<FName, int32>> Facts;

    // The record of the New Game+ service after its counter: every field in the current layout.
    bool Write(SaveArchiveBase& Archive) const;
    // Character development from the New Game+ version on, the rest from the version that carried it all; a field
    // of an older save stays empty. False (with the archive's error) for a damaged record.
    bool Read(SaveArchiveBase& Archive);
};
