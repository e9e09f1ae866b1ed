/*
 * Exercises the inventory service that turns item ids into assets, gives out handles for an item
 * at a level, and keeps the playthrough's record of storages, exclusions and loot seed. Tests
 * usually get a handle or asset by name, call the service, then read the record through
 * GetPersistentData. Item assets arrive on later frames, so tests that need them tick two frames
 * first. A handle has meaning only within the record that issued it, which matters when storage is
 * carried over from another one. The cost arithmetic needs no service and is tested without the
 * fixture.
 */
#include "InventoryTestFixture.h"
#include "VantrelInventorySettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Items/ItemScalingCostDataAsset.h"

#include <gmock/gmock.h>

namespace
{
class InventoryService : public FInventoryTest
{
};
} // namespace

TEST_F(InventoryService, TheCatalogueCompletesOnALaterFrameAndAMissRemainsForTheRun)
{
    // Objects already in memory resolve at once: the coin came in with the currency table.
    EXPECT_NE(Item("TestCoin"), nullptr);
    UInventorySubsystem* Service = Inventories();
    // The first request already marks the id as missing. It is asked for again after the frames
    // below, when the real items have arrived, and must still answer null.
    EXPECT_EQ(Service->GetItemDataById(FName("NoSuchItem")), nullptr);
    EXPECT_TRUE(Service->IsItemIdMissing(FName("NoSuchItem")));
    Loop.TickFrames(2);
    ASSERT_NE(Item("TestSword"), nullptr);
    EXPECT_EQ(Item("TestSword")->ItemWeight, 2.0f);
    EXPECT_EQ(Service->GetItemDataById(FName("NoSuchItem")), nullptr);
}

TEST_F(InventoryService, CurrencyRowsWithoutAnItemAreSkippedAndAWrongRowStructureIsSkippedWhole)
{
    // Round trip: the coin's currency row gives a handle, and that handle leads back to the same
    // asset.
    EXPECT_EQ(Inventories()->GetAssetForItem(Inventories()->GetCurrencyItemHandle(ECurrencyType::Coin)), Item("TestCoin"));
    // Asking for Common and getting None back means the answer is a default entry, not a row for
    // that rarity.
    EXPECT_EQ(Inventories()->GetRarityData(EItemRarityType::Common).RarityType, EItemRarityType::None);
    EXPECT_EQ(Inventories()->GetTorchItem(), InvalidItemHandle);
}

TEST_F(InventoryService, HandlesResolveToTheirItemAndLevel)
{
    Loop.TickFrames(2);
    const FItemHandle Sword = Handle("TestSword", 3);
    uint8 Level = 0;
    EXPECT_EQ(Inventories()->GetAssetForItem(Sword, Level), Item("TestSword"));
    EXPECT_EQ(Level, 3);
    const int32 Count = int32(Inventories()->GetPersistentData().ItemHandleEntries.size());
    // Valid handles are indexes from 0 to Count - 1, so these two are the nearest values outside
    // the range on either side.
    for (FItemHandle Outside : {-1, Count})
    {
        // Set to 9 so that the 0 below proves the failed lookup overwrites the level instead of
        // leaving the caller's old value.
        Level = 9;
        EXPECT_EQ(Inventories()->GetAssetForItem(Outside, Level), nullptr);
        EXPECT_EQ(Level, 0);
        EXPECT_EQ(Inventories()->GetLevelForHandle(Outside), 0);
    }
}

TEST_F(InventoryService, ExcludedItemsAreKeptOnceIgnoreNegativeHandlesAndEndWithThePlaythrough)
{
    Loop.TickFrames(2);
    const FItemHandle Sword = Handle("TestSword", 0);
    Inventories()->AddExcludedItem(Sword);
    // A repeated add and an invalid handle are both accepted quietly; neither may disturb the
    // entry already there.
    Inventories()->AddExcludedItem(Sword);
    Inventories()->AddExcludedItem(InvalidItemHandle);
    EXPECT_TRUE(Inventories()->IsItemExcluded(Sword));
    EXPECT_FALSE(Inventories()->IsItemExcluded(Sword + 1));
    EXPECT_FALSE(Inventories()->IsItemExcluded(InvalidItemHandle));
    // Exclusions last only as long as the playthrough's data, so a reset makes the sword available
    // again.
    Inventories()->ResetPersistentData();
    EXPECT_FALSE(Inventories()->IsItemExcluded(Sword));
}

TEST_F(InventoryService, ResetDrawsTheSeedFromThreeSharedRollsRegistersOnceAndItsPairUndoesIt)
{
    // Seeding with 77 twice makes the reset draw the same three rolls as recorded here. The
    // declarators below are evaluated left to right, so R1 is the first roll.
    FMath::SRand(77);
    const int32 R1 = FMath::Rand(), R2 = FMath::Rand(), R3 = FMath::Rand();
    FMath::SRand(77);
    Inventories()->ResetPersistentData();
    // R1 fills bits 16 to 30, R2 bits 1 to 15 and R3 bit 0, which leaves the sign bit clear. Rolls
    // of 1, 1 and 1 would give 65536 + 2 + 1 = 65539. Drawing the rolls in another order would
    // change the seed.
    EXPECT_EQ(Inventories()->GetPersistentData().LootSeed, ((R1 & 0x7FFF) << 16) | ((R2 & 0x7FFF) << 1) | (R3 & 1));
    EXPECT_EQ(Inventories()->GetLootGenerators().size(), 1u);
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    EXPECT_THAT(Saves->Log, testing::Contains("register:InventorySubsystem"));
    // Undoes the reset: the loot generators go, and the unregister call is the last thing the save
    // system hears.
    Inventories()->OnEndPlay();
    EXPECT_TRUE(Inventories()->GetLootGenerators().empty());
    EXPECT_EQ(Saves->Log.back(), "unregister:InventorySubsystem");

    IConsoleVariable* Override = FConsoleManager::Get().FindVariable("ov.Inventory.RandomSeedOverride");
    Override->Set("4242", EConsoleSetBy::Code);
    Inventories()->ResetPersistentData();
    // Put back to 0 right after the reset and ahead of the check, so the override does not carry
    // over into later tests.
    Override->Set("0", EConsoleSetBy::Code);
    EXPECT_EQ(Inventories()->GetPersistentData().LootSeed, 4242);
}

TEST_F(InventoryService, ALoadKeepsTheRecordOnlyWhenItReadCleanly)
{
    Loop.TickFrames(2);
    Handle("TestSword", 2);
    // Handles and quantities are parallel lists: position 0 holds handle 0 with 4 units. Both
    // calls reach the same storage, since the second finds what the first added.
    Inventories()->GetPersistentData().FindOrAddStorage(5).ItemHandles = {0};
    Inventories()->GetPersistentData().FindOrAddStorage(5).ItemQuantities = {4};
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Inventories());
    ASSERT_FALSE(Bytes.empty());
    // Empties the live record, so the quantity of 4 found below can only have come from the saved
    // bytes.
    Inventories()->ResetPersistentData();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Inventories(), Bytes));
    EXPECT_EQ(Inventories()->GetPersistentData().FindStorage(5)->ItemQuantities, std::vector<int32>{4});

    // A corrupt record in the inventory's section fails the load and leaves the record as it was.
    class FHostile : public ISaveGameInterface
    {
    public:
        // Answers with the inventory subsystem's default object so that the bytes are filed under
        // the inventory's section and its own loader has to read them.
        UObject* _getUObject() const override { return UInventorySubsystem::StaticClass()->GetDefaultObject(); }
        ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
        bool Save(SaveArchiveBase& Ar) override
        {
            // A plausible seed followed by a negative count. If the loader wrote values into the
            // live record as it read them, the seed would end up as 5 instead of the 99 set below.
            int32 Seed = 5, Count = -4;
            Ar << Seed << Count;
            return true;
        }
        bool Load(SaveArchiveBase&) override { return false; }
    } Hostile;
    Inventories()->GetPersistentData().LootSeed = 99;
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Inventories(), SaveTestUtil::WriteRecord(Hostile)));
    EXPECT_EQ(Inventories()->GetPersistentData().LootSeed, 99);
    EXPECT_EQ(Inventories()->GetPersistentData().FindStorage(5)->ItemQuantities, std::vector<int32>{4});

    // A list beyond what a save holds fails the save instead of writing a record that reads out of step.
    Inventories()->GetPersistentData().SuppressedItemHandles.assign(MaxSavedArrayElements + 1, 0);
    // One element over the limit gives no bytes at all, so callers can recognise a failed save by
    // an empty result.
    EXPECT_TRUE(SaveTestUtil::WriteRecord(*Inventories()).empty());
}

TEST(ItemCosts, RoundHalvesUpAndAnswerTheSentinelBeyondTheRange)
{
    // Matches floor(x + 0.5): -2.5 becomes floor(-2.0) = -2, while -2.6 becomes floor(-2.1) = -3.
    // Rounding halves away from zero would give -3 for both.
    EXPECT_EQ(ItemCosts::RoundToInt(2.5), 3);
    EXPECT_EQ(ItemCosts::RoundToInt(-2.5), -2);
    EXPECT_EQ(ItemCosts::RoundToInt(-2.6), -3);
    // Too large for an int32. Both signs give the same sentinel, so the answer does not show which
    // end was passed.
    EXPECT_EQ(ItemCosts::RoundToInt(1e12), ItemValueUnavailable);
    EXPECT_EQ(ItemCosts::RoundToInt(-1e12), ItemValueUnavailable);
    // Without an upgrade-cost asset, level 1 to 2: (1 * 1 + 100) * 1.03.
    EXPECT_EQ(ItemCosts::RoundToInt(ItemCosts::UpgradeSum(1.0, 100.0, 1.03, 1, 2)), 104);
    // The closed forms agree with the plain sum on both sides of the switch.
    for (const double G : {1.0, 1.0 + 5e-9, 1.001, 1.1})
    {
        // The reference sum takes levels 3 to 11, the upper bound being exclusive. With G = 1 it
        // is 2 * 63 + 9 * 10 = 216. Growth at or very near 1 is the hard case, because the usual
        // geometric formula divides by G - 1.
        double Sum = 0;
        for (int32 K = 3; K < 12; ++K)
            Sum += (2.0 * K + 10.0) * std::pow(G, K);
        // The tolerance is relative, one millionth of the sum, because the totals differ with G.
        EXPECT_NEAR(ItemCosts::UpgradeSum(2.0, 10.0, G, 3, 12), Sum, 1e-6 * Sum) << G;
    }
}

TEST_F(InventoryService, ItemRulesAnswerTheirSentinels)
{
    Loop.TickFrames(2);
    AInventoryTestActor* Actor = Spawn(7);
    UItemBaseDataAsset* Sword = Item("TestSword");
    const FItemHandle RingHandle = Handle("TestRing", 3);
    // A handle of another item.
    EXPECT_EQ(Sword->GetItemLevelSpread(RingHandle, Actor->Inventory), ItemValueUnavailable);
    // Unlike the spread and the upgrade cost, the level requirement answers 1 for a foreign
    // handle, not the sentinel.
    EXPECT_EQ(Sword->GetItemLevelRequirement(RingHandle, Actor->Inventory), 1);
    EXPECT_EQ(Sword->GetUpgradeCost(RingHandle, Actor->Inventory, 5), ItemValueUnavailable);
    // No inventory service without a world.
    EXPECT_EQ(Sword->GetItemLevelRequirement(Handle("TestSword", 3), nullptr), ItemValueUnavailable);
    // Level 3 with the default spread of 4 still needs level 1.
    EXPECT_EQ(Sword->GetItemLevelSpread(Handle("TestSword", 3), Actor->Inventory), 4);
    EXPECT_EQ(Sword->GetItemLevelRequirement(Handle("TestSword", 3), Actor->Inventory), 1);
    EXPECT_EQ(Item("TestJunk")->CanUseItem(Handle("TestJunk"), Actor->Inventory), EItemUsableResult::NotUsableDefault);
    EXPECT_EQ(Sword->CanUseItem(Handle("TestSword"), Actor->Inventory), EItemUsableResult::Usable);
    // An empty mask asks for nothing, so it is met by default.
    EXPECT_TRUE(Sword->CheckItemProperty(EItemProperty::None));
    // With several bits set, the item must have each one: the sword has both, while the junk fails
    // for lack of the usable bit.
    const auto UsableAndSellable = EItemProperty(uint8(EItemProperty::IsUsable) | uint8(EItemProperty::IsSellable));
    EXPECT_TRUE(Sword->CheckItemProperty(UsableAndSellable));
    EXPECT_FALSE(Item("TestJunk")->CheckItemProperty(UsableAndSellable)); // sellable only
    // Without a curve the factor is a neutral 1.
    EXPECT_EQ(Sword->EvaluateStatCurve(nullptr, 3, FName("Damage"), "test"), 1.0f);
    // Prices of plain items are not scaled by level.
    EXPECT_EQ(Sword->GetBuyCost(Actor->Inventory, 5), 40);
    EXPECT_EQ(Sword->GetSellCost(Actor->Inventory, 0), 10);
    EXPECT_EQ(Sword->GetUpgradeLevelSpread(), 1);
}

TEST_F(InventoryService, AStubsStoredInventoryIsMadeAnewFilledStackByStackAndEquippedInItsCurrentLoadout)
{
    const FItemHandle Junk = Handle("TestJunk");
    const FItemHandle Blade = Handle("TestBlade", 3);
    Inventories()->AddToStoredInventory(5, Junk, 1);
    EXPECT_FALSE(Inventories()->HasStoredInventory(5)) << "nothing is added without a stored inventory";

    // Written straight into the record, with nine blades and loadout 1, so that the checks below
    // can tell whether creation cleared both.
    FInventoryStorageState& Old = Inventories()->GetPersistentData().FindOrAddStorage(5);
    Old.ItemHandles = {Blade};
    Old.ItemQuantities = {9};
    Old.ActiveLoadoutIndex = 1;
    // Has to come before the adds: it replaces what was stored, so anything added earlier would be
    // lost.
    Inventories()->CreateStoredInventory(5);
    Inventories()->AddToStoredInventory(5, Junk, 2);
    Inventories()->AddToStoredInventory(5, Blade, 1);
    // Joins the junk stack made two calls earlier, giving 2 + 3 = 5 in one entry. The next two
    // calls, an invalid handle and a quantity of 0, add nothing, so the lists end as {Junk, Blade}
    // and {5, 1}.
    Inventories()->AddToStoredInventory(5, Junk, 3);
    Inventories()->AddToStoredInventory(5, InvalidItemHandle, 4);
    Inventories()->AddToStoredInventory(5, Blade, 0);
    Inventories()->EquipInStoredInventory(5, EEquipmentSlotType::Weapon, Blade);
    Inventories()->EquipInStoredInventory(5, EEquipmentSlotType::Head, InvalidItemHandle);

    // Looked up again after the last change instead of going through Old, which was taken before
    // the storage was made anew.
    const FInventoryStorageState* Stored = Inventories()->GetPersistentData().FindStorage(5);
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->ItemHandles, (std::vector<FItemHandle>{Junk, Blade})) << "the old contents are gone";
    EXPECT_EQ(Stored->ItemQuantities, (std::vector<int32>{5, 1}));
    EXPECT_EQ(Stored->ActiveLoadoutIndex, 0);
    EXPECT_EQ(Inventories()->GetDefaultItemForSlot(5, EEquipmentSlotType::Weapon), Blade);
    EXPECT_EQ(Inventories()->GetDefaultItemForSlot(5, EEquipmentSlotType::Head), InvalidItemHandle);
}

TEST_F(InventoryService, AnotherRecordsStorageIsAddedUnderThisRecordsHandlesOfTheSameItemsAndLevels)
{
    // The other playthrough's tables list its items in another order.
    FInventoryPersistentData Other;
    // These handles come from Other's tables and mean nothing in the live record, so restoring has
    // to go through item id and level.
    const FItemHandle Blade = Other.FindOrAddHandle(Other.FindOrAddItemId(FName("TestBlade")), 3);
    const FItemHandle Junk = Other.FindOrAddHandle(Other.FindOrAddItemId(FName("TestJunk")), 0);
    FInventoryStorageState& Carried = Other.FindOrAddStorage(1);
    // Four entries, two of them usable: 4 junk and 1 blade. Handle 99 has no entry in Other, and
    // -1 with quantity 0 is an emptied stack.
    Carried.ItemHandles = {Junk, 99, Blade, -1};
    Carried.ItemQuantities = {4, 1, 1, 0};
    FInventoryPersistentData& Live = Inventories()->GetPersistentData();
    const FItemHandle LiveJunk = Live.FindOrAddHandle(Live.FindOrAddItemId(FName("TestJunk")), 0);
    FInventoryStorageState& Target = Live.FindOrAddStorage(1);
    Target.ItemHandles = {LiveJunk};
    Target.ItemQuantities = {2};

    EXPECT_TRUE(Inventories()->RestoreStorageFromRecord(Other, 1, 1));
    const FInventoryStorageState* Restored = Live.FindStorage(1);
    ASSERT_NE(Restored, nullptr);
    // The unknown handle and the freed stack are skipped; the held junk gains the carried units.
    ASSERT_EQ(Restored->ItemHandles.size(), 2u);
    EXPECT_EQ(Restored->ItemHandles[0], LiveJunk);
    // The 2 units already held plus the 4 carried over. The junk is merged into the existing stack
    // instead of getting a second one.
    EXPECT_EQ(Restored->ItemQuantities[0], 6);
    // Compared by item id and level, because the live record gives the blade a handle of its own.
    EXPECT_EQ(Live.GetItemIdOfHandle(Restored->ItemHandles[1]), FName("TestBlade"));
    EXPECT_EQ(Inventories()->GetLevelForHandle(Restored->ItemHandles[1]), 3);
    EXPECT_EQ(Restored->ItemQuantities[1], 1);
    // The second argument names the storage to read in the other record; when it is absent, the
    // call reports false.
    EXPECT_FALSE(Inventories()->RestoreStorageFromRecord(Other, 2, 1)) << "the other record has no storage 2";
}

TEST_F(InventoryService, TheNotificationsFindItsItemAnswersThroughTheInterfaceDeclaredBelowTheUI)
{
    // Fetched by the interface's class, so the caller needs no knowledge of the inventory
    // subsystem's type.
    const auto* Source = Cast<INotificationItemSource>(GameInstance()->GetSubsystemBase(UNotificationItemSource::StaticClass()));
    // The cast turns the service pointer into its interface part, so that both sides compare as
    // the same kind of pointer.
    ASSERT_EQ(Source, static_cast<const INotificationItemSource*>(Inventories()));
    const FItemHandle Coin = Source->GetCurrencyItemHandle(ECurrencyType::Coin);
    FText Name = FText::FromString("untouched");
    ASSERT_TRUE(Source->FindItemDisplayName(Coin, Name));
    EXPECT_EQ(Name.ToString(), Item("TestCoin")->GetItemName().ToString());
    // Reset to a marker so the failed lookup can be shown to leave the caller's text alone.
    Name = FText::FromString("untouched");
    EXPECT_FALSE(Source->FindItemDisplayName(InvalidItemHandle, Name));
    EXPECT_EQ(Name.ToString(), "untouched");
}
