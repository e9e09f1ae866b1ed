/*
 * These tests drive the inventory subsystem's transfers, sales, purchases, services and equipment
 * locks, and check both the returned result and what each side holds afterwards. Each test starts
 * from a player inventory and a chest; those that need a shop build one on demand. Notifications
 * from the watched inventories go into one shared list, so a test can check their order across
 * both parties as well as their presence. The last test follows the shop's own record of sold and
 * bought units through a run of trades.
 */
#include "InventoryTestFixture.h"
#include "QuestComponent.h"
#include "VantrelPlayerTags.h"
#include "Loot/StoreDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "Storage/PlayerStorageReference.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

// Its quest component carries the same tag that Merchant() uses as the key in the shops container.
// That shared tag ties the actor to its store, so a change to one must be made in the other.
class AInventoryTestMerchant : public AInventoryTestActor
{
    QS_CLASS(AInventoryTestMerchant, AInventoryTestActor)
public:
    AInventoryTestMerchant()
    {
        Quest = CreateDefaultSubobject<UQuestComponent>("Quest");
        Quest->IDTags.AddTag(TAG_Player_IsVampire);
    }
    UQuestComponent* Quest = nullptr;
};
QS_IMPLEMENT_CLASS(AInventoryTestMerchant, "VantrelInventoryTests")

namespace
{
class Trade : public FInventoryTest
{
protected:
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2);
        // Ids 1 and 2 are taken here and 3 is the default in Merchant(), so a test that spawns
        // more actors picks another number, as 4 and 9 below.
        Player = Spawn(1, [](UInventoryComponent& I) { I.bIsPlayerInventory = true; });
        Chest = Spawn(2);
    }
    // Installs the shops container before the actor exists, then spawns it in two steps so that
    // the persistency id is already set when FinishSpawning completes it. Each call installs a
    // fresh container with a single store.
    AInventoryTestMerchant* Merchant(int32 Id = 3)
    {
        auto* Shops = NewObject<UStoresContainerDataAsset>(Inventories());
        Shops->StoresMap[TAG_Player_IsVampire] = NewObject<UStoreDataAsset>(Shops);
        Inventories()->SetShops(Shops);
        auto* Actor = World()->SpawnActorDeferred<AInventoryTestMerchant>(AInventoryTestMerchant::StaticClass(), FTransform());
        Actor->Persistency->Id = Id;
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
    // The lambdas keep the raw Name pointer, so it must outlive the inventory's delegates; string
    // literals do. Calling this twice for one inventory would list each of its events twice.
    void Record(UInventoryComponent& Inventory, const char* Name)
    {
        Inventory.OnInventoryContentsChanged.AddLambda([this, Name] { Events.push_back(FString(Name) + " contents"); });
        Inventory.OnInventorySold.AddLambda([this, Name](FItemHandle, UInventoryComponent*) { Events.push_back(FString(Name) + " sold"); });
    }
    int32 Coins(const AInventoryTestActor* Actor) const { return Actor->Inventory->GetCurrencyAmount(ECurrencyType::Coin); }
    int32 Held(const AInventoryTestActor* Actor, const char* Id) const { return Actor->Inventory->GetItemQuantity(Handle(Id), false); }
    AInventoryTestActor* Player = nullptr;
    AInventoryTestActor* Chest = nullptr;
    std::vector<FString> Events;
};
} // namespace

TEST_F(Trade, TransfersRefuseBadArgumentsSilentlyAndOtherModesFailAfterBroadcastingSourceThenDestination)
{
    Chest->Inventory->TryAddItem(Handle("TestJunk"), 2, true);
    Record(*Chest->Inventory, "chest");
    Record(*Player->Inventory, "player");
    UInventorySubsystem* S = Inventories();
    // Four bad arguments in turn: a zero quantity, no destination, a handle of -1 and a zero
    // amount of coin. They are turned away before anything is broadcast, which the empty event
    // list confirms.
    EXPECT_EQ(S->TransferItem(EInventoryMode::Looting, Chest->Inventory, Player->Inventory, Handle("TestJunk"), 0), EInventoryResult::Failure);
    EXPECT_EQ(S->TransferItem(EInventoryMode::Looting, Chest->Inventory, nullptr, Handle("TestJunk"), 1), EInventoryResult::Failure);
    EXPECT_EQ(S->TransferItem(EInventoryMode::Looting, Chest->Inventory, Player->Inventory, -1, 1), EInventoryResult::Failure);
    EXPECT_EQ(S->TransferCurrency(EInventoryMode::Looting, Chest->Inventory, Player->Inventory, ECurrencyType::Coin, 0), EInventoryResult::Failure);
    EXPECT_TRUE(Events.empty());
    // These modes do not move items, yet both sides are still notified, source first. The list is
    // cleared on each pass so that every mode must produce exactly the two events. The chest keeps
    // its 2 units throughout, and the Storage transfer below needs them.
    for (EInventoryMode Mode : {EInventoryMode::Inventory, EInventoryMode::Crafting, EInventoryMode::IngredientList, EInventoryMode::Medic})
    {
        Events.clear();
        EXPECT_EQ(S->TransferItem(Mode, Chest->Inventory, Player->Inventory, Handle("TestJunk"), 1), EInventoryResult::Failure);
        EXPECT_THAT(Events, ElementsAre("chest contents", "player contents"));
    }
    Events.clear();
    EXPECT_EQ(S->TransferItem(EInventoryMode::Storage, Chest->Inventory, Player->Inventory, Handle("TestJunk"), 2), EInventoryResult::Success);
    EXPECT_EQ(Held(Player, "TestJunk"), 2);
    // A successful move may broadcast more than once for a side, so only the presence of both
    // events is required, and that the destination's comes last.
    EXPECT_THAT(Events, testing::IsSupersetOf({FString("chest contents"), FString("player contents")}));
    EXPECT_EQ(Events.back(), "player contents");
}

TEST_F(Trade, TakeAllMovesWhatFitsIncludingHandleZeroAndReportsTheCut)
{
    // The handle is built from the item id by hand. The later lookups through Handle("TestJunk")
    // find the same units, so both routes must lead to one handle.
    const FItemHandle First = Inventories()->FindOrAddHandle(Inventories()->FindOrAddItemId(FName("TestJunk")), 0);
    auto* Small = Spawn(4, [](UInventoryComponent& I) { I.WeightLimit = 2.0f; });
    Chest->Inventory->TryAddItem(First, 4, true);
    Chest->Inventory->TryAddItem(Handle("TestRing"), 1, true);
    UInventorySubsystem* S = Inventories();
    // Storage mode accepts a single item in the test above but refuses to take everything.
    EXPECT_EQ(S->TransferAllItems(EInventoryMode::Storage, Chest->Inventory, Small->Inventory), EInventoryResult::Failure);
    // The result reports the cut, but what fits has still moved: of 4 units, 2 go into the small
    // inventory under its limit of 2.0 and 2 stay in the chest. A caller must not read
    // NotEnoughSpace as "nothing happened".
    EXPECT_EQ(S->TransferAllItems(EInventoryMode::Looting, Chest->Inventory, Small->Inventory), EInventoryResult::NotEnoughSpace);
    EXPECT_EQ(Small->Inventory->GetItemQuantity(First, false), 2);
    EXPECT_EQ(Chest->Inventory->GetItemQuantity(First, false), 2);
    // The second call picks up what the first left behind, 2 units of junk and the ring.
    EXPECT_EQ(S->TransferAllItems(EInventoryMode::Looting, Chest->Inventory, Player->Inventory), EInventoryResult::Success);
    EXPECT_EQ(Held(Player, "TestJunk"), 2);
    EXPECT_EQ(Held(Player, "TestRing"), 1); // the small inventory was full
    EXPECT_EQ(Small->Inventory->GetItemQuantity(Handle("TestRing"), false), 0);
}

TEST_F(Trade, CurrencyMovesOnlyWhenLootingAndHeld)
{
    Chest->Inventory->AddCurrency(ECurrencyType::Coin, 5);
    UInventorySubsystem* S = Inventories();
    EXPECT_EQ(S->TransferCurrency(EInventoryMode::Storage, Chest->Inventory, Player->Inventory, ECurrencyType::Coin, 5), EInventoryResult::Failure);
    // Asking for 6 with 5 held is refused outright instead of moving the 5. The full balance is
    // still there for the next call, which takes exactly 5 and empties the chest.
    EXPECT_EQ(S->TransferCurrency(EInventoryMode::Looting, Chest->Inventory, Player->Inventory, ECurrencyType::Coin, 6), EInventoryResult::NotEnoughCurrency);
    EXPECT_EQ(S->TransferCurrency(EInventoryMode::Looting, Chest->Inventory, Player->Inventory, ECurrencyType::Coin, 5), EInventoryResult::Success);
    EXPECT_EQ(Coins(Player), 5);
    EXPECT_EQ(Coins(Chest), 0);
}

// Trace: 3 scrap sell for 4 each, so the player has 12 coins and the shop owes a buyback of 3. The
// shop then gets 2 more units and the player 100 more coins. Buying 5 uses up the 3 buyback units
// first and takes the other 2 as ordinary stock, leaving 112 - 12 - 8 = 92.
TEST_F(Trade, SoldUnitsAreBoughtBackAtTheSellPriceFirstAndTheRestAtTheBuyPrice)
{
    auto* Shop = Merchant();
    Record(*Player->Inventory, "player");
    Player->Inventory->TryAddItem(Handle("TestScrap"), 3, true);
    Shop->Inventory->AddCurrency(ECurrencyType::Coin, 100);
    UInventorySubsystem* S = Inventories();
    EXPECT_EQ(S->TransferItem(EInventoryMode::Sell, Player->Inventory, Shop->Inventory, Handle("TestScrap"), 3), EInventoryResult::Success);
    // The sold event must come after the contents events of the same sale, so a listener to it
    // sees the inventory already updated.
    EXPECT_EQ(Events.back(), "player sold");
    EXPECT_EQ(Coins(Player), 12);
    EXPECT_EQ(S->GetItemBuybackCount(Shop->Inventory, Handle("TestScrap")), 3);
    EXPECT_EQ(S->GetItemBuybackCount(Chest->Inventory, Handle("TestScrap")), 0); // not a shop
    Shop->Inventory->TryAddItem(Handle("TestScrap"), 2, true);
    Player->Inventory->AddCurrency(ECurrencyType::Coin, 100);
    EXPECT_EQ(S->TransferItem(EInventoryMode::Buy, Shop->Inventory, Player->Inventory, Handle("TestScrap"), 5), EInventoryResult::Success);
    // Both prices come to 4 a unit here, so it is this count falling from 3 to 0 that shows the
    // buyback units were used.
    EXPECT_EQ(S->GetItemBuybackCount(Shop->Inventory, Handle("TestScrap")), 0);
    EXPECT_EQ(Coins(Player), 112 - 3 * 4 - 2 * 4);
}

TEST_F(Trade, APurchaseThatCannotBePaidOrMovedChangesNothing)
{
    UInventorySubsystem* S = Inventories();
    Chest->Inventory->TryAddItem(Handle("TestPotion"), 3000, true);
    // The purse is filled to the int32 maximum, so that only the size of the total can make the
    // purchase fail. 3000 times 1,000,000 is 3,000,000,000; wrapped to 32 bits it would be
    // -1,294,967,296 and would pass as affordable.
    Player->Inventory->AddCurrency(ECurrencyType::Coin, 2147483647);
    // 3000 potions at a million each is beyond int32: it cannot be paid.
    EXPECT_EQ(S->TransferItem(EInventoryMode::Buy, Chest->Inventory, Player->Inventory, Handle("TestPotion"), 3000), EInventoryResult::NotEnoughCurrency);
    EXPECT_EQ(Held(Chest, "TestPotion"), 3000);
    EXPECT_EQ(Coins(Player), 2147483647);
    // The move fails (the seller does not hold that many): no coin moves.
    EXPECT_EQ(S->TransferItem(EInventoryMode::Buy, Chest->Inventory, Player->Inventory, Handle("TestPotion"), 3001), EInventoryResult::NotEnoughCurrency);
    // This price is within the purse, so the answer comes from the stock, of which the chest has
    // none. For the 3001 potions above, the price decides the result although the seller is also
    // one short.
    EXPECT_EQ(S->TransferItem(EInventoryMode::Buy, Chest->Inventory, Player->Inventory, Handle("TestJunk"), 1), EInventoryResult::ItemsNotFound);
    EXPECT_EQ(Coins(Player), 2147483647);
    EXPECT_EQ(Coins(Chest), 0);
}

TEST_F(Trade, SellAllJunkSellsWhatTheMerchantCanPay)
{
    auto* Shop = Merchant();
    UInventorySubsystem* S = Inventories();
    EXPECT_FALSE(S->HasAnyJunk(Player->Inventory));
    // With no junk to sell and no coin in the shop, the result is NotEnoughCurrency, not a
    // success.
    EXPECT_EQ(S->SellAllJunk(Player->Inventory, Shop->Inventory), EInventoryResult::NotEnoughCurrency);
    Player->Inventory->TryAddItem(Handle("TestScrap"), 5, true);
    Shop->Inventory->AddCurrency(ECurrencyType::Coin, 10);
    EXPECT_TRUE(S->HasAnyJunk(Player->Inventory));
    // The shop's 10 coins pay for 2 of the 5 units at 4 each. The player ends with 8 coins and 3
    // scrap, and the 2 coins left over cannot buy another unit. NotAllItemsSold therefore means a
    // partial sale took place.
    EXPECT_EQ(S->SellAllJunk(Player->Inventory, Shop->Inventory), EInventoryResult::NotAllItemsSold);
    EXPECT_EQ(Held(Player, "TestScrap"), 3);
    EXPECT_EQ(Coins(Player), 8);
    EXPECT_EQ(S->SellAllJunk(nullptr, Shop->Inventory), EInventoryResult::Failure);
}

TEST_F(Trade, AFailedJunkExchangeIsNeverASuccess)
{
    // Called for its side effect of installing the shops container; the buyer in this test is
    // Full.
    auto* Shop = Merchant();
    auto* Full = Spawn(9, [](UInventoryComponent& I) { I.WeightLimit = 0.5f; });
    // 100 coins are far more than the 8 that two scrap cost, so the weight limit alone is behind
    // the refusal.
    Full->Inventory->AddCurrency(ECurrencyType::Coin, 100);
    Player->Inventory->TryAddItem(Handle("TestScrap"), 2, true);
    // The buyer cannot carry the junk: the exchange is refused.
    EXPECT_EQ(Inventories()->SellAllJunk(Player->Inventory, Full->Inventory), EInventoryResult::Failure);
    // Neither half of the exchange may remain: the junk stays with the player and no coin is paid.
    EXPECT_EQ(Held(Player, "TestScrap"), 2);
    EXPECT_EQ(Coins(Player), 0);
    (void)Shop;
}

TEST_F(Trade, AServiceIsSoldOnlyInMedicMode)
{
    Record(*Chest->Inventory, "medic");
    Record(*Player->Inventory, "player");
    Player->Inventory->AddCurrency(ECurrencyType::Coin, 10);
    // Adding the coins may itself have notified, so the list is emptied to leave only the events
    // of the refused service.
    Events.clear();
    UInventorySubsystem* S = Inventories();
    EXPECT_EQ(S->BuyService(EInventoryMode::Buy, Chest->Inventory, Player->Inventory, Handle("TestScrap")), EInventoryResult::Failure);
    EXPECT_THAT(Events, ElementsAre("medic contents", "player contents"));
    // The chest never held any scrap: a service is charged by the item's price and needs no stock.
    // The price of 4 moves from player to medic, which leaves 6 and 4, and 6 is too little for the
    // potion.
    EXPECT_EQ(S->BuyService(EInventoryMode::Medic, Chest->Inventory, Player->Inventory, Handle("TestScrap")), EInventoryResult::Success);
    EXPECT_EQ(Coins(Player), 6);
    EXPECT_EQ(Coins(Chest), 4);
    EXPECT_EQ(S->BuyService(EInventoryMode::Medic, Chest->Inventory, Player->Inventory, Handle("TestPotion")), EInventoryResult::NotEnoughCurrency);
}

TEST_F(Trade, TheStorageThatBeganPlayLastIsTheOneFoundAndAMissingOneIsLogged)
{
    // The capture has to exist before the first lookup, as that lookup is what writes the message.
    FLogCapture Log;
    EXPECT_EQ(Inventories()->GetPlayerStorageComponent(), nullptr);
    EXPECT_TRUE(Log.Contains("No reference to special storage of type PlayerStorage, has one been added to the level?"));
    World()->SpawnActor<APlayerStorageReference>(APlayerStorageReference::StaticClass(), FTransform());
    auto* Last = World()->SpawnActor<APlayerStorageReference>(APlayerStorageReference::StaticClass(), FTransform());
    // Two storages are now in the world, and the later spawn replaces the earlier one instead of
    // being ignored.
    EXPECT_EQ(Inventories()->GetPlayerStorageComponent(), Last->InventoryComponent);
    EXPECT_EQ(Last->GetRootComponent(), Last->PersistencyComponent);
}

TEST_F(Trade, TheFirstLockIsTheReasonAndSwitchedOffFunctionsAreReported)
{
    UInventorySubsystem* S = Inventories();
    EXPECT_EQ(S->GetEquipmentLockReason(), EEquipmentLockType::None);
    // A second lock is added while the first still holds. The reason stays with the first one, so
    // the order of these two calls matters to the check.
    S->AddEquipmentLock(EEquipmentLockType::Generic);
    S->AddEquipmentLock(EEquipmentLockType::Combat);
    EXPECT_EQ(S->GetEquipmentLockReason(), EEquipmentLockType::Generic);
    EXPECT_TRUE(S->IsEquipmentChangeLocked());
    S->SetFunctionalityEnabled(EInventoryFunctionalityType::Drop, false);
    EXPECT_FALSE(S->IsFunctionalityEnabled(EInventoryFunctionalityType::Drop));
    // Each function has its own switch: turning Drop off leaves Use on.
    EXPECT_TRUE(S->IsFunctionalityEnabled(EInventoryFunctionalityType::Use));
}

TEST_F(Trade, WithoutAPlayerCharacterThePriceMultipliersAreOne)
{
    // Marking an inventory as the player's, as SetUp does, is not enough to bring in a multiplier;
    // buying and selling both stay at 1.0.
    EXPECT_EQ(Inventories()->GetPlayerBuySellItemMultiplier(true), 1.0f);
    EXPECT_EQ(Inventories()->GetPlayerBuySellItemMultiplier(false), 1.0f);
}

TEST_F(Trade, WhileTheStockIsOutSalesAndPurchasesAreBookedOnTheShopRecord)
{
    auto* Shop = Merchant();
    const FItemHandle Potion = Handle("TestPotion");
    Shop->Inventory->TryAddItem(Potion, 1, true); // held before the trade: never booked
    // Booking starts here and ends with RemoveShopItemsFromInventory. The potion added one line
    // earlier falls outside that span and leaves no trace in the record.
    Shop->Inventory->AddShopItemsToInventory();
    ASSERT_TRUE(Shop->Inventory->AreShopItemsAdded());
    // Held by reference, so the checks below see each change without fetching the record again.
    // Inside this test the name hides the fixture's Record method.
    const FShopState& Record = Inventories()->FindOrAddShop(Shop->Inventory->GetMerchantTag());
    std::vector<FString> Reported;
    Shop->Inventory->OnItemAddedNative.AddLambda([&](FItemHandle, int32 Q) { Reported.push_back(QS::Printf("in %d", Q)); });
    Shop->Inventory->OnItemRemovedNative.AddLambda([&](FItemHandle, int32 Q) { Reported.push_back(QS::Printf("out %d", Q)); });

    // The player sells 2 and buys 3 back: the sold count covers 2, the third is a purchase of the item.
    Shop->Inventory->TryAddItem(Potion, 2, true);
    EXPECT_THAT(Record.SoldItemHandles, ElementsAre(Potion));
    EXPECT_THAT(Record.SoldItemCounts, ElementsAre(2));
    Shop->Inventory->RemoveItem(Potion, 3);
    // The entry stays in the list with a count of 0 instead of being removed, so handles and
    // counts keep matching by index.
    EXPECT_THAT(Record.SoldItemCounts, ElementsAre(0));
    EXPECT_THAT(Record.BoughtItemIds, ElementsAre(Inventories()->FindOrAddItemId(FName("TestPotion"))));
    EXPECT_THAT(Record.BoughtItemCounts, ElementsAre(1));
    // Selling one again only gives back what was bought.
    Shop->Inventory->TryAddItem(Potion, 1, true);
    EXPECT_THAT(Record.BoughtItemCounts, ElementsAre(0));
    EXPECT_THAT(Record.SoldItemCounts, ElementsAre(0));
    // The quantity reported is what remains after offsetting earlier trades: 2 in with nothing to
    // offset, 3 out less 2 sold gives 1, and 1 in less 1 bought gives 0. A listener can thus be
    // called with a quantity of 0.
    EXPECT_THAT(Reported, ElementsAre("in 2", "out 1", "in 0"));

    // Coins move the balance only.
    Shop->Inventory->AddCurrency(ECurrencyType::Coin, 30);
    EXPECT_EQ(Record.CurrencyDelta, 30);
    EXPECT_THAT(Record.SoldItemHandles, ElementsAre(Potion));

    Shop->Inventory->RemoveShopItemsFromInventory();
    Shop->Inventory->TryAddItem(Potion, 5, true);
    EXPECT_THAT(Record.SoldItemCounts, ElementsAre(0)); // the trade is over
}
