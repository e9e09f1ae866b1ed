#include "Crafting/CraftingSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/Archive.h"
#include "SaveVersion.h"

#include <limits>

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

namespace
{
bool ReadHandles(FArchive& Ar, std::vector<FItemHandle>& Out)
{
    uint16 Count = 0;
    Ar << Count;
    if (Ar.IsError() || !Ar.IsCountPlausible(Count, int64(sizeof(FItemHandle))))
    {
        return false;
    }
    std::vector<FItemHandle> Read(Count);
    for (FItemHandle& Handle : Read)
    {
        Ar << Handle;
    }
    if (Ar.IsError())
    {
        return false;
    }
    Out = std::move(Read);
    return true;
}
} // namespace

bool FCraftingPersistentData::Write(FArchive& Ar) const
{
    if (UnlockedRecipes.size() > std::numeric_limits<uint16>::max())
    {
        return false;
    }
    uint16 Count = uint16(UnlockedRecipes.size());
    Ar << Count;
    for (FItemHandle Handle : UnlockedRecipes)
    {
        Ar << Handle;
    }
    return true;
}

void FCraftingPersistentData::Read(FArchive& Ar, uint16 SaveVersion)
{
    if (SaveVersion < uint16(ESaveVersion::SavingCraftingRecipes))
    {
        return;
    }
    std::vector<FItemHandle> Unlocked;
    if (!ReadHandles(Ar, Unlocked))
    {
        return;
    }
    if (SaveVersion >= uint16(ESaveVersion::SavingCraftingAutoRefill) && SaveVersion < uint16(ESaveVersion::SavingCraftingPurgeAutorefill))
    {
        std::vector<FItemHandle> AutoRefill;
        if (!ReadHandles(Ar, AutoRefill))
        {
            return;
        }
    }
    UnlockedRecipes = std::move(Unlocked);
}
