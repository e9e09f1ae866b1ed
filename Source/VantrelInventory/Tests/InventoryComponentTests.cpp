/*
 * Spawns actors whose inventories are configured before play begins, then drives adding, removing,
 * equipping, loadouts, locks and weight through the component. Record turns the inventory's events
 * into strings in one list, so a test can compare both the order and the arguments; tests clear
 * the list between steps. Contents live in storage that is found by the actor's storage id, not in
 * the actor, which is why the tests use different ids and why a respawn finds its items again.
 */
#include "InventoryTestFixture.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Core/StringUtils.h"
#include "VantrelEffectTags.h"
#include "VantrelWorldTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
class InventoryComponentTest : public FInventoryTest
{
protected:
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2); // the catalogue
    }
    // Records every event of the inventory, in order.
    void Record(UInventoryComponent& Inventory)
    {
        // Slots are printed as their enum number and handles as integers: "slot 17 3>5" says that
        // slot 17 went from handle 3 to handle 5, with -1 for none. Tests call this after their
        // preparation, so that the events of the first fill stay out of the list.
        Inventory.OnInventoryContentsChanged.AddLambda([this] { Events.push_back("contents"); });
        Inventory.OnWeightExceededChanged.AddLambda([this](bool b) { Events.push_back(b ? "overweight" : "not overweight"); });
        Inventory.OnItemAddedNative.AddLambda([this](FItemHandle H, int32 Q) { Events.push_back(QS::Printf("added %d x%d", H, Q)); });
        Inventory.OnItemRemovedNative.AddLambda([this](FItemHandle H, int32 Q) { Events.push_back(QS::Printf("removed %d x%d", H, Q)); });
        Inventory.OnItemUnequippedNative.AddLambda([this](EEquipmentSlotType S, FItemHandle H) { Events.push_back(QS::Printf("unequipped %d %d", int(S), H)); });
        Inventory.OnItemEquippedNative.AddLambda([this](EEquipmentSlotType S, FItemHandle H) { Events.push_back(QS::Printf("equipped %d %d", int(S), H)); });
        Inventory.OnEquipmentSlotChangedNative.AddLambda(
            [this](EEquipmentSlotType S, FItemHandle O, FItemHandle N) { Events.push_back(QS::Printf("slot %d %d>%d", int(S), O, N)); });
        Inventory.OnItemEquippedBP.AddLambda([this](EEquipmentSlotType S, FItemHandle H) { Events.push_back(QS::Printf("bp %d %d", int(S), H)); });
        Inventory.OnActiveLoadoutChanged.AddLambda([this] { Events.push_back("loadout"); });
    }
    // Opens equipment slots without a starting item by giving them a null entry. It is called from
    // the configure step, before the inventory starts up.
    static void Slots(UInventoryComponent& Inventory, std::initializer_list<EEquipmentSlotType> List)
    {
        for (EEquipmentSlotType Slot : List)
            Inventory.EquipmentSlots[Slot] = nullptr;
    }
    std::vector<FString> Events;
};
} // namespace

TEST_F(InventoryComponentTest, StartingItemsAreAddedOnceAndARespawnFindsItsInventory)
{
    auto Configure = [this](UInventoryComponent& Inventory) {
        Inventory.InventoryItems[Item("TestJunk")] = {nullptr, 3, 0};
        // An entry without an item has to be passed over by the start-up fill; the description at
        // the end shows no line for it.
        Inventory.InventoryItems[nullptr] = {nullptr, 1, 0};
        Inventory.EquipmentSlots[EEquipmentSlotType::Weapon] = Item("TestSword");
    };
    AInventoryTestActor* Actor = Spawn(11, Configure);
    EXPECT_TRUE(Actor->Inventory->IsReady());
    EXPECT_EQ(Actor->Inventory->GetItemQuantity(Handle("TestJunk"), false), 3);
    EXPECT_EQ(Actor->Inventory->GetEquippedItem(EEquipmentSlotType::Weapon, -1, true), Handle("TestSword"));
    // A second start-up call must not fill again: the junk stays at 3 and does not become 6.
    Actor->Inventory->HandlePostGameReady();
    EXPECT_EQ(Actor->Inventory->GetItemQuantity(Handle("TestJunk"), false), 3);
    Actor->Destroy();

    // The new actor has the same id and the same starting items. Its storage already exists, so
    // the fill is skipped and the counts remain 3 and 1.
    AInventoryTestActor* Again = Spawn(11, Configure);
    EXPECT_EQ(Again->Inventory->GetItemQuantity(Handle("TestJunk"), false), 3);
    EXPECT_EQ(Again->Inventory->GetItemQuantity(Handle("TestSword"), false), 1);
    EXPECT_THAT(Inventories()->DescribeInventory(*Again->Inventory),
                ElementsAre("item TestJunk level 0 x3", "item TestSword level 0 x1", "equipped Weapon TestSword level 0", "coins 0"));
}

TEST_F(InventoryComponentTest, ThePlayersDefaultWeaponIsRolledBeforeTheFillEndsAndListedWithItsDamage)
{
    AInventoryTestPlayer* Player = SpawnPlayer(7, [this](UInventoryComponent& Inventory) {
        Inventory.EquipmentSlots[EEquipmentSlotType::Weapon] = Item("TestBlade");
    });
    const FItemHandle Worn = Player->Inventory->GetEquippedItem(EEquipmentSlotType::Weapon, -1, true);
    // The level is rolled and differs between runs, so the expected text is built from the level
    // read here and from the damage that the asset computes for that same handle.
    const int32 Level = Inventories()->GetLevelForHandle(Worn);
    EXPECT_GE(Level, 1) << "no level-0 weapon is left once the start-up fill has run";
    const auto* Blade = Cast<UItemWeaponDataAsset>(Item("TestBlade"));
    const float Min = Blade->GetWeaponDamage(Worn, EWeaponDamageEdge::Min, Player->Abilities);
    const float Max = Blade->GetWeaponDamage(Worn, EWeaponDamageEdge::Max, Player->Abilities);
    EXPECT_THAT(Inventories()->DescribeInventory(*Player->Inventory),
                ElementsAre(QS::Printf("item TestBlade level %d x1", Level), QS::Printf("equipped Weapon TestBlade level %d, damage %.1f-%.1f", Level, Min, Max),
                            "coins 0"));
}

TEST_F(InventoryComponentTest, AnInventoryWithoutAStorageIdNeverBecomesReady)
{
    AInventoryTestActor* Actor = Spawn(0);
    EXPECT_FALSE(Actor->Inventory->IsReady());
    EXPECT_EQ(Actor->Inventory->TryAddItem(Handle("TestJunk"), 1, false), EInventoryResult::Success); // checks pass, nothing is stored
    EXPECT_EQ(Actor->Inventory->GetItemQuantity(Handle("TestJunk"), false), 0);
    // A quantity of 0 does not make the question trivially true: without storage the answer is
    // Failure, while a ready inventory holding the item answers Success, as the removal test
    // shows.
    EXPECT_EQ(Actor->Inventory->HasItem(Handle("TestJunk"), 0, false), EInventoryResult::Failure);
}

TEST_F(InventoryComponentTest, AddsAreCheckedAndABatchIsOneChange)
{
    AInventoryTestActor* Actor = Spawn(12, [](UInventoryComponent& Inventory) { Inventory.WeightLimit = 10.0f; });
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Sword = Handle("TestSword"), Junk = Handle("TestJunk");
    // A single add refuses a quantity of 0, unlike a batch, which passes over such an entry
    // further down.
    EXPECT_EQ(Inventory.TryAddItem(Sword, 0, false), EInventoryResult::Failure);
    EXPECT_EQ(Inventory.TryAddItem(-1, 1, false), EInventoryResult::Failure);
    EXPECT_EQ(Inventory.TryAddItem(Inventories()->GetItemHandle(nullptr, 0), 1, false), EInventoryResult::Failure);
    // Junk weighs 1 and a sword 2, so the inventory stands at 5 of 10 before recording begins.
    Inventory.TryAddItem(Junk, 5, false);
    Record(Inventory);
    // 5 + 3 * 2 > 10.
    EXPECT_EQ(Inventory.TryAddItem(Sword, 3, false), EInventoryResult::NotEnoughSpace);
    // Two swords alone would fit, at 5 + 4 = 9. The negative junk entry fails the batch as a
    // whole, and the swords are not stored either.
    EXPECT_EQ(Inventory.AddItems({{Sword, 2}, {Junk, -1}}, false), EInventoryResult::Failure);
    EXPECT_EQ(Inventory.AddItems({{Sword, 3}}, false), EInventoryResult::NotEnoughSpace);
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Inventory.GetItemQuantity(Junk, false), 5);
    EXPECT_EQ(Inventory.AddItems({{Sword, 1}, {Junk, 0}}, false), EInventoryResult::Success);
    // The zero entry leaves no trace, and "contents" is raised once after the additions, not once
    // per entry.
    EXPECT_THAT(Events, ElementsAre(QS::Printf("added %d x1", Sword), "contents"));
    EXPECT_EQ(Inventory.GetCurrentWeight(), 7.0f);
    // A weight exactly at the limit is not over it.
    Events.clear();
    EXPECT_EQ(Inventory.AddItems({{Junk, 3}}, false), EInventoryResult::Success);
    EXPECT_FALSE(Inventory.IsWeightExceeded());
}

TEST_F(InventoryComponentTest, RemovingTheLastUnitFreesTheStackForTheNextItemAndUnequipsIt)
{
    AInventoryTestActor* Actor = Spawn(13, [this](UInventoryComponent& Inventory) { Slots(Inventory, {EEquipmentSlotType::Weapon}); });
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Sword = Handle("TestSword"), Junk = Handle("TestJunk");
    Inventory.TryAddItem(Sword, 1, false);
    Inventory.TryAddItem(Junk, 2, false);
    ASSERT_EQ(Inventory.TryEquipItem(Sword, false, false), EInventoryResult::Success);
    Record(Inventory);
    // The sword could be removed, but three junk are asked for and two are held. Quantities are
    // checked before the first removal, so the sword stays and no event is raised.
    EXPECT_EQ(Inventory.RemoveItems({{Sword, 1}, {Junk, 3}}), EInventoryResult::NotEnoughItems);
    EXPECT_EQ(Inventory.RemoveItem(Handle("TestRing"), 1), EInventoryResult::ItemsNotFound);
    EXPECT_EQ(Inventory.HasItem(Junk, 0, false), EInventoryResult::Success);
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Inventory.RemoveItem(Sword, 1), EInventoryResult::Success);
    // The slot is emptied before the unit is reported as removed, so listeners never hear of a
    // worn item that is already gone. Emptying raises no native "equipped" event, but the last
    // slot event still fires with -1.
    EXPECT_THAT(Events, ElementsAre(QS::Printf("unequipped 6 %d", Sword), "slot 6 " + std::to_string(Sword) + ">-1", "bp 6 -1",
                                    QS::Printf("removed %d x1", Sword), "contents"));
    const FInventoryStorageState* State = Inventory.GetStorage();
    // The sword was added first and held stack 0. Its index goes to the free list, and the ring
    // takes it instead of growing the arrays behind the junk in stack 1.
    EXPECT_THAT(State->FreeStackIndices, ElementsAre(0));
    Inventory.TryAddItem(Handle("TestRing"), 1, false);
    EXPECT_EQ(State->ItemHandles[0], Handle("TestRing"));
}

TEST_F(InventoryComponentTest, EquippingRaisesItsEventsInOrderAroundTheWrite)
{
    AInventoryTestActor* Actor = Spawn(14, [this](UInventoryComponent& Inventory) { Slots(Inventory, {EEquipmentSlotType::Ring, EEquipmentSlotType::Ring2}); });
    UInventoryComponent& Inventory = *Actor->Inventory;
    // The same item at another level has a handle of its own, so it counts as a different item for
    // holding and equipping.
    const FItemHandle Ring = Handle("TestRing"), Other = Handle("TestRing", 2);
    Inventory.AddItems({{Ring, 2}, {Other, 1}}, false);
    EXPECT_EQ(Inventory.TryEquipItem(Ring, false, false), EInventoryResult::Success);
    // With two units held, the second call fills the free second slot instead of finding the ring
    // already worn.
    EXPECT_EQ(Inventory.TryEquipItem(Ring, false, false), EInventoryResult::Success);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Ring, -1, true), Ring);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Ring2, -1, true), Ring);
    // Both units are on: a third is refused.
    EXPECT_EQ(Inventory.TryEquipItem(Ring, false, false), EInventoryResult::Failure);
    Record(Inventory);
    // Both taken: the last slot of the list is replaced.
    EXPECT_EQ(Inventory.TryEquipItem(Other, false, false), EInventoryResult::Success);
    EXPECT_THAT(Events, ElementsAre(QS::Printf("unequipped 17 %d", Ring), QS::Printf("equipped 17 %d", Other), QS::Printf("slot 17 %d>%d", Ring, Other),
                                    QS::Printf("bp 17 %d", Other)));
    // The second argument makes the call a toggle: equipping what is already worn takes it off and
    // answers ItemUnequipped.
    EXPECT_EQ(Inventory.TryEquipItem(Other, true, false), EInventoryResult::ItemUnequipped);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Ring2, -1, true), SlotEmpty);
    EXPECT_EQ(Inventory.UnequipItem(EEquipmentSlotType::Head, false), EInventoryResult::Failure);
    // The chest piece was never added, which is reported as ItemsNotFound and not as the general
    // Failure.
    EXPECT_EQ(Inventory.TryEquipItemInSlot(Handle("TestChest"), EEquipmentSlotType::Chest, false, false), EInventoryResult::ItemsNotFound);
}

TEST_F(InventoryComponentTest, LoadoutsBorrowUnsetSlotsAndSwitchInThreePasses)
{
    AInventoryTestActor* Actor = Spawn(15, [this](UInventoryComponent& Inventory) { Slots(Inventory, {EEquipmentSlotType::Chest, EEquipmentSlotType::Weapon}); });
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Chest = Handle("TestChest"), Sword = Handle("TestSword");
    Inventory.AddItems({{Chest, 1}, {Sword, 1}}, false);
    Inventory.TryEquipItem(Chest, false, false);
    Record(Inventory);
    Inventory.SetActiveLoadout(1);
    // Loadout 1 is created by switching to it. It has no chest value of its own and borrows the
    // one from loadout 0, so the worn item does not change and no slot event is due.
    EXPECT_THAT(Events, ElementsAre("loadout"));
    EXPECT_EQ(Inventory.GetNumLoadouts(), 2);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true), Chest); // borrowed
    // Unequipping stores an explicit empty value in loadout 1, which hides the borrowed chest.
    // CleanEquipmentSlot below removes that value, and the chest shows through again.
    Inventory.UnequipItem(EEquipmentSlotType::Chest, false);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true), SlotEmpty);
    Inventory.CleanEquipmentSlot(EEquipmentSlotType::Chest, false);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true), Chest);
    Inventory.UnequipItem(EEquipmentSlotType::Chest, false);
    Inventory.TryEquipItem(Sword, false, false);
    Events.clear();
    Inventory.SetActiveLoadout(0);
    // The chest returns because loadout 1 had it explicitly empty. No weapon event is expected,
    // although the sword was equipped under loadout 1: loadout 0 never set that slot. "loadout"
    // comes last, after the slots have settled.
    EXPECT_THAT(Events, ElementsAre(QS::Printf("equipped 2 %d", Chest), QS::Printf("slot 2 -1>%d", Chest), QS::Printf("bp 2 %d", Chest), "loadout"));
    Events.clear();
    // The save record keeps the active index in one byte, so 256 is the first index that would not
    // fit. A refused index must neither create a loadout nor raise an event.
    for (int32 Refused : {-1, 256})
        Inventory.SetActiveLoadout(Refused);
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Inventory.GetActiveLoadoutIndex(), 0);
    EXPECT_EQ(Inventory.GetNumLoadouts(), 2);
}

TEST_F(InventoryComponentTest, ACombatLockLetsAWeaponIntoAnEmptyHandOnly)
{
    AInventoryTestActor* Actor = Spawn(16, [this](UInventoryComponent& Inventory) { Slots(Inventory, {EEquipmentSlotType::Chest, EEquipmentSlotType::Weapon}); });
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Sword = Handle("TestSword"), Other = Handle("TestSword", 4), Chest = Handle("TestChest");
    Inventory.AddItems({{Chest, 1}, {Sword, 1}, {Other, 1}}, false);
    // The lock is placed on the subsystem, not on this inventory. The chest slot is empty and
    // still refuses, so the exception is for weapons, and a second weapon cannot replace the
    // first.
    Inventories()->AddEquipmentLock(EEquipmentLockType::Combat);
    EXPECT_EQ(Inventory.TryEquipItemInSlot(Chest, EEquipmentSlotType::Chest, false, false), EInventoryResult::Failure);
    EXPECT_EQ(Inventory.TryEquipItemInSlot(Sword, EEquipmentSlotType::Weapon, false, false), EInventoryResult::Success);
    EXPECT_EQ(Inventory.TryEquipItemInSlot(Other, EEquipmentSlotType::Weapon, false, false), EInventoryResult::Failure);
    // The generic lock is stricter: it refuses the very equip that the combat lock let through
    // above.
    Inventories()->AddEquipmentLock(EEquipmentLockType::Generic);
    Inventory.UnequipItem(EEquipmentSlotType::Weapon, false);
    EXPECT_EQ(Inventory.TryEquipItemInSlot(Sword, EEquipmentSlotType::Weapon, false, false), EInventoryResult::Failure);
    EXPECT_EQ(Inventory.RequestItemUnequip(EEquipmentSlotType::Weapon, false), EInventoryResult::Failure);
}

TEST_F(InventoryComponentTest, AFakeItemsSlotKeepsBorrowingWhenEmptied)
{
    AInventoryTestActor* Actor = Spawn(17, [this](UInventoryComponent& Inventory) { Slots(Inventory, {EEquipmentSlotType::Chest}); });
    UInventoryComponent& Inventory = *Actor->Inventory;
    Inventory.AddItems({{Handle("TestFake"), 1}}, false);
    Inventory.TryEquipItem(Handle("TestFake"), false, false);
    const FInventoryLoadout& Loadout = Inventory.GetStorage()->Loadouts[0];
    // The slot stores a marker instead of the item's handle. Unequipping leaves that marker in
    // place, where an ordinary item's slot would become SlotEmpty.
    EXPECT_THAT(Loadout.SlotHandles, ElementsAre(SlotFakeItem));
    Inventory.UnequipItem(EEquipmentSlotType::Chest, false);
    EXPECT_THAT(Inventory.GetStorage()->Loadouts[0].SlotHandles, ElementsAre(SlotFakeItem));
}

namespace
{
// Adds an ability system to the test actor and hands it out through the interface, which gives the
// inventory an owner whose tags it can follow.
class AInventoryAbilityActor : public AInventoryTestActor, public IAbilitySystemInterface
{
    QS_CLASS(AInventoryAbilityActor, AInventoryTestActor)
public:
    AInventoryAbilityActor() { Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UAbilitySystemComponent* Abilities = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AInventoryAbilityActor, "VantrelInventoryTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

TEST_F(InventoryComponentTest, TheOwnersTagsChangeTheWeightRulesAndTheirSubscriptionsEndWithPlay)
{
    // Spawning is deferred so that the storage id and weight limit are set before play begins.
    // With an id of 0 the inventory would never become ready.
    auto* Actor = World()->SpawnActorDeferred<AInventoryAbilityActor>(AInventoryAbilityActor::StaticClass(), FTransform());
    Actor->Persistency->Id = 18;
    Actor->Inventory->WeightLimit = 10.0f;
    Actor->FinishSpawning(FTransform());
    UInventoryComponent& Inventory = *Actor->Inventory;
    Inventory.TryAddItem(Handle("TestJunk"), 5, false);
    Record(Inventory);
    // 5 junk and 3 swords weigh 5 + 6 = 11, over the limit of 10. With the tag added below, the
    // same call succeeds and the state turns to overweight.
    EXPECT_EQ(Inventory.TryAddItem(Handle("TestSword"), 3, false), EInventoryResult::NotEnoughSpace);
    Actor->Abilities->AddLooseGameplayTag(TAG_Inventory_CanExceedWeightLimit);
    EXPECT_EQ(Inventory.TryAddItem(Handle("TestSword"), 3, false), EInventoryResult::Success);
    EXPECT_THAT(Events, testing::Contains("overweight"));
    // Junk weighs nothing once the owner has the tag; the tag change itself re-evaluates the state.
    Events.clear();
    Actor->Abilities->AddLooseGameplayTag(TAG_CharDev_WeightlessJunk);
    EXPECT_THAT(Events, ElementsAre("not overweight"));
    // The five junk now count as nothing, which leaves three swords at 2 each.
    EXPECT_EQ(Inventory.GetCurrentWeight(), 6.0f);

    // Ending play on the component alone keeps the actor and its ability system alive, so their
    // tag delegates can still be inspected for leftover bindings.
    Inventory.EndPlay(EEndPlayReason::Destroyed);
    EXPECT_FALSE(Actor->Abilities->RegisterGameplayTagEvent(TAG_CharDev_WeightlessJunk, EGameplayTagEventType::NewOrRemoved).IsBound());
    EXPECT_FALSE(Actor->Abilities->RegisterGameplayTagEvent(TAG_CharDev_Proficiency, EGameplayTagEventType::AnyCountChange).IsBound());
    EXPECT_FALSE(Inventory.IsReady());
}
