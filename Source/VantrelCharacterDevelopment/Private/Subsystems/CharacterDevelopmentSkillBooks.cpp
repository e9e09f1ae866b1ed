// Skill books in containers' loot: useless books taken out, one book of the pool dropped by chance and weight.
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemUsableDataAssets.h"
#include "Loot/LootTableDataAsset.h"
#include "Loot/SkillBookPoolDataAsset.h"
#include "QuestSystemInterface.h"
#include "VantrelInventorySettings.h"
#include "Content/Curves.h"
#include "Core/Random.h"
#include "Framework/GameInstance.h"

#include <cmath>

namespace
{
using ETree = ECharacterDevelopmentMode;
using EType = ECharacterDevelopmentAbilityType;

// None in a field sets no limit of its own. A type without a tree is still a limit:
// GetSkillBookEntryWeight then accepts active books of that type and the passive tree belonging to
// it.
struct FBookFilter
{
    ETree Tree = ETree::None;
    EType Type = EType::None;
    bool IsOpen() const { return Tree == ETree::None && Type == EType::None; }
};

// Active filters need tree and type together, because CombatFocus holds abilities of several
// types. Passive filters name just the tree: Human for magic, Shared for combat.
FBookFilter FilterOf(EItemBookFilter Filter)
{
    switch (Filter)
    {
    case EItemBookFilter::MagicAll: return {ETree::None, EType::Magic};
    case EItemBookFilter::MagicActive: return {ETree::CombatFocus, EType::Magic};
    case EItemBookFilter::MagicPassive: return {ETree::Human, EType::None};
    case EItemBookFilter::CombatAll: return {ETree::None, EType::Combat};
    case EItemBookFilter::CombatActive: return {ETree::CombatFocus, EType::Combat};
    case EItemBookFilter::CombatPassive: return {ETree::Shared, EType::None};
    default: return {};
    }
}

// The next filter once nothing weighs under the current one; FirstTree is the tree chosen before the guarantee.
FBookFilter Relax(const FBookFilter& Current, ETree FirstTree)
{
    // An active filter is swapped for its passive counterpart only if the tree was asked for from
    // the start. MagicActive goes to the Human tree and then to open; a MagicPassive filter turned
    // active by the guarantee goes straight to open. Every path ends open after at most two steps,
    // which is what ends the loop in GenerateItemLoot.
    if (Current.Tree == ETree::CombatFocus)
    {
        if (FirstTree != ETree::CombatFocus)
        {
            return {};
        }
        switch (Current.Type)
        {
        case EType::Magic: return {ETree::Human, EType::None};
        case EType::Combat: return {ETree::Shared, EType::None};
        case EType::Vampire: return {ETree::Vampire, EType::None};
        default: return {};
        }
    }
    if (Current.Tree == ETree::Human || Current.Tree == ETree::Shared || Current.Tree == ETree::Vampire)
    {
        if (FirstTree != Current.Tree)
        {
            return {};
        }
        const EType Type = Current.Tree == ETree::Human ? EType::Magic : Current.Tree == ETree::Shared ? EType::Combat : EType::Vampire;
        return {ETree::CombatFocus, Type};
    }
    return {};
}

const UItemCharDevDataAsset* BookOf(UInventorySubsystem& Inventories, FItemHandle Handle) { return Cast<UItemCharDevDataAsset>(Inventories.GetAssetForItem(Handle)); }
} // namespace

// A result of 0 means the entry can't drop; otherwise it is at least 1. The facts, the filter and
// the trait level may rule the entry out first, and only then are weights added up.
int32 UCharacterDevelopmentSubsystem::GetSkillBookEntryWeight(const FSkillBookLootEntry& Entry, ECharacterDevelopmentMode TreeFilter,
                                                              ECharacterDevelopmentAbilityType TypeFilter) const
{
    const auto* Quests = GetGameInstance() ? GetGameInstance()->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Every listed fact must exist with a value above 0. Without a facts database an entry with
    // required facts is refused, while one with an empty list passes.
    for (const FGameplayTag& Fact : Entry.BookDropRequiredFacts)
    {
        if (!Facts || !Facts->FactDoesExist(Fact) || Facts->FactGetInt(Fact) <= 0)
        {
            return 0;
        }
    }
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const auto* Book = Inventories ? Cast<UItemCharDevDataAsset>(Inventories->GetItemDataById(Entry.ItemID)) : nullptr;
    const UTraitAsset* Trait = Book ? GetTrait(Book->LvlUnblockTraitID) : nullptr;
    if (!Trait)
    {
        return 0;
    }
    if (TreeFilter != ETree::None)
    {
        if (Trait->SkillTree != TreeFilter || (TypeFilter != EType::None && Trait->SkillType != TypeFilter))
        {
            return 0;
        }
    }
    else if (TypeFilter == EType::Combat || TypeFilter == EType::Magic)
    {
        // With a type alone, CombatFocus traits must have that type, but traits of the matching
        // passive tree pass whatever their type.
        const ETree Passive = TypeFilter == EType::Combat ? ETree::Shared : ETree::Human;
        if (!((Trait->SkillTree == ETree::CombatFocus && Trait->SkillType == TypeFilter) || Trait->SkillTree == Passive))
        {
            return 0;
        }
    }
    const int32 Level = GetNextBlockedTraitLevelWithBooks(Book);
    FTraitUnavailableReasons Reasons;
    if (Level == 0)
    {
        return 0;
    }
    // The return value is not used, since a book may drop for a trait that can't be bought yet.
    // The reasons decide which additions apply further down.
    IsTraitAvailable(Trait, Level, Reasons);
    if (IsMatchingUnavailabilityReason(Reasons, ETraitUnavailableReason::TraitLevelDoesntExist) || Level > Trait->MaxTraitLevel ||
        Entry.BaseSelectionWeights.empty())
    {
        return 0;
    }
    // Level 1 takes the first weight, and levels past the end take the last: with three weights,
    // level 5 gives min(4, 2) = index 2.
    const size_t Index = size_t(std::min<int64>(std::max(0, Level - 1), int64(Entry.BaseSelectionWeights.size()) - 1));
    int64 Weight = Entry.BaseSelectionWeights[Index];
    // Tested before the additions, so that they can't bring back an entry whose base weight rules
    // it out.
    if (Weight == 0)
    {
        return 0;
    }
    if (IsMatchingUnavailabilityReason(Reasons, ETraitUnavailableReason::TraitPointsSpent))
    {
        Weight += Entry.SelectionWeightTierLocked;
    }
    if (IsMatchingUnavailabilityReason(Reasons, ETraitUnavailableReason::TraitParent))
    {
        Weight += Entry.SelectionWeightParentNotLearned;
        // A parent that can't be found counts as open. An empty parent list yields false, so the
        // locked addition applies there too.
        const bool bAnyParentOpen = std::any_of(Trait->ParentSkills.begin(), Trait->ParentSkills.end(), [this](FName Parent) {
            const UTraitAsset* ParentTrait = GetTrait(Parent);
            return !ParentTrait || !IsTraitLevelBlocked(ParentTrait, 1);
        });
        if (!bAnyParentOpen)
        {
            Weight += Entry.SelectionWeightParentLocked;
        }
    }
    // Applies when the player hasn't learned the level before the book's: a book for level 3 with
    // the trait at level 1 gives 1 < 2.
    if (Level > 1 && GetTraitLevel(Trait) < Level - 1)
    {
        Weight += Entry.SelectionWeightPerkNotLearned;
    }
    // Summing in 64 bits and clamping at the end keeps the result in int32, and keeps a droppable
    // entry above 0 even if the additions pull the sum down.
    return int32(std::clamp<int64>(Weight, 1, INT32_MAX));
}

void UCharacterDevelopmentSubsystem::GenerateItemLoot(FLootGenerationData& GenerationData)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    if (!GenerationData.Output || GenerationData.StorageId == 0 || !Inventories)
    {
        return;
    }
    std::map<FItemHandle, int32>& Loot = *GenerationData.Output;
    FBookFilter Filter;
    bool bForced = false;
    bool bHeldBook = false;
    bool bRemovedBook = false;
    // Erasing yields the next iterator, hence the two ways of advancing. If several useless books
    // are removed, the last one sets the filter, and one replacement is drawn for all.
    for (auto It = Loot.begin(); It != Loot.end();)
    {
        const UItemCharDevDataAsset* Book = BookOf(*Inventories, It->first);
        const UTraitAsset* Trait = Book ? GetTrait(Book->LvlUnblockTraitID) : nullptr;
        if (!Trait)
        {
            ++It;
            continue;
        }
        bHeldBook = true;
        if (GetNextBlockedTraitLevelWithBooks(Book) == 0)
        {
            // Of no use to the player: a book of the same kind takes its place for sure.
            Filter = {Trait->SkillTree, Trait->SkillType};
            bForced = true;
            bRemovedBook = true;
            It = Loot.erase(It);
            continue;
        }
        ++It;
    }
    // Useful books alone end the work here. If a useless one was removed as well, its replacement
    // is still drawn.
    if (bHeldBook && !bRemovedBook)
    {
        return;
    }
    if (!bHeldBook)
    {
        bool bFound = false;
        const FLootTableLevelSetConfig LevelSet = GenerationData.LootTable ? GenerationData.LootTable->GetLevelSet(GenerationData.LootBaseLevel, bFound)
                                                                           : FLootTableLevelSetConfig();
        if (!bFound)
        {
            return;
        }
        bool bEnabled = false;
        bool bFilterSet = false;
        // Matching rows are merged: one enabling row is enough, one forcing row is enough, and the
        // first row with a filter sets it. Forcing without an enabling row still gives no book.
        for (const FLootTableSetConfig& Row : LevelSet.LootTableSets)
        {
            const bool bRegion = Row.RegionTags.IsEmpty() || GenerationData.Region.MatchesAny(Row.RegionTags);
            // A row that names an option counts only if that option is present and true.
            const bool bOption = Row.OptionCheckbox.IsNone() || (GenerationData.Options && GenerationData.Options->contains(Row.OptionCheckbox) &&
                                                                 GenerationData.Options->at(Row.OptionCheckbox));
            if (!bRegion || !bOption)
            {
                continue;
            }
            bEnabled = bEnabled || Row.bSpawnSkillBook;
            bForced = bForced || Row.bForceSpawnSkillBook;
            if (!bFilterSet && Row.SkillBookFilter != EItemBookFilter::None)
            {
                Filter = FilterOf(Row.SkillBookFilter);
                bFilterSet = true;
            }
        }
        if (!bEnabled)
        {
            return;
        }
    }
    const UInventoryComponent* Player = UInventorySubsystem::GetPlayerInventoryComponent(this);
    if (!SkillBookPool || !SkillsToLevelCurve || !Player)
    {
        return;
    }
    // Kept before the guarantee below can overwrite the tree, because Relax compares against it.
    const ETree FirstTree = Filter.Tree;
    if (!bForced && ActiveAbilityCountdown <= 0)
    {
        Filter.Tree = ETree::CombatFocus;
    }
    std::vector<int32> Weights(SkillBookPool->Pool.size(), 0);
    int64 Total = 0;
    // Weights are recomputed for each looser filter until something can drop. They stay in pool
    // order, which the ticket draw relies on.
    for (;;)
    {
        Total = 0;
        for (size_t Entry = 0; Entry < Weights.size(); ++Entry)
        {
            Weights[Entry] = GetSkillBookEntryWeight(SkillBookPool->Pool[Entry], Filter.Tree, Filter.Type);
            Total += Weights[Entry];
        }
        if (Total > 0)
        {
            break;
        }
        if (Filter.IsOpen())
        {
            return;
        }
        Filter = Relax(Filter, FirstTree);
    }
    // A forced book uses the first fraction for its ticket, an unforced one the first for the
    // chance and the second for the ticket. Another draw in between would change the results for a
    // given seed.
    FRandomStream Stream(int32(Inventories->GetRollSeed(GenerationData.StorageId, 0)));
    if (!bForced)
    {
        int64 Owned = Player->GetSkillBookItemCount();
        for (const auto& [Trait, Level] : PersistentData.UnblockedTraitLevels)
        {
            Owned += Level;
        }
        const double Expected = std::floor(double(SkillsToLevelCurve->GetFloatValue(float(PersistentData.CurrentLevel))) + 0.5);
        const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
        // Being behind the curve raises the chance, being ahead lowers it, though not below 0.01.
        // With 5 expected, 3 owned, a deviation of 0.1, a default of 0.2 and 0.05 pity, it is 2 *
        // 0.1 + 0.2 + 0.05 = 0.45.
        const double Chance = std::clamp((Expected - double(Owned)) * Settings->BookSpawnChanceLevelDeviation + Settings->DefaultBookSpawnChance + BookPity, 0.01, 1.0);
        if (double(Stream.GetFraction()) >= Chance || Chance <= 1e-8)
        {
            BookPity += Settings->BookSpawnChanceIncreasePerNoBookDrop;
            return;
        }
    }
    // The ticket runs from 1 to Total. For weights 3, 0, 5 and a fraction of 0.5 it is 5: the
    // first entry leaves 2, the second is skipped, the third brings it to -3 and is picked.
    int64 Ticket = int64(std::floor(double(Stream.GetFraction()) * double(Total))) + 1;
    for (size_t Entry = 0; Entry < Weights.size(); ++Entry)
    {
        // An entry of weight 0 is never taken, also not when a refused pick passes the ticket on.
        if (Weights[Entry] <= 0 || (Ticket -= Weights[Entry]) > 0)
        {
            continue;
        }
        BookPity = 0.0f;
        const FSkillBookLootEntry& Picked = SkillBookPool->Pool[Entry];
        const auto* Book = Cast<UItemCharDevDataAsset>(Inventories->GetItemDataById(Picked.ItemID));
        if (!Book)
        {
            return;
        }
        const FItemHandle Handle = Inventories->GetItemHandle(Book, 0);
        const bool bAlreadyThere = std::any_of(Loot.begin(), Loot.end(), [&](const auto& Item) { return Inventories->GetAssetForItem(Item.first) == Book; });
        // The ticket is already 0 or less here, so the next entry with a weight is tried. If none
        // follows, no book is added.
        if (Handle < 0 || bAlreadyThere)
        {
            continue;
        }
        Loot[Handle] += 1;
        Inventories->HandleItemSpawned(Book, GenerationData.Region.GetTagName(), 0);
        const UTraitAsset* Trait = GetTrait(Book->LvlUnblockTraitID);
        // An active book restarts the count, another book lowers it by one, and a container
        // without a drop leaves it alone. Starting from 3, three other books in a row bring it to
        // 0 and the guarantee applies to the next unforced one.
        ActiveAbilityCountdown = Trait && Trait->SkillTree == ETree::CombatFocus ? UVantrelInventorySettings::Get()->SkillBookActiveAbilityGuaranteeCounter
                                                                                : ActiveAbilityCountdown - 1;
        return;
    }
}
