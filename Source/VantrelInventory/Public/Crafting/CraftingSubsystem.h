#pragma once
// The crafting service of a game world: the recipe book (one recipe per crafted item, copied once from the recipe
// table at the post-game-ready step), the recipes the player has unlocked (saved), and the crafting rules over the
// player's inventory. Exists only in game and play-in-editor worlds that are game worlds. Game thread only.
#include "InventoryTypes.h"
#include "Object/ObjectPathLess.h"
#include "SaveGameInterface.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <map>

class FArchive;
class UAbilitySystemComponent;
class UInventoryComponent;
class UInventorySubsystem;
class UItemBaseDataAsset;
class UTimeSystemInterface;


QS_ENUM(ECraftingResult, uint8, None = 0, Success = 1, Failure = 2, NotEnoughIngredients = 3, ItemNotCraftable = 4, NotEnoughSpace = 5, RecipeLocked = 6,
        CraftingLimitReached = 7)

struct FCraftingRecipeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCraftingRecipeRow, FTableRowBase)
    // The item the recipe makes; also the recipe's key.
    UItemBaseDataAsset* CraftedItem = nullptr;
    // Units of each ingredient for one craft, before the player's cost modifier.
    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> Ingredients;
    // Carried in the data; craft limits are off.
    int32 CraftLimit = 0;
    FName Category;
    // Perks do not apply: one item per craft and no part in the daily free batch.
    bool IgnorePerks = false;
};

struct FCraftingUICategoryRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCraftingUICategoryRow, FTableRowBase)
    FText Title;
};

// The saved state: the unlocked recipes, each at most once, in unlock order.
struct FCraftingPersistentData
{
    QS_STRUCT(FCraftingPersistentData)
    std::vector<FItemHandle> UnlockedRecipes;
    bool operator==(const FCraftingPersistentData&) const = default;
};

// A uint16 count and that many int32 handles. False (nothing written) beyond 65,535 recipes.
bool WriteCraftingRecord(FArchive& Ar, const FCraftingPersistentData& Data);
// By the save's version: nothing below SavingCraftingRecipes; one list, then from SavingCraftingAutoRefill until
// SavingCraftingPurgeAutorefill a second (the former auto-refill list) read and dropped. A count the bytes left
// cannot hold sets the archive's error; the record is changed only by a clean read.
void ReadCraftingRecord(FArchive& Ar, uint16 SaveVersion, FCraftingPersistentData& Data);

class UCraftingSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UCraftingSubsystem, UWorldSubsystem)
public:
    UCraftingSubsystem() = default;
    QS_NONCOPYABLE(UCraftingSubsystem)

    // The service of the context object's world; null without one.
    static UCraftingSubsystem* Get(const UObject* WorldContextObject);

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // --- rules (each answers the first failing check) ---
    // ItemNotCraftable, RecipeLocked, Failure (an ingredient is none or there is no player inventory),
    // NotEnoughIngredients (skipped when free), NotEnoughSpace for the whole product net of the ingredients.
    ECraftingResult CanItemBeCrafted(FItemHandle ItemHandle, bool bForFree, int32 CraftQuantity) const;
    // Adds GeneratedQuantity * CraftQuantity units and (unless free) removes the ingredients; nothing changes unless
    // every step can succeed.
    ECraftingResult CraftItem(FItemHandle ItemHandle, int32 GeneratedQuantity, bool bForFree, int32 CraftQuantity);
    ECraftingResult CraftItemAll(FItemHandle ItemHandle);
    // How many crafts the owned ingredients allow; 0 unless one can be crafted; 1 for a recipe without ingredients.
    int32 GetItemMaxCraftCount(FItemHandle ItemHandle) const;
    bool IsItemCraftable(FItemHandle ItemHandle) const { return RecipeBook.contains(ItemHandle); }
    bool IsRecipeForItemUnlocked(FItemHandle ItemHandle) const;
    // True when the recipe was newly unlocked; false without a recipe or when known already.
    virtual bool UnlockCraftingRecipeForItem(FItemHandle ItemHandle);
    void UnlockAllCraftingRecipes();
    std::vector<FItemHandle> GetAvailableItemRecipes() const;
    // A copy of the recipe, a default row without one.
    FCraftingRecipeRow GetRecipeForItem(FItemHandle ItemHandle) const { return FindRecipe(ItemHandle); }
    // Each ingredient's count for one craft: max(1, base + the player's cost modifier), in map order.
    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> GetRequiredIngredients(const FCraftingRecipeRow& Recipe) const;
    int32 GetCraftingQuantityMultiplier(const FCraftingRecipeRow& Recipe) const;
    int32 GetItemCraftLimit(FItemHandle CraftableItemHandle) const { return 2147483647; }
    bool AreCraftLimitsEnabled() const { return false; }
    int32 GetPlayerCraftLimitOverride() const;
    int32 GetPlayerCraftIngredientsModifier() const;
    int32 GetPlayerCraftDailyFreeItems() const;
    UAbilitySystemComponent* GetPlayerASC() const;
    UInventoryComponent* GetPlayerInventoryComponent() const;
    // Crafts the player's daily free items of every unlocked recipe that perks apply to.
    void RefillDailyFreeItems();
    // Cheat: CraftableItems times each recipe's base ingredients.
    void AddIngredientsForAllCraftingRecipes(int32 CraftableItems);

    // The post-game-ready step: the recipe book and the day-phase subscriptions.
    void LateSetup();
    const std::map<FItemHandle, FCraftingRecipeRow>& GetRecipeBook() const { return RecipeBook; }

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UCraftingSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCraftingRecipes; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    FCraftingPersistentData PersistentData;
    TMulticastDelegate<void(FItemHandle, int32, bool)> OnItemAutoRefilled;
    TMulticastDelegate<void()> OnBeforeItemsAutoRefilled;
    TMulticastDelegate<void()> OnItemsAutoRefilled;
    TMulticastDelegate<void(FItemHandle)> OnCraftingRecipeUnlockedDynamic;
    TMulticastDelegate<void(FItemHandle)> OnCraftingRecipeUnlocked;

private:
    const FCraftingRecipeRow& FindRecipe(FItemHandle ItemHandle) const;
    int32 PlayerAttribute(std::string_view Name) const;
    FItemHandle HandleOf(const UItemBaseDataAsset* Item) const;
    void OnDayPhaseChanged(EDayPhase NewPhase);
    void OnDayPhaseSkipped(EDayPhase SkippedPhase);

    FDelegateHandle DayPhaseChangedHandle;
    FScopedDelegateBinding DayPhaseSkippedHandle;
    FDelegateHandle PostGameReadyHandle;
    UInventorySubsystem* InventorySystem = nullptr;
    TWeakObjectPtr<UTimeSystemInterface> TimeSystem;
    UDataTable* LoadedCraftingRecipesTable = nullptr;
    // Handle (level 0) of the crafted item to a copy of its row.
    std::map<FItemHandle, FCraftingRecipeRow> RecipeBook;
};
