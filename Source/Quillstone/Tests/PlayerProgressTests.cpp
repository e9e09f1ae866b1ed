// The player's item achievements: currency, obtained and sold items, and the golden equipment.
#include "Achievements/VantrelAchievementTags.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Raises the player's inventory events by hand and compares the strings that a test achievements
// double collects in Reports. The fixture swaps in doubles for saving and achievements, keeps the
// real inventory subsystem and scans the tests' own content folder, so names such as TestTrinket
// lead to item assets. The tests broadcast on the spawned player's inventory component, then read
// the reports in the order they came. Reports pile up until cleared, so a test with several steps
// clears them in between.
class PlayerProgressTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        // The two lists pair up by position: each class in the first stands in for the class at
        // the same place in the second. The inventory subsystem is paired with itself, so the real
        // one runs.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestAchievements::StaticClass(), UInventorySubsystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UVantrelAchievementsSubsystem::StaticClass(), UInventorySubsystem::StaticClass()});
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        Loop.TickFrames(2); // the item catalogue loads
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        // Drops whatever start-up and spawning reported, so a test compares only what its own
        // broadcasts cause.
        Achievements()->Reports.clear();
    }
    void TearDown() override
    {
        // The world goes down first, while the content root and the doubles are still in place.
        // The rescan must follow the clearing of the root, or the test items would stay in the
        // catalogue for later suites.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
        FServiceDoubles::Uninstall();
    }
    UTestAchievements* Achievements() const { return GameInstance()->GetSubsystem<UTestAchievements>(); }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    // Goes from name to item id to handle, while Item goes from name straight to the data asset.
    FItemHandle Handle(const char* ItemId) const { return Inventories()->FindOrAddHandle(Inventories()->FindOrAddItemId(FName(ItemId)), 0); }
    UItemBaseDataAsset* Item(const char* ItemId) const { return Inventories()->GetItemDataById(FName(ItemId)); }

    AQuillstonePlayerCharacter* Player = nullptr;
};
} // namespace

TEST_F(PlayerProgressTest, CurrencyCountsForTheMiserAndEveryOtherItemIsReportedObtained)
{
    ASSERT_NE(Item("TestPlayerCoin"), nullptr);
    UInventoryComponent* Inventory = Player->InventoryComponent;
    // Only the listeners run here: the broadcast announces an addition, but nothing is put into
    // the inventory.
    Inventory->OnItemAddedNative.Broadcast(Handle("TestPlayerCoin"), 25);
    EXPECT_TRUE(Achievements()->Reports.empty()) << "no threshold kept: never reached";
    EXPECT_EQ(Player->GetLastAddedCurrencyAmount(), 25);

    // The index operator creates the missing key. A missing threshold means never reached, while 0
    // means any amount reaches it, so the same kind of broadcast now unlocks.
    Achievements()->Thresholds[TAG_System_Achievement_Miser] = 0;
    Inventory->OnItemAddedNative.Broadcast(Handle("TestPlayerCoin"), 7);
    Inventory->OnItemAddedNative.Broadcast(Handle("TestTrinket"), 1);
    // The coin yields just the unlock and the trinket just its obtained line, so the two branches
    // exclude each other.
    EXPECT_THAT(Achievements()->Reports, testing::ElementsAre("ACH_Miser 100", "Obtained TestTrinket"));
    EXPECT_EQ(Player->GetLastAddedCurrencyAmount(), 7) << "an item that is no currency keeps the last amount";
}

TEST_F(PlayerProgressTest, SoldSilverAddsTheLastCurrencyAmountToTheSmugglerAndOtherSalesAreReported)
{
    UInventoryComponent* Inventory = Player->InventoryComponent;
    Inventory->OnItemAddedNative.Broadcast(Handle("TestPlayerCoin"), 40);
    Achievements()->Reports.clear();
    // The sale event carries no amount. The 40 reported below comes from the coins added before,
    // which the player still remembers after the reports are cleared.
    Inventory->OnInventorySold.Broadcast(Handle("TestSilverBar"), nullptr);
    Inventory->OnInventorySold.Broadcast(Handle("TestTrinket"), Inventory);
    EXPECT_THAT(Achievements()->Reports,
                testing::ElementsAre("Progress System.Achievement.Smuggler 40", "Sold TestTrinket " + Inventory->GetName()));
}

TEST_F(PlayerProgressTest, GoldenNeedsAUniqueOrMythicItemInEveryCountedSlot)
{
    Achievements()->CountedSlots = {uint8(EEquipmentSlotType::Chest), uint8(EEquipmentSlotType::Hands)};
    auto& Slots = Player->InventoryComponent->EquipmentSlots;
    struct FCase
    {
        const char* Label;
        const char* Chest;
        const char* Hands;
        // The item handed to the event, chosen apart from the slots so that the two can disagree.
        const char* NewItem;
        bool bUnlocked;
    };
    const FCase Cases[] = {
        {"every counted slot golden", "TestMythicCoat", "TestUniqueGloves", "TestUniqueGloves", true},
        {"one counted slot plain", "TestMythicCoat", "TestPlainGloves", "TestMythicCoat", false},
        {"one counted slot empty", "TestMythicCoat", nullptr, "TestMythicCoat", false},
        {"the new item is plain", "TestMythicCoat", "TestUniqueGloves", "TestPlainGloves", false},
    };
    for (const FCase& Case : Cases)
    {
        Achievements()->Reports.clear();
        Slots.clear();
        Slots[EEquipmentSlotType::Chest] = Item(Case.Chest);
        // Without an item the slot gets no entry in the map at all, rather than a null one.
        if (Case.Hands)
        {
            Slots[EEquipmentSlotType::Hands] = Item(Case.Hands);
        }
        // The slots are filled before the event, which only triggers the check. In the last case
        // both slots hold golden items, yet the plain gloves in the event alone prevent the
        // unlock.
        Player->InventoryComponent->OnEquipmentSlotChangedNative.Broadcast(EEquipmentSlotType::Hands, InvalidItemHandle, Handle(Case.NewItem));
        EXPECT_EQ(Achievements()->Reports, Case.bUnlocked ? std::vector<FString>{"ACH_Golden 100"} : std::vector<FString>{}) << Case.Label;
    }
}
