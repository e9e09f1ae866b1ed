#include "Crafting/CraftingSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCraftingSubsystem, "VantrelInventory")

UCraftingSubsystem* UCraftingSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr;
}

bool UCraftingSubsystem::IsRecipeUnlocked(FItemHandle CraftedItem) const
{
    const auto Found = RecipeTable.find(CraftedItem);
    return Found != RecipeTable.end() && Found->second.bUnlocked;
}

bool UCraftingSubsystem::UnlockCraftingRecipeForItem(FItemHandle CraftedItem)
{
    const auto Found = RecipeTable.find(CraftedItem);
    if (Found == RecipeTable.end() || Found->second.bUnlocked)
    {
        return false;
    }
    Found->second.bUnlocked = true;
    return true;
}
