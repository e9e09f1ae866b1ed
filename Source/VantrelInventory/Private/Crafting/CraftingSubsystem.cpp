/*
 * Holds the recipe book, decides what the player can craft and carries crafts out on the player's
 * inventory. LateSetup runs when the save system is ready and fills RecipeBook from the recipe
 * table, keyed by the crafted item's handle. Which recipes are unlocked is kept apart in
 * PersistentData, the part that goes into the save. Crafting goes through CanItemBeCrafted for the
 * rules and then CraftItem, which makes its checks before it changes the inventory. A new day or a
 * skipped night crafts free items along the same path.
 */
#include "Crafting/CraftingSubsystem.h"
#include "CharDevAttributeSet.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelInventorySettings.h"
#include "InventoryWorldRule.h"
#include "Items/ItemBaseDataAsset.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_STRUCT(FCraftingRecipeRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, CraftedItem);
    QS_PROPERTY(S, Ingredients);
    QS_PROPERTY(S, CraftLimit);
    QS_PROPERTY(S, Category);
    QS_PROPERTY(S, IgnorePerks);
})
QS_IMPLEMENT_STRUCT(FCraftingUICategoryRow, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, Title); })
QS_IMPLEMENT_STRUCT(FCraftingPersistentData, "VantrelInventory")
QS_IMPLEMENT_CLASS(UCraftingSubsystem, "VantrelInventory", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

// --- the record ---

namespace
{
constexpr uint16 VersionNumber(ESaveVersion Version) { return uint16(Version); }

// A uint16 count and the handles' raw bytes; the count is checked against the bytes left.
bool ReadHandleList(FArchive& Ar, std::vector<FItemHandle>& Out)
{
    uint16 Count = 0;
    Ar << Count;
    // The error flag is tested first, so a count from a failed read is not used. A count of 500
    // with 40 bytes left is refused before any memory is set aside.
    if (Ar.IsError() || !Ar.IsCountPlausible(Count, int64(sizeof(FItemHandle))))
    {
        return false;
    }
    // From here on a failed read leaves Out resized but not properly filled, so callers should
    // pass a scratch list and drop it on false.
    Out.resize(Count);
    Ar.SerializeBytes(Out.data(), int64(Count) * int64(sizeof(FItemHandle)));
    return !Ar.IsError();
}
} // namespace

bool WriteCraftingRecord(FArchive& Ar, const FCraftingPersistentData& Data)
{
    // The count is stored in 16 bits, so 65535 handles is the limit; 65536 would wrap to 0. The
    // test comes before the first write, so a refused record leaves nothing in the archive.
    if (Data.UnlockedRecipes.size() > std::numeric_limits<uint16>::max())
    {
        return false;
    }
    // Our archives keep the machine's byte order, so the count needs no swap.
    uint16 Count = uint16(Data.UnlockedRecipes.size());
    Ar << Count;
    // SerializeBytes takes a mutable pointer because the same call also reads, as in
    // ReadHandleList. The cast is sound only while Ar is a writing archive.
    Ar.SerializeBytes(const_cast<FItemHandle*>(Data.UnlockedRecipes.data()), int64(Count) * int64(sizeof(FItemHandle)));
    return !Ar.IsError();
}

void ReadCraftingRecord(FArchive& Ar, uint16 SaveVersion, FCraftingPersistentData& Data)
{
    if (SaveVersion < VersionNumber(ESaveVersion::SavingCraftingRecipes))
    {
        return;
    }
    // Read into a scratch list first: Data changes only at the last line, so an old save or a
    // failed read leaves the unlocked recipes as they were.
    std::vector<FItemHandle> Unlocked;
    if (!ReadHandleList(Ar, Unlocked))
    {
        return;
    }
    // Saves from the auto-refill version up to, but not including, the purge version carry a
    // second handle list. Its content is dropped, but it has to be read so the archive ends up
    // behind this record.
    if (SaveVersion >= VersionNumber(ESaveVersion::SavingCraftingAutoRefill) && SaveVersion < VersionNumber(ESaveVersion::SavingCraftingPurgeAutorefill))
    {
        std::vector<FItemHandle> FormerAutoRefill;
        if (!ReadHandleList(Ar, FormerAutoRefill))
        {
            return;
        }
    }
    Data.UnlockedRecipes = std::move(Unlocked);
}

// --- life cycle ---

UCraftingSubsystem* UCraftingSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCraftingSubsystem>() : nullptr;
}

bool UCraftingSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsInventoryGameWorld(Outer); }

void UCraftingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Loaded in a blocking call, so the table is already there when LateSetup runs.
    LoadedCraftingRecipesTable = UVantrelInventorySettings::Get()->CraftingRecipesTable.LoadSynchronous();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // The weak lambda does not run once this subsystem is gone. The handle is kept so that
        // LateSetup or Deinitialize can end the binding.
        PostGameReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { LateSetup(); }));
        SaveSystem->RegisterSavable(this);
    }
}

void UCraftingSubsystem::Deinitialize()
{
    // Every subscription goes: the save system and the time service outlive the world.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
        // Still valid only if LateSetup has not run, since LateSetup unbinds and resets it.
        if (PostGameReadyHandle.IsValid())
        {
            SaveSystem->UnbindOnSaveSystemReady(PostGameReadyHandle);
        }
    }
    PostGameReadyHandle.Reset();
    if (UTimeSystemInterface* Time = TimeSystem.Get())
    {
        Time->RemoveOnDayPhaseChanged(DayPhaseChangedHandle);
    }
    DayPhaseChangedHandle.Reset();
    DayPhaseSkippedHandle.Reset();
    TimeSystem.Reset();
    Super::Deinitialize();
}

void UCraftingSubsystem::LateSetup()
{
    // The book is filled once per world, and the day-phase subscriptions made once.
    if (PostGameReadyHandle.IsValid())
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnbindOnSaveSystemReady(PostGameReadyHandle);
        }
        // The empty handle tells Deinitialize that there is nothing left to unbind.
        PostGameReadyHandle.Reset();
    }
    UWorld* World = GetWorld();
    UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    // Must be set before the rows are walked: HandleOf returns an invalid handle without it, and
    // each row would be skipped.
    InventorySystem = Instance ? Instance->GetSubsystem<UInventorySubsystem>() : nullptr;
    const UScriptStruct* RowStruct = LoadedCraftingRecipesTable ? LoadedCraftingRecipesTable->GetRowStruct() : nullptr;
    if (!LoadedCraftingRecipesTable)
    {
        QS_LOG(LogInventory, Warning, "UCraftingSubsystem::LateSetup: no recipe table; the recipe book stays empty");
    }
    else if (RowStruct && RowStruct->IsChildOf(FCraftingRecipeRow::StaticStruct()) && InventorySystem)
    {
        for (FName RowName : LoadedCraftingRecipesTable->GetRowNames())
        {
            // The cast relies on the row struct check above, as FindRowUnchecked does not check
            // the type itself.
            const auto* Row = static_cast<const FCraftingRecipeRow*>(LoadedCraftingRecipesTable->FindRowUnchecked(RowName));
            const FItemHandle Crafted = Row ? HandleOf(Row->CraftedItem) : InvalidItemHandle;
            if (Crafted < 0)
            {
                QS_LOG(LogInventory, Warning, "UCraftingSubsystem::LateSetup: recipe row %s names no crafted item; skipped", RowName.ToString().c_str());
                continue;
            }
            // If two rows craft the same item, the one walked later replaces the earlier.
            RecipeBook[Crafted] = *Row;
        }
    }
    UTimeSystemInterface* Time = Instance ? Instance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    // The book is already filled at this point, so without a time service crafting still works and
    // only the daily free items are lost.
    if (!Time)
    {
        QS_LOG(LogInventory, Warning, "UCraftingSubsystem::LateSetup: no time service; no daily free items");
        return;
    }
    if (!TimeSystem.IsValid())
    {
        TimeSystem = Time;
        DayPhaseChangedHandle = Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UCraftingSubsystem::OnDayPhaseChanged));
        DayPhaseSkippedHandle = Time->OnDayPhaseSkipped.AddScopedUObject(this, &UCraftingSubsystem::OnDayPhaseSkipped);
    }
}

void UCraftingSubsystem::OnDayPhaseChanged(EDayPhase NewPhase)
{
    if (NewPhase == EDayPhase::Day)
    {
        RefillDailyFreeItems();
    }
}

void UCraftingSubsystem::OnDayPhaseSkipped(EDayPhase SkippedPhase)
{
    // When the night is skipped, the refill is started from here instead of from the change to
    // day.
    if (SkippedPhase == EDayPhase::Night)
    {
        RefillDailyFreeItems();
    }
}

bool UCraftingSubsystem::Save(SaveArchiveBase& Archive) { return WriteCraftingRecord(Archive, PersistentData); }

bool UCraftingSubsystem::Load(SaveArchiveBase& Archive)
{
    ReadCraftingRecord(Archive, uint16(Archive.GetSaveVersion()), PersistentData);
    return true;
}

// --- lookups ---

FItemHandle UCraftingSubsystem::HandleOf(const UItemBaseDataAsset* Item) const
{
    if (!Item || !InventorySystem)
    {
        return InvalidItemHandle;
    }
    // The handle is derived from ItemID and not from the asset's address, so recipes and inventory
    // lookups meet on the same key.
    return InventorySystem->FindOrAddHandle(InventorySystem->FindOrAddItemId(Item->ItemID), 0);
}

const FCraftingRecipeRow& UCraftingSubsystem::FindRecipe(FItemHandle ItemHandle) const
{
    // Static, because the function returns a reference that must outlive the call. An unknown item
    // gets this default row, so a caller that must tell the two apart has to ask RecipeBook first.
    static const FCraftingRecipeRow DefaultRow;
    const auto Found = RecipeBook.find(ItemHandle);
    return Found != RecipeBook.end() ? Found->second : DefaultRow;
}

bool UCraftingSubsystem::IsRecipeForItemUnlocked(FItemHandle ItemHandle) const
{
    // Both tests are needed: the unlocked list comes from the save and may name an item that the
    // present table has no recipe for.
    return RecipeBook.contains(ItemHandle) && std::ranges::count(PersistentData.UnlockedRecipes, ItemHandle) > 0;
}

UInventoryComponent* UCraftingSubsystem::GetPlayerInventoryComponent() const { return UInventorySubsystem::GetPlayerInventoryComponent(this); }

UAbilitySystemComponent* UCraftingSubsystem::GetPlayerASC() const
{
    const UInventoryComponent* Inventory = GetPlayerInventoryComponent();
    return Inventory ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Inventory->GetOwner()) : nullptr;
}

int32 UCraftingSubsystem::PlayerAttribute(std::string_view Name) const
{
    const UAbilitySystemComponent* Component = GetPlayerASC();
    const FGameplayAttribute Attribute = FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), Name);
    // Without a player, an ability component or the attribute set, each attribute counts as 0,
    // which means no perk.
    if (!Component || !Component->HasAttributeSetForAttribute(Attribute))
    {
        return 0;
    }
    // Fractions are cut toward zero, so 2.9 gives 2 and -1.5 gives -1. The clamp keeps the cast
    // defined for values outside the int32 range.
    const double Value = std::trunc(double(Component->GetNumericAttribute(Attribute)));
    return int32(std::clamp<double>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

int32 UCraftingSubsystem::GetPlayerCraftIngredientsModifier() const { return PlayerAttribute("CraftingCostModifier"); }
int32 UCraftingSubsystem::GetPlayerCraftDailyFreeItems() const { return PlayerAttribute("CraftingDailyFreeItems"); }
int32 UCraftingSubsystem::GetPlayerCraftLimitOverride() const { return PlayerAttribute("MaxCraftedItemsOverride"); }

std::map<UItemBaseDataAsset*, int32, FObjectPathLess> UCraftingSubsystem::GetRequiredIngredients(const FCraftingRecipeRow& Recipe) const
{
    const int64 Modifier = GetPlayerCraftIngredientsModifier();
    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> Required;
    for (const auto& [Ingredient, Base] : Recipe.Ingredients)
    {
        // The modifier is added to each ingredient, never going below one unit. With a modifier of
        // -2, a base of 5 becomes 3 and a base of 1 stays 1. The sum is made in 64 bits so it
        // cannot overflow, and GetItemMaxCraftCount relies on the minimum when it divides.
        Required[Ingredient] = int32(std::clamp<int64>(int64(Base) + Modifier, 1, std::numeric_limits<int32>::max()));
    }
    return Required;
}

int32 UCraftingSubsystem::GetCraftingQuantityMultiplier(const FCraftingRecipeRow& Recipe) const
{
    // Recipes that ignore perks, or a player without an ability component, give the plain yield of
    // one.
    if (Recipe.IgnorePerks || !GetPlayerASC())
    {
        return 1;
    }
    return PlayerAttribute("CraftingQuantityMultiplier");
}

// --- rules ---

ECraftingResult UCraftingSubsystem::CanItemBeCrafted(FItemHandle ItemHandle, bool bForFree, int32 CraftQuantity) const
{
    // The tests go from the recipe to the inventory and the first failure is the one reported, so
    // an item without a recipe is not called locked.
    if (!RecipeBook.contains(ItemHandle))
    {
        return ECraftingResult::ItemNotCraftable;
    }
    if (!IsRecipeForItemUnlocked(ItemHandle))
    {
        return ECraftingResult::RecipeLocked;
    }
    const UInventoryComponent* Inventory = GetPlayerInventoryComponent();
    if (!Inventory)
    {
        return ECraftingResult::Failure;
    }
    const FCraftingRecipeRow& Recipe = FindRecipe(ItemHandle);
    double Delta = 0.0;
    for (const auto& [Ingredient, Count] : GetRequiredIngredients(Recipe))
    {
        // A null ingredient fails a free craft too. CraftItem depends on this, as it reads the
        // ingredient's weight without a check of its own.
        if (!Ingredient)
        {
            return ECraftingResult::Failure;
        }
        // Worked out in 64 bits: 3 crafts of 1,500,000,000 units need 4,500,000,000, which int32
        // cannot hold. Such a need counts as missing ingredients rather than wrapping to a small
        // number.
        const int64 Need = int64(CraftQuantity) * int64(Count);
        Delta -= double(Need) * double(Ingredient->ItemWeight);
        if (!bForFree && (Need > std::numeric_limits<int32>::max() || Inventory->HasItem(HandleOf(Ingredient), int32(Need), false) != EInventoryResult::Success))
        {
            return ECraftingResult::NotEnoughIngredients;
        }
    }
    Delta += Recipe.CraftedItem ? double(Recipe.CraftedItem->ItemWeight) : 0.0;
    // An inventory allowed to go over its limit is not weighed here. CraftItem still asks
    // CanAddItems about the whole product.
    if (Inventory->CanExceedWeightLimit() || !Inventory->WouldExceedWeightLimit(float(Delta)))
    {
        return ECraftingResult::Success;
    }
    return ECraftingResult::NotEnoughSpace;
}

ECraftingResult UCraftingSubsystem::CraftItem(FItemHandle ItemHandle, int32 GeneratedQuantity, bool bForFree, int32 CraftQuantity)
{
    // The rules are checked again on each call, so callers need not ask CanItemBeCrafted first.
    if (const ECraftingResult Result = CanItemBeCrafted(ItemHandle, bForFree, CraftQuantity); Result != ECraftingResult::Success)
    {
        return Result;
    }
    UInventoryComponent* Inventory = GetPlayerInventoryComponent();
    // A copy, so the recipe used here does not depend on the book while inventory calls and
    // listeners run.
    const FCraftingRecipeRow Recipe = FindRecipe(ItemHandle);
    const FItemHandle Product = HandleOf(Recipe.CraftedItem);
    // GeneratedQuantity is the yield of one craft and CraftQuantity the number of crafts: 2 per
    // craft over 3 crafts gives 6 units. Negative values count as zero, and a total beyond int32
    // is refused below.
    const int64 Units = int64(std::max(0, GeneratedQuantity)) * int64(std::max(0, CraftQuantity));
    if (Units > std::numeric_limits<int32>::max())
    {
        return ECraftingResult::NotEnoughSpace;
    }
    std::map<FItemHandle, int32> Ingredients;
    float FreedWeight = 0.0f;
    if (!bForFree)
    {
        for (const auto& [Ingredient, Count] : GetRequiredIngredients(Recipe))
        {
            // Summed by handle, so ingredients that share a handle are checked and removed as one
            // amount. For a positive CraftQuantity each product fits in int32, since
            // CanItemBeCrafted has refused larger needs.
            Ingredients[HandleOf(Ingredient)] += CraftQuantity * Count;
            // 2 crafts using 3 units of weight 0.5 free 3.0, which CanAddItems takes into account
            // for the product.
            FreedWeight += float(CraftQuantity) * float(Count) * Ingredient->ItemWeight;
        }
    }
    // The whole product must fit, net of the ingredients it uses up, before anything is removed.
    std::map<FItemHandle, int32> Products;
    if (Units > 0)
    {
        Products[Product] = int32(Units);
    }
    // Both questions are asked before the first change, so a refusal costs the player nothing. For
    // a free craft the ingredient map is empty.
    if (Inventory->CanRemoveItems(Ingredients) != EInventoryResult::Success)
    {
        return ECraftingResult::NotEnoughIngredients;
    }
    if (Inventory->CanAddItems(Products, FreedWeight) != EInventoryResult::Success)
    {
        return ECraftingResult::NotEnoughSpace;
    }
    if (!Ingredients.empty())
    {
        Inventory->RemoveItems(Ingredients);
    }
    if (Units > 0)
    {
        Inventory->TryAddItemChecked(Product, int32(Units), true);
    }
    // Sent after both the removal and the addition, so listeners to this event see the finished
    // result.
    Inventory->OnInventoryContentsChanged.Broadcast();
    return ECraftingResult::Success;
}

int32 UCraftingSubsystem::GetItemMaxCraftCount(FItemHandle ItemHandle) const
{
    const UInventoryComponent* Inventory = GetPlayerInventoryComponent();
    if (!Inventory || CanItemBeCrafted(ItemHandle, false, 1) != ECraftingResult::Success)
    {
        return 0;
    }
    // A success above means a recipe exists and its ingredients are not null, so the lookups below
    // need no further checks.
    const auto Required = GetRequiredIngredients(FindRecipe(ItemHandle));
    if (Required.empty())
    {
        // Nothing bounds a recipe without ingredients; one craft at a time.
        return 1;
    }
    int32 Result = std::numeric_limits<int32>::max();
    for (const auto& [Ingredient, Count] : Required)
    {
        // The scarcest ingredient decides: 7 units at 2 per craft allow 3, 9 units at 4 allow 2,
        // so the result is 2. Count is at least 1, so the division is defined.
        Result = std::min(Result, Inventory->GetItemQuantity(HandleOf(Ingredient), false) / Count);
    }
    return Result;
}

ECraftingResult UCraftingSubsystem::CraftItemAll(FItemHandle ItemHandle)
{
    const int32 Crafts = GetItemMaxCraftCount(ItemHandle);
    // Zero does not say why, so the rules are run once more to give the caller the reason.
    if (Crafts == 0)
    {
        return CanItemBeCrafted(ItemHandle, false, 1);
    }
    // The crafts go through as one batch, so CraftItem accepts all of them or none.
    return CraftItem(ItemHandle, GetCraftingQuantityMultiplier(FindRecipe(ItemHandle)), false, Crafts);
}

bool UCraftingSubsystem::UnlockCraftingRecipeForItem(FItemHandle ItemHandle)
{
    // False means nothing changed, either because there is no such recipe or because it was
    // unlocked before. This keeps the list free of duplicates and the events to one per unlock.
    if (!RecipeBook.contains(ItemHandle) || std::ranges::count(PersistentData.UnlockedRecipes, ItemHandle) > 0)
    {
        return false;
    }
    PersistentData.UnlockedRecipes.push_back(ItemHandle);
    OnCraftingRecipeUnlocked.Broadcast(ItemHandle);
    OnCraftingRecipeUnlockedDynamic.Broadcast(ItemHandle);
    return true;
}

void UCraftingSubsystem::UnlockAllCraftingRecipes()
{
    // The keys are copied first because each unlock broadcasts, and a listener that changed the
    // book would disturb a loop over it.
    std::vector<FItemHandle> Keys;
    for (const auto& Entry : RecipeBook)
    {
        Keys.push_back(Entry.first);
    }
    for (FItemHandle Key : Keys)
    {
        UnlockCraftingRecipeForItem(Key);
    }
}

std::vector<FItemHandle> UCraftingSubsystem::GetAvailableItemRecipes() const
{
    std::vector<FItemHandle> Result;
    for (FItemHandle Handle : PersistentData.UnlockedRecipes)
    {
        const auto Found = RecipeBook.find(Handle);
        // A saved unlock without a recipe in the present table is left out of the result but stays
        // in PersistentData, so it is saved again.
        if (Found == RecipeBook.end())
        {
            continue;
        }
        const FItemHandle Crafted = HandleOf(Found->second.CraftedItem);
        if (std::ranges::count(Result, Crafted) == 0)
        {
            Result.push_back(Crafted);
        }
    }
    return Result;
}

void UCraftingSubsystem::RefillDailyFreeItems()
{
    const int32 Free = GetPlayerCraftDailyFreeItems();
    // Zero is also what PlayerAttribute gives when there is no player, so that case ends here too.
    if (Free <= 0)
    {
        return;
    }
    // Loops over a copy: CraftItem broadcasts, and a listener that unlocks a recipe would grow the
    // original list and invalidate its iterators.
    for (FItemHandle Handle : std::vector(PersistentData.UnlockedRecipes))
    {
        if (!FindRecipe(Handle).IgnorePerks)
        {
            // One craft yielding Free units: with 3 free items a day, 3 * 1 = 3 are added and no
            // ingredients are taken. The result is not looked at, so a product that does not fit
            // does not hold up the rest.
            CraftItem(Handle, Free, true, 1);
        }
    }
}

void UCraftingSubsystem::AddIngredientsForAllCraftingRecipes(int32 CraftableItems)
{
    UInventoryComponent* Inventory = GetPlayerInventoryComponent();
    if (!Inventory)
    {
        return;
    }
    for (const auto& [Crafted, Recipe] : RecipeBook)
    {
        for (const auto& [Ingredient, Base] : Recipe.Ingredients)
        {
            // Uses the table's base amounts, without the player's cost modifier. Recipes add up:
            // for 10 items, one needing 2 of an ingredient and another needing 3 bring in 20 and
            // 30. Null ingredients and amounts that are not positive or exceed int32 are skipped.
            const int64 Units = int64(CraftableItems) * int64(Base);
            if (Ingredient && Units > 0 && Units <= std::numeric_limits<int32>::max())
            {
                Inventory->TryAddItemChecked(HandleOf(Ingredient), int32(Units), false);
            }
        }
    }
}
