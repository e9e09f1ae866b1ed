/*
 * Exercises the crafting service through a spawned player and a time system double, then checks
 * its save record byte by byte. The fixture readies the service and looks up three item handles;
 * the tests then change herbs, attributes, weight limit or day phase and compare result codes and
 * held quantities. The record tests need no world: they build little-endian bytes by hand and read
 * them back under several save versions.
 */
#include "BytesArchive.h"
#include "CharDevAttributeSet.h"
#include "GameFrameworkDoubles.h"
#include "InventoryTestFixture.h"
#include "SaveVersion.h"
#include "Crafting/CraftingSubsystem.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/Log.h"
#include "Framework/PlayerController.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
class Crafting : public FInventoryTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        // Pairs the double with the interface it stands in for. Time() looks the subsystem up by
        // that interface and casts it statically to the double, so the cast holds only while this
        // pair is registered.
        return {{UTestTimeSystem::StaticClass(), UTimeSystemInterface::StaticClass()}};
    }
    void SetUp() override
    {
        FInventoryTest::SetUp();
        // The frames have to pass before the handles are looked up below, and the player must
        // exist before SetAttribute or Held is called, since both go through Player without a
        // check.
        Loop.TickFrames(2);
        Player = SpawnPlayer(1);
        Service()->LateSetup();
        Tonic = Handle("TestTonic");
        Herb = Handle("TestHerb");
        Ring = Handle("TestRing");
    }
    UCraftingSubsystem* Service() const { return UCraftingSubsystem::Get(World()); }
    UTestTimeSystem* Time() const { return static_cast<UTestTimeSystem*>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
    void SetAttribute(const char* Name, float Value)
    {
        Player->Abilities->SetNumericAttributeBase(FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), Name), Value);
    }
    int32 Held(FItemHandle H) const { return Player->Inventory->GetItemQuantity(H, false); }
    AInventoryTestPlayer* Player = nullptr;
    FItemHandle Tonic = -1, Herb = -1, Ring = -1;
};
} // namespace

TEST_F(Crafting, TheBookKeysRecipesByTheirItemAndUnlocksEachOnce)
{
    UCraftingSubsystem* S = Service();
    EXPECT_EQ(S->GetRecipeBook().size(), 2u); // the row without an item is skipped
    EXPECT_TRUE(S->IsItemCraftable(Tonic));
    EXPECT_FALSE(S->IsItemCraftable(Herb));
    std::vector<FItemHandle> Unlocked;
    S->OnCraftingRecipeUnlocked.AddLambda([&](FItemHandle H) { Unlocked.push_back(H); });
    EXPECT_FALSE(S->UnlockCraftingRecipeForItem(Herb));
    EXPECT_TRUE(S->UnlockCraftingRecipeForItem(Tonic));
    EXPECT_FALSE(S->UnlockCraftingRecipeForItem(Tonic));
    // Three calls leave one event: the herb has no recipe and the second unlock of the tonic
    // changes nothing, so both return false and stay silent.
    EXPECT_THAT(Unlocked, ElementsAre(Tonic));
    EXPECT_THAT(S->GetAvailableItemRecipes(), ElementsAre(Tonic));
    EXPECT_EQ(S->GetRecipeForItem(Herb).CraftedItem, nullptr);
}

TEST_F(Crafting, TheFirstFailingCheckAnswers)
{
    UCraftingSubsystem* S = Service();
    // The herb is refused for having no recipe before its lock or ingredients matter. Passing true
    // as the second argument skips the ingredient check but not the lock, as the next line shows.
    EXPECT_EQ(S->CanItemBeCrafted(Herb, false, 1), ECraftingResult::ItemNotCraftable);
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, true, 1), ECraftingResult::RecipeLocked);
    S->UnlockCraftingRecipeForItem(Tonic);
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, false, 1), ECraftingResult::NotEnoughIngredients);
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, true, 1), ECraftingResult::Success);
    EXPECT_EQ(S->GetItemMaxCraftCount(Tonic), 0);
    EXPECT_EQ(S->CraftItemAll(Tonic), ECraftingResult::NotEnoughIngredients);
    // A tonic takes two herbs, so these cover one craft; two crafts would need four.
    Player->Inventory->TryAddItem(Herb, 2, true);
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, false, 1), ECraftingResult::Success);
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, false, 2), ECraftingResult::NotEnoughIngredients);
}

TEST_F(Crafting, TheCostModifierChangesEveryIngredientButNeverBelowOne)
{
    UCraftingSubsystem* S = Service();
    const FCraftingRecipeRow Recipe = S->GetRecipeForItem(Tonic);
    // The base cost is 2 herbs. A modifier of -5 would give -3, which is raised to 1; 1.9 gives 3
    // and not 4, because the fraction is dropped instead of rounded.
    for (const auto& [Modifier, Expected] : std::vector<std::pair<float, int32>>{{-5.0f, 1}, {0.0f, 2}, {1.0f, 3}, {1.9f, 3}})
    {
        SetAttribute("CraftingCostModifier", Modifier);
        EXPECT_EQ(S->GetRequiredIngredients(Recipe).at(Item("TestHerb")), Expected) << Modifier;
    }
}

TEST_F(Crafting, CraftAllUsesEveryIngredientSetAndTheQuantityMultiplier)
{
    UCraftingSubsystem* S = Service();
    S->UnlockAllCraftingRecipes();
    SetAttribute("CraftingQuantityMultiplier", 2.0f);
    // Seven herbs at two per craft allow three crafts and leave one over. With the multiplier at
    // 2, the three crafts yield six tonics.
    Player->Inventory->TryAddItem(Herb, 7, true);
    EXPECT_EQ(S->GetItemMaxCraftCount(Tonic), 3);
    EXPECT_EQ(S->CraftItemAll(Tonic), ECraftingResult::Success);
    EXPECT_EQ(Held(Herb), 1);
    EXPECT_EQ(Held(Tonic), 6);
    // Without ingredients and ignoring perks: one item per craft, one craft at a time.
    EXPECT_EQ(S->GetItemMaxCraftCount(Ring), 1);
    EXPECT_EQ(S->GetCraftingQuantityMultiplier(S->GetRecipeForItem(Ring)), 1);
    EXPECT_EQ(S->CraftItemAll(Ring), ECraftingResult::Success);
    EXPECT_EQ(Held(Ring), 1);
}

TEST_F(Crafting, AProductThatDoesNotFitChangesNothing)
{
    UCraftingSubsystem* S = Service();
    S->UnlockCraftingRecipeForItem(Tonic);
    Player->Inventory->WeightLimit = 10.0f;
    Player->Inventory->TryAddItem(Herb, 4, true);
    // One tonic fits, ten (20 weight less the 2 herbs) do not.
    EXPECT_EQ(S->CraftItem(Tonic, 10, false, 1), ECraftingResult::NotEnoughSpace);
    // The herbs must still be there after the refusal: a craft that took its ingredients before
    // finding out that the product does not fit would lose them.
    EXPECT_EQ(Held(Herb), 4);
    EXPECT_EQ(Held(Tonic), 0);
    EXPECT_EQ(S->CraftItem(Tonic, 3, false, 2), ECraftingResult::NotEnoughSpace); // 12 weight, less the 4 herbs: 12
    // The second argument counts units per craft and the last one counts crafts: 2 * 2 makes four
    // tonics, and two crafts at two herbs use up all four herbs.
    EXPECT_EQ(S->CraftItem(Tonic, 2, false, 2), ECraftingResult::Success);        // 8 weight, less the 4 herbs: 8
    EXPECT_EQ(Held(Herb), 0);
    EXPECT_EQ(Held(Tonic), 4);
}

TEST_F(Crafting, WithoutAPlayerInventoryTheRulesAnswerFailure)
{
    UCraftingSubsystem* S = Service();
    S->UnlockCraftingRecipeForItem(Tonic);
    // The recipe is already unlocked and the calls below that take the flag ignore ingredients, so
    // the failures come from the missing player inventory and not from an earlier rule.
    GameInstance()->GetFirstLocalPlayerController()->UnPossess();
    EXPECT_EQ(S->CanItemBeCrafted(Tonic, true, 1), ECraftingResult::Failure);
    EXPECT_EQ(S->CraftItem(Tonic, 1, true, 1), ECraftingResult::Failure);
    EXPECT_EQ(S->GetItemMaxCraftCount(Tonic), 0);
    // The maximum count is 0 here as well, yet the answer is Failure and not NotEnoughIngredients:
    // the missing inventory is noticed first.
    EXPECT_EQ(S->CraftItemAll(Tonic), ECraftingResult::Failure);
    EXPECT_EQ(S->GetPlayerCraftDailyFreeItems(), 0);
}

TEST_F(Crafting, TheFreeBatchArrivesWithEachDayWhetherTheNightPassedOrWasSkipped)
{
    UCraftingSubsystem* S = Service();
    S->UnlockAllCraftingRecipes();
    SetAttribute("CraftingDailyFreeItems", 2.0f);
    Time()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Held(Tonic), 0);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day);
    // The player holds no herbs, so the batch costs no ingredients. Its size is the attribute's
    // value, 2.
    EXPECT_EQ(Held(Tonic), 2);
    EXPECT_EQ(Held(Ring), 0); // ignores perks
    Time()->OnDayPhaseSkipped.Broadcast(EDayPhase::Day);
    EXPECT_EQ(Held(Tonic), 2);
    // A skipped night means that the day has come, so the batch is due. The skipped day above
    // brought none.
    Time()->OnDayPhaseSkipped.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Held(Tonic), 4);
    SetAttribute("CraftingDailyFreeItems", 0.0f);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_EQ(Held(Tonic), 4);
}

TEST_F(Crafting, AWorldThatEndsLeavesNoSubscriptionBehind)
{
    for (int32 Load = 0; Load < 2; ++Load)
    {
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty", Error)) << Error;
        ASSERT_NE(Service(), nullptr);
        Service()->LateSetup();
    }
    // The time system belongs to the game instance and outlives the worlds. Three services have
    // existed by now, one from SetUp and two from the loop; a count of 1 shows that the earlier
    // two unsubscribed.
    EXPECT_EQ(Time()->PhaseChanged.Num(), 1);
    EXPECT_EQ(Time()->OnDayPhaseSkipped.Num(), 1);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day); // reaches only the live service
}

namespace
{
// Lays out a block as the record stores it: a two-byte count, then four bytes per word, lowest
// byte first, so 300 becomes 2C 01 00 00. Count is passed apart from Words so that a test can
// state a wrong one.
std::vector<uint8> Bytes(std::initializer_list<int32> Words, uint16 Count)
{
    std::vector<uint8> Out{uint8(Count & 0xFF), uint8(Count >> 8)};
    for (int32 W : Words)
        for (int32 B = 0; B < 4; ++B)
            Out.push_back(uint8(uint32(W) >> (8 * B)));
    return Out;
}
} // namespace

TEST(CraftingRecord, WritesACountAndTheHandlesAndReadsByVersion)
{
    FBytesArchive Writer;
    EXPECT_TRUE(WriteCraftingRecord(Writer, FCraftingPersistentData{{7, 300}}));
    EXPECT_EQ(Writer.Bytes, Bytes({7, 300}, 2));
    struct FCase
    {
        ESaveVersion Version;
        std::vector<uint8> Data;
        std::vector<FItemHandle> Expected;
    };
    std::vector<uint8> TwoBlocks = Bytes({7, 300}, 2);
    const std::vector<uint8> Second = Bytes({9}, 1);
    TwoBlocks.insert(TwoBlocks.end(), Second.begin(), Second.end());
    // Before SavingCraftingRecipes nothing is read and the preset 5 survives. From
    // SavingCraftingAutoRefill until just before SavingCraftingPurgeAutorefill a second block
    // follows, which is read and dropped. A count of zero empties the list.
    const std::vector<FCase> Cases{
        {ESaveVersion::SavingCraftingRecipes, Bytes({7, 300}, 2), {7, 300}},
        {ESaveVersion(uint16(ESaveVersion::SavingCraftingRecipes) - 1), Bytes({7, 300}, 2), {5}},
        {ESaveVersion::SavingCraftingAutoRefill, TwoBlocks, {7, 300}},
        {ESaveVersion(uint16(ESaveVersion::SavingCraftingPurgeAutorefill) - 1), TwoBlocks, {7, 300}},
        {ESaveVersion::SavingCraftingPurgeAutorefill, Bytes({7, 300}, 2), {7, 300}},
        {ESaveVersion::Current, Bytes({}, 0), {}},
    };
    for (const FCase& Case : Cases)
    {
        FBytesArchive Reader(Case.Data);
        FCraftingPersistentData Read{{5}};
        ReadCraftingRecord(Reader, uint16(Case.Version), Read);
        EXPECT_FALSE(Reader.IsError()) << int(Case.Version);
        EXPECT_EQ(Read.UnlockedRecipes, Case.Expected) << int(Case.Version);
        if (Case.Version >= ESaveVersion::SavingCraftingRecipes)
        {
            // Ending at the last byte proves that the second block was consumed too; leftover
            // bytes would shift whatever a save holds next. Older versions are exempt because the
            // reader takes nothing from them.
            EXPECT_EQ(Reader.Tell(), int64(Case.Data.size())) << int(Case.Version);
        }
    }
}

TEST(CraftingRecord, ACountBeyondTheBytesLeftFailsTheReadAndKeepsTheRecord)
{
    for (ESaveVersion Version : {ESaveVersion::SavingCraftingRecipes, ESaveVersion::SavingCraftingAutoRefill})
    {
        // The first version claims two handles but holds one. The second has a sound first block,
        // followed by a count of 0xFFFF with no bytes behind it.
        std::vector<uint8> Data = Bytes({1}, Version == ESaveVersion::SavingCraftingRecipes ? 2 : 1);
        if (Version == ESaveVersion::SavingCraftingAutoRefill)
            Data.insert(Data.end(), {0xFF, 0xFF});
        FBytesArchive Reader(Data);
        FCraftingPersistentData Read{{5}};
        ReadCraftingRecord(Reader, uint16(Version), Read);
        EXPECT_TRUE(Reader.IsError());
        // The handle 1 was readable in both cases, yet the preset 5 stays: the target is replaced
        // only after the whole record has been read.
        EXPECT_THAT(Read.UnlockedRecipes, ElementsAre(5));
    }
}

namespace
{
class NotAGameWorld : public FInventoryTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/NotAGame"; }
};
} // namespace

TEST_F(NotAGameWorld, HasNeitherCraftingNorQuickSlots)
{
    // The world has to exist, or the null services below would prove nothing about the map.
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(UCraftingSubsystem::Get(World()), nullptr);
    EXPECT_EQ(UInventoryQuickslotSubsystem::Get(World()), nullptr);
}
