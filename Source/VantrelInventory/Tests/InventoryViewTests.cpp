#include "InventoryTestFixture.h"
#include "UI/TiledInventoryView.h"

#include <gmock/gmock.h>

namespace
{
class InventoryView : public FInventoryTest
{
protected:
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2);
        Shown = Spawn(1);
        View = NewObject<UTiledInventoryView>(Shown->Inventory);
        View->TargetInventoryComponent = Shown->Inventory;
        View->AddToViewport();
    }
    void Filter(std::set<EItemType> Types, std::set<EEquipmentSlotType> Slots = {})
    {
        FItemFilterTypeRow Row;
        Row.FilteredItemTypes = std::move(Types);
        Row.FilteredEquipmentSlotTypes = std::move(Slots);
        View->SetItemFilter(Row);
    }
    bool Passes(const char* Id) { return View->PassesItemFilter(Handle(Id)); }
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
    EXPECT_FALSE(View->PassesItemFilter(InvalidItemHandle));
}

TEST_F(InventoryView, OutsideTheWidgetsLifeNothingPasses)
{
    Filter({EItemType::None});
    auto* Unconstructed = NewObject<UTiledInventoryView>(Shown->Inventory);
    Unconstructed->SetItemFilter(View->GetItemFilter());
    EXPECT_FALSE(Unconstructed->PassesItemFilter(Handle("TestSword")));

    EXPECT_TRUE(Passes("TestSword"));
    View->RemoveFromParent();
    EXPECT_FALSE(Passes("TestSword"));
}

TEST_F(InventoryView, TheMerchantsSideShowsTheBuyCostAndEveryOtherSideTheSellCostPerStack)
{
    UItemBaseDataAsset* Potion = Item("TestPotion");
    ASSERT_TRUE(Potion->ItemProperties & uint8(EItemProperty::IsStackable));
    const int32 Buy = Potion->GetBuyCost(Shown->Inventory, 0), Sell = Potion->GetSellCost(Shown->Inventory, 0);
    EXPECT_EQ(Price("TestPotion", 3, EInventoryViewType::ShopVendor), 3 * Buy);
    for (EInventoryViewType Type : {EInventoryViewType::ShopPlayer, EInventoryViewType::Default, EInventoryViewType::UpgradePanel})
    {
        EXPECT_EQ(Price("TestPotion", 0, Type), 3 * Sell);
    }
    // A sword does not stack: one price however many are held.
    EXPECT_EQ(Price("TestSword", 2, EInventoryViewType::ShopVendor), Item("TestSword")->GetBuyCost(Shown->Inventory, 0));

    auto* Unknown = NewObject<UInventoryUIListItem>(View);
    Unknown->ParentInventoryView = View;
    EXPECT_EQ(Unknown->GetDisplayedPrice(), 0);
}

TEST_F(InventoryView, AStackWorthMoreThanAPriceCanHoldShowsTheLargestPrice)
{
    ASSERT_GT(int64(Item("TestPotion")->GetBuyCost(Shown->Inventory, 0)) * 3000, int64(INT32_MAX));
    EXPECT_EQ(Price("TestPotion", 3000, EInventoryViewType::ShopVendor), INT32_MAX);
}
} // namespace
