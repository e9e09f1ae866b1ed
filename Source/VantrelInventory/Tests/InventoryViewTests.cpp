/*
 * Tests the tiled inventory view against a live inventory component: which stacks pass the filter,
 * how tiles are sorted, priced, padded and selected, and when a refresh runs. SetUp leaves an
 * actor in Shown and a view of its inventory in View; the helpers add items, set filters and read
 * back the displayed list. Filter and sort changes wait for the next tick or an explicit
 * RefreshDisplayedItems, so tests do one or the other before they read the list. A new filter
 * handler and a change to a single item show at once.
 */
#include "InventoryTestFixture.h"
#include "AllocationCounter.h"
#include "UI/InventoryListItemFilterHandler.h"
#include "UI/InventoryTileView.h"
#include "UI/TiledInventoryView.h"
#include "Items/ItemBaseDataAsset.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

// A quest screen's filter: only what it names.
class UInventoryViewTestFilter : public UObject, public IInventoryListItemFilterHandler
{
    QS_CLASS(UInventoryViewTestFilter, UObject)
public:
    // The null test comes first, because the id is read through the pointer.
    bool CanShowItem(const UItemBaseDataAsset* Item) const override { return Item && Item->ItemID == Shown; }
    FName Shown;
};
QS_IMPLEMENT_CLASS(UInventoryViewTestFilter, "VantrelInventoryTests", [](auto& C) { C.template Interface<IInventoryListItemFilterHandler>(); })

namespace
{
// Shown uses storage id 1, so a test that needs further actors gives them other ids, such as 2, or
// 101 and up.
class InventoryView : public FInventoryTest
{
protected:
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2);
        // Both slots are entered without an item before the inventory begins play; the loadout
        // test later equips a sword in the weapon slot.
        Shown = Spawn(1, [](UInventoryComponent& Inventory) {
            Inventory.EquipmentSlots[EEquipmentSlotType::Weapon] = nullptr;
            Inventory.EquipmentSlots[EEquipmentSlotType::Chest] = nullptr;
        });
        View = MakeView(Shown->Inventory);
    }
    UTiledInventoryView* MakeView(UInventoryComponent* Inventory, EInventoryViewType Type = EInventoryViewType::Default)
    {
        // The widget tree, the target inventory and the view type are all set before
        // AddToViewport, which brings the widget to life. A view that was never added passes no
        // item at all.
        auto* Made = NewObject<UTiledInventoryView>(Inventory);
        Made->WidgetTree = NewObject<UWidgetTree>(Made);
        Made->WidgetTree->RootWidget = Made->WidgetTree->ConstructWidget<UInventoryTileView>(UInventoryTileView::StaticClass(), "InventoryTileView");
        Made->TargetInventoryComponent = Inventory;
        Made->InventoryViewType = Type;
        Made->AddToViewport();
        return Made;
    }
    void Add(const char* Id, int32 Quantity, uint8 Level = 0)
    {
        // A failed ASSERT_EQ leaves only this helper, not the test that called it; the id is
        // streamed so the failure names the item.
        ASSERT_EQ(Shown->Inventory->AddItems({{Handle(Id, Level), Quantity}}, true), EInventoryResult::Success) << Id;
    }
    // The displayed item ids, padding left out, and the number of padding cells.
    std::vector<FString> DisplayedIds(const UTiledInventoryView* Of = nullptr) const
    {
        std::vector<FString> Ids;
        for (const UInventoryUIListItem* Item : (Of ? Of : View)->GetDisplayedItemList())
        {
            if (Item->Type == EInventoryListItemType::Item)
            {
                Ids.push_back(Inventories()->GetAssetForItem(Item->ItemHandle)->ItemID.ToString());
            }
        }
        return Ids;
    }
    int32 Padding(const UTiledInventoryView* Of = nullptr) const
    {
        // The projection on Type makes count compare each entry's type, not the entry pointer.
        const auto& List = (Of ? Of : View)->GetDisplayedItemList();
        return int32(std::ranges::count(List, EInventoryListItemType::EmptyPadding, &UInventoryUIListItem::Type));
    }
    void Filter(std::set<EItemType> Types, std::set<EEquipmentSlotType> Slots = {})
    {
        FItemFilterTypeRow Row;
        Row.FilteredItemTypes = std::move(Types);
        Row.FilteredEquipmentSlotTypes = std::move(Slots);
        // This only requests a refresh of the list, but PassesItemFilter answers by the new filter
        // straight away, so Passes needs no tick after it.
        View->SetItemFilter(Row);
    }
    bool Passes(const char* Id) { return View->PassesItemFilter(Handle(Id)); }
    // Quantity is added to what the inventory already holds, so the result is the price of the
    // whole accumulated stack. The entry is built by hand and never displayed; it learns the side
    // of the trade from its parent view, which is why the type is changed on the shared View and
    // stays changed afterwards.
    int32 Price(const char* Id, int32 Quantity, EInventoryViewType Type)
    {
        EXPECT_EQ(Shown->Inventory->AddItems({{Handle(Id), Quantity}}, true), EInventoryResult::Success);
        View->InventoryViewType = Type;
        auto* Entry = NewObject<UInventoryUIListItem>(View);
        Entry->ParentInventoryView = View;
        Entry->ItemHandle = Handle(Id);
        return Entry->GetDisplayedPrice();
    }
    AInventoryTestActor* Shown = nullptr;
    UTiledInventoryView* View = nullptr;
};

TEST_F(InventoryView, TheFilterShowsItsTypesAndGarmentSlotsAndQuestItemsOfAnyType)
{
    struct FCase
    {
        std::set<EItemType> Types;
        std::set<EEquipmentSlotType> Slots;
        const char* Item;
        bool bShown;
    };
    // The quest coat shows how the rules combine. Under Clothing with the Head slot it fails, as a
    // chest garment does; once Quest is among the types it passes despite the slot. A quest match
    // therefore overrides the slot rule.
    const FCase Cases[] = {
        {{}, {}, "TestSword", false},                                             // an empty type set shows nothing
        {{EItemType::None}, {}, "TestSword", true},                               // None shows every type...
        {{EItemType::None}, {}, "TestCoin", false},                               // ...but currency
        {{EItemType::None}, {}, "TestFake", false},                               // and fake items
        {{EItemType::Weapon}, {}, "TestJunk", false},
        {{EItemType::Clothing}, {}, "TestCoat", true},                            // an empty slot set shows every slot
        {{EItemType::Clothing}, {EEquipmentSlotType::Head}, "TestCoat", false},
        {{EItemType::Clothing}, {EEquipmentSlotType::Head}, "TestQuestCoat", false},
        {{EItemType::Clothing, EItemType::Quest}, {EEquipmentSlotType::Head}, "TestQuestCoat", true},
        {{EItemType::Quest}, {}, "TestLetter", true},                             // a quest item of type Misc
        {{EItemType::Misc, EItemType::Junk}, {}, "TestLetter", true},
        {{EItemType::Junk}, {}, "TestLetter", false},
    };
    for (const FCase& Case : Cases)
    {
        Filter(Case.Types, Case.Slots);
        EXPECT_EQ(Passes(Case.Item), Case.bShown) << Case.Item << " under a filter of " << Case.Types.size() << " types";
    }
    // The last row's filter, Junk alone, is still set here, and a handle that names no item does
    // not pass it.
    EXPECT_FALSE(View->PassesItemFilter(InvalidItemHandle));
}

TEST_F(InventoryView, OutsideTheWidgetsLifeNothingPasses)
{
    Filter({EItemType::None});
    auto* Unconstructed = NewObject<UTiledInventoryView>(Shown->Inventory);
    // This view gets the very filter that lets the sword through on View below, so the refusal can
    // only come from its never having been constructed.
    Unconstructed->SetItemFilter(View->GetItemFilter());
    EXPECT_FALSE(Unconstructed->PassesItemFilter(Handle("TestSword")));

    EXPECT_TRUE(Passes("TestSword"));
    // Nothing but the removal lies between the two checks of the sword, so the filter itself
    // cannot explain the changed answer.
    View->RemoveFromParent();
    EXPECT_FALSE(Passes("TestSword"));
}

TEST_F(InventoryView, TheMerchantsSideShowsTheBuyCostAndEveryOtherSideTheSellCostPerStack)
{
    UItemBaseDataAsset* Potion = Item("TestPotion");
    // The sums below multiply by the quantity, which holds only for a stack, so the test stops
    // here if the potion is not stackable.
    ASSERT_TRUE(Potion->ItemProperties & uint8(EItemProperty::IsStackable));
    const int32 Buy = Potion->GetBuyCost(Shown->Inventory, 0), Sell = Potion->GetSellCost(Shown->Inventory, 0);
    EXPECT_EQ(Price("TestPotion", 3, EInventoryViewType::ShopVendor), 3 * Buy);
    // A quantity of 0 adds nothing: the three potions from the vendor's call are still there and
    // are now priced at 3 * Sell.
    for (EInventoryViewType Type : {EInventoryViewType::ShopPlayer, EInventoryViewType::Default, EInventoryViewType::UpgradePanel})
    {
        EXPECT_EQ(Price("TestPotion", 0, Type), 3 * Sell);
    }
    // A sword does not stack: one price however many are held.
    EXPECT_EQ(Price("TestSword", 2, EInventoryViewType::ShopVendor), Item("TestSword")->GetBuyCost(Shown->Inventory, 0));

    // This entry has a parent view but was given no item handle, and its price is 0.
    auto* Unknown = NewObject<UInventoryUIListItem>(View);
    Unknown->ParentInventoryView = View;
    EXPECT_EQ(Unknown->GetDisplayedPrice(), 0);
}

TEST_F(InventoryView, AStackWorthMoreThanAPriceCanHoldShowsTheLargestPrice)
{
    // The product is taken in int64 so that the check cannot overflow itself. At 1,000,000 each,
    // 3000 potions cost 3,000,000,000, above the int32 limit of 2,147,483,647, and the shown price
    // stops at that limit.
    ASSERT_GT(int64(Item("TestPotion")->GetBuyCost(Shown->Inventory, 0)) * 3000, int64(INT32_MAX));
    EXPECT_EQ(Price("TestPotion", 3000, EInventoryViewType::ShopVendor), INT32_MAX);
}

TEST_F(InventoryView, TheGridPadsToSixRowsOfSixAndOneTileStandsForAStackOrACopy)
{
    FItemFilterTypeRow All;
    All.FilteredItemTypes = {EItemType::None};
    struct FCase
    {
        const char* Item;
        int32 Quantity;
        int32 Tiles;
        int32 Padding;
    };
    // Up to 36 tiles the padding fills the grid to 36 cells, and beyond that it only completes the
    // last row of six. 37 swords need 42 cells, which leaves 5 for padding; 42 swords fill seven
    // rows and leave none; 10 potions are one stack, so one tile and 35 cells of padding.
    const FCase Cases[] = {
        {"TestSword", 0, 0, 36}, {"TestSword", 36, 36, 0}, {"TestSword", 37, 37, 5}, {"TestSword", 42, 42, 0},
        {"TestPotion", 10, 1, 35}, {"TestSword", 3, 3, 33},
    };
    int32 StorageId = 100;
    for (const FCase& Case : Cases)
    {
        // Each case has its own storage id, from 101 up, so that no case finds the items of an
        // earlier one.
        AInventoryTestActor* Actor = Spawn(++StorageId);
        if (Case.Quantity > 0)
        {
            ASSERT_EQ(Actor->Inventory->AddItems({{Handle(Case.Item), Case.Quantity}}, true), EInventoryResult::Success);
        }
        UTiledInventoryView* Grid = MakeView(Actor->Inventory);
        Grid->SetItemFilter(All);
        Loop.TickFrames(1);
        EXPECT_EQ(int32(DisplayedIds(Grid).size()), Case.Tiles) << Case.Item << " x" << Case.Quantity;
        EXPECT_EQ(Padding(Grid), Case.Padding) << Case.Item << " x" << Case.Quantity;
        EXPECT_EQ(Grid->IsDisplayingAnyActualItems(), Case.Tiles > 0);
        EXPECT_EQ(Grid->InventoryTileView->GetNumItems(), Case.Tiles + Case.Padding);
    }
    // The copies of a sword are told apart by their instance index.
    AInventoryTestActor* Armoury = Spawn(++StorageId);
    ASSERT_EQ(Armoury->Inventory->AddItems({{Handle("TestSword"), 3}}, true), EInventoryResult::Success);
    std::vector<int32> Instances;
    // This reads the list of everything the inventory holds, not the displayed list, and so needs
    // neither a filter nor a tick.
    for (const UInventoryUIListItem* Item : MakeView(Armoury->Inventory)->GetInventoryItemList())
    {
        Instances.push_back(Item->ItemInstanceIdx);
    }
    EXPECT_THAT(Instances, ElementsAre(0, 1, 2));
}

TEST_F(InventoryView, AnEmptyTypeSetShowsNothingAndNoneShowsAllButCurrency)
{
    Add("TestSword", 1);
    Add("TestJunk", 1);
    Add("TestCoin", 5);
    // With nothing passing the filter the grid still keeps its minimum of 36 cells, all padding,
    // although three kinds of item are held.
    Filter({});
    Loop.TickFrames(1);
    EXPECT_TRUE(DisplayedIds().empty());
    EXPECT_EQ(Padding(), 36);
    Filter({EItemType::None});
    Loop.TickFrames(1);
    EXPECT_THAT(DisplayedIds(), testing::UnorderedElementsAre("TestSword", "TestJunk"));
}

TEST_F(InventoryView, EachSortModeOrdersByItsKeyAndTheVendorsValueIsTheBuyPrice)
{
    // Sword: weapon, buy 40 sell 10, weight 2. Potion: consumable stack, buy 1,000,000 sell 5, weight 0.5 each.
    // Scrap: junk stack, buy and sell 4, weight 1 each.
    Add("TestScrap", 3);
    // The items are acquired in the order scrap, potion, sword. None of the expected orders
    // repeats it, so a list left unsorted fails every case.
    Add("TestPotion", 1);
    Add("TestSword", 1);
    Filter({EItemType::None});
    // Upper case before lower would put the scrap first.
    const std::pair<const char*, const char*> Names[] = {{"TestPotion", "apple tonic"}, {"TestScrap", "Iron scrap"}, {"TestSword", "sword"}};
    for (const auto& [Id, Name] : Names)
    {
        // The names go onto the data assets themselves, which every view of these items reads, so
        // the loop at the end clears them again.
        Item(Id)->ItemName = FText::FromString(Name);
    }
    struct FCase
    {
        EInventoryViewType Type;
        EItemSortMode Mode;
        std::vector<FString> Order;
    };
    // On the vendor's side the values are 1,000,000 for the potion, 40 for the sword and 3 x 4 =
    // 12 for the scrap. On the player's side the potion is worth only 5 and falls from first to
    // last, so the same mode gives another order.
    const FCase Cases[] = {
        {EInventoryViewType::ShopVendor, EItemSortMode::Value, {"TestPotion", "TestSword", "TestScrap"}},
        {EInventoryViewType::ShopPlayer, EItemSortMode::Value, {"TestScrap", "TestSword", "TestPotion"}}, // 12, 10, 5
        {EInventoryViewType::Default, EItemSortMode::Weight, {"TestScrap", "TestSword", "TestPotion"}},  // 3, 2, 0.5
        {EInventoryViewType::Default, EItemSortMode::Name, {"TestPotion", "TestScrap", "TestSword"}},
        // Weapons first, then consumables, then the rest; newest first within a group.
        {EInventoryViewType::Default, EItemSortMode::New, {"TestSword", "TestPotion", "TestScrap"}},
    };
    for (const FCase& Case : Cases)
    {
        UTiledInventoryView* Grid = MakeView(Shown->Inventory, Case.Type);
        Grid->SetItemFilter(View->GetItemFilter());
        Grid->SetSortingMode(Case.Mode);
        Loop.TickFrames(1);
        EXPECT_EQ(DisplayedIds(Grid), Case.Order) << int(Case.Mode) << " in " << int(Case.Type);
        Grid->RemoveFromParent();
    }
    for (const auto& [Id, Name] : Names)
    {
        Item(Id)->ItemName = FText();
    }
}

TEST_F(InventoryView, ItemsThatShareASortKeyStayInTheOrderTheyWereAcquired)
{
    // Junk and sword are both common: the rarity sort leaves them in acquisition order, whichever came first.
    Add("TestJunk", 1);
    Add("TestSword", 1);
    AInventoryTestActor* Other = Spawn(2);
    ASSERT_EQ(Other->Inventory->AddItems({{Handle("TestSword", 3), 1}}, true), EInventoryResult::Success);
    ASSERT_EQ(Other->Inventory->AddItems({{Handle("TestJunk", 3), 1}}, true), EInventoryResult::Success);
    UTiledInventoryView* OtherView = MakeView(Other->Inventory);
    for (UTiledInventoryView* Grid : {View, OtherView})
    {
        FItemFilterTypeRow All;
        All.FilteredItemTypes = {EItemType::None};
        Grid->SetItemFilter(All);
        Grid->SetSortingMode(EItemSortMode::Rarity);
    }
    // An unstable sort could get equal keys right once by luck, so the refresh is repeated.
    // RefreshDisplayedItems sorts at once, which is why no tick is needed.
    for (int32 Refresh = 0; Refresh < 3; ++Refresh)
    {
        View->RefreshDisplayedItems();
        OtherView->RefreshDisplayedItems();
        EXPECT_THAT(DisplayedIds(), ElementsAre("TestJunk", "TestSword"));
        EXPECT_THAT(DisplayedIds(OtherView), ElementsAre("TestSword", "TestJunk"));
    }
}

TEST_F(InventoryView, ThePlayersShopSideWithholdsWhatAnyLoadoutWearsAndTheGridWhatTheCurrentOneWears)
{
    UInventoryComponent& Inventory = *Shown->Inventory;
    // Two copies are needed: one to be worn and one that remains to be shown.
    Add("TestSword", 2);
    Inventory.UnequipItem(EEquipmentSlotType::Weapon, false); // loadout 0's hand is explicitly empty
    Inventory.SetActiveLoadout(1);
    ASSERT_EQ(Inventory.TryEquipItem(Handle("TestSword"), false, false), EInventoryResult::Success);
    Inventory.SetActiveLoadout(0);
    // Confirms that the current loadout wears no weapon while loadout 1 does, the one difference
    // that the three views below must treat differently.
    ASSERT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Weapon, 0, true), SlotEmpty);

    UTiledInventoryView* Selling = MakeView(&Inventory, EInventoryViewType::ShopPlayer);
    UTiledInventoryView* Upgrades = MakeView(&Inventory, EInventoryViewType::UpgradePanel);
    for (UTiledInventoryView* Grid : {View, Selling, Upgrades})
    {
        FItemFilterTypeRow All;
        All.FilteredItemTypes = {EItemType::None};
        Grid->SetItemFilter(All);
    }
    Loop.TickFrames(1);
    // The plain grid looks at loadout 0 alone and shows both swords. The selling side withholds
    // the copy worn in loadout 1 and shows one, and the upgrade panel withholds nothing.
    EXPECT_EQ(DisplayedIds(View).size(), 2u);
    EXPECT_EQ(DisplayedIds(Selling).size(), 1u);
    EXPECT_EQ(DisplayedIds(Upgrades).size(), 2u);

    // Wearing one in the current loadout withdraws its tile from the grid at once, in place.
    ASSERT_EQ(Inventory.TryEquipItem(Handle("TestSword"), false, false), EInventoryResult::Success);
    EXPECT_EQ(DisplayedIds(View).size(), 1u);
    // Both loadouts now wear the same handle, but one copy serves them both, so the selling side
    // still withholds one sword and not two.
    EXPECT_EQ(DisplayedIds(Selling).size(), 1u);
    EXPECT_EQ(DisplayedIds(Upgrades).size(), 2u);
}

TEST_F(InventoryView, AChangeOfOneItemUpdatesItsTileInPlaceAndKeepsTheSelection)
{
    Add("TestPotion", 1);
    Add("TestSword", 1);
    Filter({EItemType::None});
    View->SetSortingMode(EItemSortMode::Name);
    Loop.TickFrames(1);
    ASSERT_THAT(DisplayedIds(), ElementsAre("TestPotion", "TestSword"));
    // The list is kept as pointers, so an equal list later proves that no entry was replaced or
    // moved, not merely that the same items are shown.
    const std::vector<UInventoryUIListItem*> Before = View->GetDisplayedItemList();
    UInventoryUIListItem* Potion = Before[0];
    int32 PotionUpdates = 0, DisplayUpdates = 0;
    Potion->OnItemUpdated.AddLambda([&] { ++PotionUpdates; });
    View->OnDisplayUpdated.AddLambda([&] { ++DisplayUpdates; });
    View->InventoryTileView->SetSelectedIndex(1);
    // This notes the index that a later tile update restores, so the test calls it again before
    // each change.
    View->StoreSelectedIndex();

    // Four more potions join the existing stack: its tile is notified once, and no tile is added.
    Add("TestPotion", 4);
    EXPECT_EQ(PotionUpdates, 1);
    EXPECT_EQ(View->GetDisplayedItemList(), Before);
    EXPECT_EQ(View->InventoryTileView->GetSelectedIndex(), 1);

    // A new item takes the end of the real tiles, unsorted, until the next full refresh.
    View->StoreSelectedIndex();
    Add("TestJunk", 1);
    EXPECT_THAT(DisplayedIds(), ElementsAre("TestPotion", "TestSword", "TestJunk"));
    // Three real tiles and 33 of padding make 36 again: the new tile takes the place of a padding
    // cell and the grid does not grow.
    EXPECT_EQ(Padding(), 33);
    EXPECT_EQ(View->InventoryTileView->GetSelectedIndex(), 1);
    EXPECT_FALSE(View->IsRefreshPending());
    Loop.TickFrames(1);
    // OnDisplayUpdated marks a full refresh. The count is still 0 after a tick, so both additions
    // were handled tile by tile.
    EXPECT_EQ(DisplayUpdates, 0);

    // Losing tiles brings the stored selection back clamped to the last real tile.
    View->InventoryTileView->SetSelectedIndex(2);
    View->StoreSelectedIndex();
    // Index 2 is selected when the junk goes, which leaves two real tiles and clamps the selection
    // to 1. That is stored, and losing the sword clamps it to 0, the potion.
    ASSERT_EQ(Shown->Inventory->RemoveItem(Handle("TestJunk"), 1), EInventoryResult::Success);
    View->StoreSelectedIndex();
    ASSERT_EQ(Shown->Inventory->RemoveItem(Handle("TestSword"), 1), EInventoryResult::Success);
    EXPECT_THAT(DisplayedIds(), ElementsAre("TestPotion"));
    EXPECT_EQ(View->InventoryTileView->GetSelectedItem(), Potion);
    EXPECT_EQ(Padding(), 35);
}

TEST_F(InventoryView, RefreshRequestsOfAFrameRunOnceOnTheNextTick)
{
    Add("TestSword", 1);
    // Runs whatever refresh is already pending, so that the counter attached next sees only the
    // requests made below.
    Loop.TickFrames(1);
    int32 Refreshes = 0;
    View->OnDisplayUpdated.AddLambda([&] { ++Refreshes; });
    Filter({EItemType::None});
    View->SetSortingMode(EItemSortMode::Weight);
    View->SetSortingMode(EItemSortMode::Rarity);
    Filter({EItemType::Weapon});
    EXPECT_EQ(Refreshes, 0);
    EXPECT_TRUE(View->IsRefreshPending());
    Loop.TickFrames(1);
    EXPECT_EQ(Refreshes, 1);
    // Further ticks show that the pending request was used up and does not run again.
    Loop.TickFrames(2);
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(InventoryView, SelectionTheFilterHandlerAndTheDisplayedFlagReachTheScreens)
{
    Add("TestSword", 1);
    Add("TestJunk", 2);
    std::vector<bool> Displaying;
    std::vector<std::pair<EInventoryTileInteractionType, FItemHandle>> Interactions;
    View->OnDisplayingAnyItemsChanged.AddLambda([&](bool bAny) { Displaying.push_back(bAny); });
    View->OnTileInteracted.AddLambda([&](EInventoryTileInteractionType Type, const FItemTileInfo& Info) { Interactions.emplace_back(Type, Info.ItemHandle); });
    Filter({EItemType::None});
    Loop.TickFrames(1);
    View->SelectFirstItemIfPresent();
    // One entry in total means that the refresh itself reported no interaction; only the explicit
    // selection did.
    ASSERT_EQ(Interactions.size(), 1u);
    EXPECT_EQ(Interactions[0].first, EInventoryTileInteractionType::Selection);

    auto* Handler = NewObject<UInventoryViewTestFilter>(View);
    Handler->Shown = FName("TestJunk");
    View->SetItemFilterHandler(Handler);
    // The two units of junk appear as two tiles, so this item does not stack, and the sword is
    // gone without a tick in between.
    EXPECT_THAT(DisplayedIds(), ElementsAre("TestJunk", "TestJunk"));
    Handler->Shown = FName("TestNothing");
    // Setting the same handler again makes the view filter anew by the changed name.
    View->SetItemFilterHandler(Handler);
    EXPECT_TRUE(DisplayedIds().empty());
    // The flag is reported only when it turns: true when the first items appear, false when none
    // are left. Going from sword and junk to junk alone raises nothing.
    EXPECT_THAT(Displaying, ElementsAre(true, false));
    EXPECT_EQ(View->InventoryTileView->GetSelectedItem(), nullptr);
    // Losing the selected tile is reported as an interaction too, with the invalid handle, so a
    // listener can clear what it shows.
    EXPECT_EQ(Interactions.back().second, InvalidItemHandle);
}

TEST_F(InventoryView, AStackWhoseItemDataIsMissingIsLeftOutWithOneWarning)
{
    Add("TestSword", 1);
    // An id and a handle are made for a name that has no item asset behind it.
    const FItemHandle Missing = Inventories()->FindOrAddHandle(Inventories()->FindOrAddItemId(FName("NoSuchItem")), 0);
    FInventoryStorageState* State = Shown->Inventory->GetStorage();
    // The three arrays are parallel with one entry per stack, so each must grow by one or the
    // indices no longer match.
    State->ItemHandles.push_back(Missing);
    State->ItemQuantities.push_back(2);
    State->StackChangeCounters.push_back(0);
    FLogCapture Log;
    // The stack was written straight into the storage, past the component's own methods, so the
    // view has to be set up again to read it.
    View->Setup(Shown->Inventory);
    Filter({EItemType::None});
    Loop.TickFrames(1);
    EXPECT_THAT(DisplayedIds(), ElementsAre("TestSword"));
    EXPECT_EQ(Log.Count(QS::Printf("item handle %d has no item data", int32(Missing))), 1);
}

TEST_F(InventoryView, AFullRefreshAllocatesNothingOnceItsListItemsExist)
{
    for (int32 Level = 0; Level < 20; ++Level)
    {
        Add("TestSword", 2, uint8(Level));
        Add("TestPotion", 3, uint8(Level));
        Add("TestScrap", 1, uint8(Level));
    }
    Filter({EItemType::None});
    for (EItemSortMode Mode : {EItemSortMode::New, EItemSortMode::Name, EItemSortMode::Value, EItemSortMode::Weight, EItemSortMode::Rarity})
    {
        View->SetSortingMode(Mode);
        // The first refresh under a mode may still create list items or grow buffers; only the
        // second one is measured.
        View->RefreshDisplayedItems();
        // Each of the 20 levels gives two sword tiles, one potion stack and one scrap stack, so 20
        // x 4 = 80. DisplayedIds allocates strings and must stay outside the measured scope.
        ASSERT_EQ(DisplayedIds().size(), 80u);
        QSAllocationCounter::FScope Scope;
        View->RefreshDisplayedItems();
        EXPECT_EQ(Scope.ThisThread(), 0u) << int(Mode);
    }
}
} // namespace
