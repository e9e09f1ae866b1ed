#pragma once
// The crafting service of a game world: the recipe table by crafted item handle and which recipes the player knows.
// Holds here what using a recipe item needs and the saved record New Game+ carries over; crafting itself arrives
// with the trade-and-crafting work.
#include "InventoryTypes.h"
#include "Framework/Subsystems.h"

#include <map>
#include <vector>

class FArchive;

struct FCraftingPersistentData
{
    // Handles of the unlocked recipes' items, in unlock order.
    std::vector<FItemHandle> UnlockedRecipes;

    bool operator==(const FCraftingPersistentData&) const = default;

    // A uint16 count and the handles as int32; false (nothing written) for more than 65,535.
    bool Write(FArchive& Ar) const;
    // By the save's version: nothing before recipes were saved; the former auto-refill list of the versions that
    // kept one is read and dropped. A count beyond the bytes left sets the archive's error and changes nothing.
    void Read(FArchive& Ar, uint16 SaveVersion);
};

struct FCraftingRecipeState
{
    // The player knows the recipe.
    bool bUnlocked = false;
};

class UCraftingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCraftingSubsystem, UWorldSubsystem)
public:
    // The service of the context object's world; null without one.
    static UCraftingSubsystem* Get(const UObject* WorldContextObject);

    bool HasRecipeForItem(FItemHandle CraftedItem) const { return RecipeTable.contains(CraftedItem); }
    bool IsRecipeUnlocked(FItemHandle CraftedItem) const;
    // True when the recipe was newly unlocked; false when the table has none or it was known already.
    virtual bool UnlockCraftingRecipeForItem(FItemHandle CraftedItem);

    // Recipes by the handle (level 0) of the item they craft.
    std::map<FItemHandle, FCraftingRecipeState> RecipeTable;
    FCraftingPersistentData PersistentData;
};
