#pragma once
// The crafting service of a game world: the recipe table by crafted item handle and which recipes the player knows.
// Holds here only what using a recipe item needs; crafting itself arrives with the trade-and-crafting work.
#include "InventoryTypes.h"
#include "Framework/Subsystems.h"

#include <map>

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
};
