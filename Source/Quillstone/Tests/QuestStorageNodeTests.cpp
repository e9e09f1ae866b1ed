// The quest nodes that change inventories, over the real inventory and persistency services and the test content's
// items: a loaded chest changes live, a crate whose actor is not loaded changes in its stored record; clearing,
// equipping, swapping and moving items; temporary quest items and recipes.
#include "Actors/ActorReference.h"
#include "Content/AssetRegistry.h"
#include "Content/AssetManager.h"
#include "Crafting/CraftingSubsystem.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "PersistencySystemInterface.h"
#include "PersistentIDProvider.h"
#include "Quest/Conditions/QuestConditionInventoryTypes.h"
#include "Quest/Conditions/QuestConditionItemUsedType.h"
#include "Conditions/QuestConditionFilters.h"
#include "Quest/Conditions/QuestConditionQuickSlotType.h"
#include "Quest/QuestNodeChangeAlertLevel.h"
#include "Quest/QuestNodeClearInventory.h"
#include "Quest/QuestNodeEquipItemsOnPlayer.h"
#include "Quest/QuestNodeInventorySetTemporaryQuestItem.h"
#include "Quest/QuestNodeModifyInventory.h"
#include "Quest/QuestNodeSwapPlayerInventory.h"
#include "Quest/QuestNodeTransferItemsBetweenStorage.h"
#include "Quest/QuestNodeUnlockCraftingRecipe.h"
#include "QuestNodeTestFixture.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"

#include <gtest/gtest.h>

namespace
{
// A placed chest: its persistent id comes from its GUID.
class AQuestTestChest : public AActor
{
    QS_CLASS(AQuestTestChest, AActor)
public:
    // The chest carries both a persistency component and an inventory. The inventory is kept in a
    // member because the tests fill and read it directly, while the persistency component is
    // reached by nothing in the fixture.
    AQuestTestChest()
    {
        CreateDefaultSubobject<UPersistencyComponent>("Persistency");
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    }
    UInventoryComponent* Inventory = nullptr;
};

// Unlike the chest, the player has no GUID and answers for its persistent id itself. It owns
// exactly one equipment slot, Hands, and several tests depend on that: an item meant for the Chest
// slot has nowhere to go.
class AQuestTestPlayer : public APawn, public IPersistentIDProvider
{
    QS_CLASS(AQuestTestPlayer, APawn)
public:
    AQuestTestPlayer()
    {
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        Inventory->bIsPlayerInventory = true;
        // The slot starts with a null item, so nothing is equipped until a test or a node does it.
        Inventory->EquipmentSlots = {{EEquipmentSlotType::Hands, nullptr}};
    }
    // The transfer test expects this number as the receiving side of its event, so changing it
    // here means changing it there.
    int32 GetPersistentID() const override { return 7; }
    UInventoryComponent* Inventory = nullptr;
};

// Accepts one item handle.
struct FQuestTestItemFilter : public FQuestConditionItemFilter
{
    QS_DERIVED_STRUCT(FQuestTestItemFilter, FQuestConditionItemFilter)
    EQuestConditionFilterResult Match(const AActor*, int32 ItemHandle) const override
    {
        return ItemHandle == Wanted ? EQuestConditionFilterResult::Accepted : EQuestConditionFilterResult::Rejected;
    }
    // A filter that was given no handle keeps -1. The equipping tests read a negative handle as an
    // empty slot, so the default matches no real item.
    int32 Wanted = -1;
};

// Sets up the three targets the nodes can meet: a possessed player, a chest that is spawned, and a
// crate known to the persistency service by path and GUID with no actor behind it. The helpers
// below address chest and crate alike by name, so a test can run the same node on both and then
// look at the live component with Held or at the saved record with Stored.
class QuestStorageNodeTest : public FQuestNodeTest
{
protected:
    // The scan rules for item assets go in as the "Game" config; without them the rescan in SetUp
    // would have no rule by which to find the test items.
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    // The inventory service itself, none of the doubles derived from it.
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        return {{UInventorySubsystem::StaticClass(), UInventorySubsystem::StaticClass()}};
    }
    void SetUp() override
    {
        // The content root has to point at the test content before the rescan, and both come
        // before the base SetUp, so that the catalogue loading in the first frames finds the test
        // items.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FQuestNodeTest::SetUp();
        Loop.TickFrames(2); // the item catalogue loads
        Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
        Player = World()->SpawnActor<AQuestTestPlayer>();
        // The nodes and conditions under test look for the player by themselves. Possessing the
        // pawn makes it the one they find.
        World()->GetFirstPlayerController()->Possess(Player);
        FActorSpawnParameters Params;
        Params.Name = FName("Chest");
        // Construction is deferred to leave room for setting the GUID. The name matters as well:
        // PathOf("Chest") builds a path that ends in it.
        Params.bDeferConstruction = true;
        Chest = Cast<AQuestTestChest>(World()->SpawnActor(AQuestTestChest::StaticClass(), FTransform(), Params));
        // Must happen before FinishSpawning, because the persistent id is derived from this GUID
        // and the components should find it in place when the actor is completed.
        Chest->PersistentActorGuid = FGuid(0xC4E5, 1, 2, 3);
        Chest->FinishSpawning(FTransform());
        // A crate placed in a level that is not loaded.
        Persistency->SetGuidForSoftActor(TSoftObjectPtr<AActor>(PathOf("Crate")), FGuid(0xC7A7E, 1, 2, 3));
    }
    void TearDown() override
    {
        // The world goes down first, while the test content is still registered. The second rescan
        // then drops the test items, so that later tests in the same process do not see them.
        FQuestNodeTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    // The lookup goes through the loaded catalogue, so it works after the ticks in SetUp and not
    // before.
    UItemBaseDataAsset* Item(const char* Id) const { return Inventories()->GetItemDataById(FName(Id)); }
    // Stored records and live inventories both work with handles, not assets. Going through this
    // helper lets the tests name items by id and still compare against what the inventories hold.
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Item(Id), 0); }
    // Joins the path of the current level, a dot and the name. For "Chest" that is the path of the
    // spawned actor, for "Crate" a path with a registered GUID and no actor, and for "Nowhere" a
    // path that nobody registered.
    FSoftObjectPath PathOf(const char* Name) const { return FSoftObjectPath(FSoftObjectPath(World()->GetCurrentLevel()).ToString() + "." + Name); }
    // Wraps the path in a static reference. The reference holds a soft pointer, so it can name an
    // actor that does not exist in the world, which the crate tests need.
    FActorReference ReferenceTo(const char* Name) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = TSoftObjectPtr<AActor>(PathOf(Name));
        return {Static};
    }
    // Works for the crate too, since the id is looked up from the path and needs no live actor.
    int32 StorageIdOf(const char* Name) const { return Persistency->GetIdForSoftActor(TSoftObjectPtr<AActor>(PathOf(Name))); }
    // What the stored record of the storage holds of the item (0 without a stack).
    int32 Stored(const char* Name, const char* Id) const
    {
        // A storage that was never written to may have no record. The loop condition tests the
        // pointer, so that case falls through to 0.
        const FInventoryStorageState* State = Inventories()->GetPersistentData().FindStorage(StorageIdOf(Name));
        for (size_t Stack = 0; State && Stack < State->ItemHandles.size(); ++Stack)
        {
            // Handles and quantities are parallel arrays, so the index found in one is used in the
            // other. The first matching stack is returned; several stacks of one item are not
            // added up.
            if (State->ItemHandles[Stack] == Handle(Id))
            {
                return State->ItemQuantities[Stack];
            }
        }
        return 0;
    }
    // A condition inside a node of the world, so that it reaches the quest system, reports and wakes.
    template <typename T>
    T* MakeCondition()
    {
        // The chain of outers is condition, node, world. The alert level node is never run here;
        // it serves as a node for the condition to live in.
        return NewObject<T>(NewObject<UQuestNodeChangeAlertLevel>(World()));
    }
    // Does by hand what a running node would do for its condition. Owner has to be set before
    // Start, because the controller takes what it watches for from its condition.
    template <typename TController>
    TController* StartController(UObject* Condition)
    {
        auto* Controller = NewObject<TController>(World());
        Controller->Owner = Condition;
        Controller->Start(Context);
        return Controller;
    }
    // The live counterpart of Stored: it asks the component, so it suits the chest and the player
    // but not the crate.
    int32 Held(const UInventoryComponent* Inventory, const char* Id) const { return Inventory->GetItemQuantity(Handle(Id), false); }
    static FInventoryOperation Operation(EInventoryOperationType Type, UItemBaseDataAsset* Item, int32 Count) { return {Type, Item, Count, false}; }

    UPersistencySystemInterface* Persistency = nullptr;
    AQuestTestPlayer* Player = nullptr;
    AQuestTestChest* Chest = nullptr;
};

using enum EInventoryOperationType;
} // namespace

QS_IMPLEMENT_STRUCT(FQuestTestItemFilter, "QuillstoneTests", [](auto& S) { QS_PROPERTY(S, Wanted); })
QS_IMPLEMENT_CLASS(AQuestTestChest, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AQuestTestPlayer, "QuillstoneTests", [](auto& C) { C.template Interface<IPersistentIDProvider>(); })

TEST_F(QuestStorageNodeTest, ModifyingAnUnloadedStorageChangesItsStoredRecord)
{
    // Both checks are preconditions. With an id of 0 or a missing item the expectations below
    // would fail, or pass, for the wrong reason.
    ASSERT_NE(StorageIdOf("Crate"), 0);
    ASSERT_NE(Item("TestSilverBar"), nullptr);
    auto* Node = NewObject<UQuestNodeModifyInventory>(World());
    Node->TargetActor = ReferenceTo("Crate");
    FLogCapture Log;
    // The operations run in order on one record. Silver goes to 5 and then to 5 - 3 = 2. The
    // trinket goes to 1, and taking 4 would give -3, so its stack is dropped and reads as 0. The
    // null item sits in the middle to show that a skipped operation does not end the list.
    Node->Operations = {Operation(AddItem, Item("TestSilverBar"), 5), Operation(AddItem, nullptr, 1), Operation(RemoveItem, Item("TestSilverBar"), 3),
                        Operation(AddItem, Item("TestTrinket"), 1), Operation(RemoveItem, Item("TestTrinket"), 4)};
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_EQ(Stored("Crate", "TestSilverBar"), 2) << "a removal of 3 changes the stored stack by -3";
    EXPECT_EQ(Stored("Crate", "TestTrinket"), 0) << "taking more than is stored frees the stack, never stores a negative one";
    EXPECT_TRUE(Log.Contains("Missing item in inventory operation")) << "the empty operation is skipped, the others run";

    Node->TargetActor = ReferenceTo("Nowhere");
    // The result is the same output 0 as for a successful run: a missing target does not hold up
    // the quest, and the failure shows in the log alone.
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("No Target for Inventory Operation found"));
}

TEST_F(QuestStorageNodeTest, ModifyingALoadedActorChangesItsLiveInventory)
{
    auto* Node = NewObject<UQuestNodeModifyInventory>(World());
    Node->TargetActor = ReferenceTo("Chest");
    // The chest is spawned, so the result is read from its component: 4 - 1 = 3.
    Node->Operations = {Operation(AddItem, Item("TestSilverBar"), 4), Operation(RemoveItem, Item("TestSilverBar"), 1)};
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_EQ(Held(Chest->Inventory, "TestSilverBar"), 3);

    // The same node also accepts a player reference, which names no path and resolves to the
    // possessed pawn.
    Node->TargetActor = {NewObject<UPlayerReference>(World())};
    Node->Operations = {Operation(AddItem, Item("TestTrinket"), 2)};
    RunNode(*Node);
    EXPECT_EQ(Held(Player->Inventory, "TestTrinket"), 2);
}

TEST_F(QuestStorageNodeTest, ClearingEmptiesLoadedAndStoredInventoriesAndRefusesOtherReferences)
{
    Chest->Inventory->TryAddItem(Handle("TestSilverBar"), 3, true);
    // The crate has no component to add items to, so its content is written straight into the
    // stored record.
    Inventories()->ChangeStoredItemQuantity(StorageIdOf("Crate"), Handle("TestTrinket"), 2);
    Player->Inventory->TryAddItem(Handle("TestPlainGloves"), 1, true);
    // Equipped on purpose: clearing must also empty the Hands slot, not just the list of items.
    Player->Inventory->TryEquipItem(Handle("TestPlainGloves"), false, true);
    auto* Node = NewObject<UQuestNodeClearInventory>(World());
    for (const char* Name : {"Chest", "Crate"})
    {
        Node->TargetInventoryReference = ReferenceTo(Name);
        EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    }
    EXPECT_TRUE(Chest->Inventory->IsEmpty()) << "emptied, and counted as looted so its loot table does not refill it";
    EXPECT_EQ(Stored("Crate", "TestTrinket"), 0);
    Node->TargetInventoryReference = {NewObject<UPlayerReference>(World())};
    RunNode(*Node);
    EXPECT_TRUE(Player->Inventory->IsEmpty());
    // A negative handle means that the slot holds nothing.
    EXPECT_LT(Player->Inventory->GetEquippedItem(EEquipmentSlotType::Hands, 0, true), 0);

    FLogCapture Log;
    // A tagged reference is neither of the two kinds used above, so the node refuses it by its
    // type. "Nowhere" below is of an accepted kind but leads to no storage id, hence a different
    // message.
    Node->TargetInventoryReference = {NewObject<UTaggedActorReference>(World())};
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("Unsupported actor references"));
    Node->TargetInventoryReference = ReferenceTo("Nowhere");
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Invalid Inventory ID"));
}

TEST_F(QuestStorageNodeTest, EquippingPutsItemsOnThePlayerSlotBySlot)
{
    auto* Node = NewObject<UQuestNodeEquipItemsOnPlayer>(World());
    // The first run meets an empty player inventory, and this mode adds nothing, so neither item
    // can be equipped.
    Node->Mode = EEquipItemMode::EquipOnlyIfInInventory;
    // The gloves fit the slot the player has, while the coat asks for a Chest slot the player
    // lacks. One list thus covers both the working and the skipped entry.
    Node->EquipItems = {{EEquipmentSlotType::Hands, Item("TestPlainGloves")}, {EEquipmentSlotType::Chest, Item("TestMythicCoat")}};
    FLogCapture Log;
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("Slot missing from target inventory"));
    EXPECT_EQ(Held(Player->Inventory, "TestPlainGloves"), 0) << "only what the player holds is equipped";
    EXPECT_LT(Player->Inventory->GetEquippedItem(EEquipmentSlotType::Hands, 0, true), 0);

    // The item list stays as it was, so any difference in the outcome comes from the mode alone.
    Node->Mode = EEquipItemMode::AddMissingAndEquip;
    RunNode(*Node);
    // The slot gives back a handle, which is turned into its asset for the comparison.
    EXPECT_EQ(Inventories()->GetAssetForItem(Player->Inventory->GetEquippedItem(EEquipmentSlotType::Hands, 0, true)), Item("TestPlainGloves"));
    // The one entry is the pair of gloves: an equipped item still counts among the current items.
    EXPECT_EQ(Player->Inventory->GetCurrentItems().size(), 1u) << "the coat has no slot and is not added";
}

TEST_F(QuestStorageNodeTest, SwappingExchangesThePlayersItemsWithAStorage)
{
    // The two sides hold different items in different amounts, so a real exchange can be told from
    // a copy or a one-way move.
    Player->Inventory->TryAddItem(Handle("TestSilverBar"), 2, true);
    Chest->Inventory->TryAddItem(Handle("TestTrinket"), 1, true);
    auto* Node = NewObject<UQuestNodeSwapPlayerInventory>(World());
    Node->TargetStorageReference = ReferenceTo("Chest");
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_EQ(Held(Player->Inventory, "TestTrinket"), 1);
    EXPECT_EQ(Held(Player->Inventory, "TestSilverBar"), 0);
    EXPECT_EQ(Held(Chest->Inventory, "TestSilverBar"), 2);

    FLogCapture Log;
    // The node swaps with a storage, and the player is already the other side, so a player
    // reference is refused by its type. The unregistered path below passes that check and fails
    // later, at the id.
    Node->TargetStorageReference = {NewObject<UPlayerReference>(World())};
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Invalid target actor reference - must be Static Actor Reference"));
    Node->TargetStorageReference = ReferenceTo("Nowhere");
    RunNode(*Node);
    EXPECT_TRUE(Log.Contains("Target Storage ID not found"));
    // The trinket came over in the first, successful swap. Had either refused run exchanged
    // anything, it would have left the player again.
    EXPECT_EQ(Held(Player->Inventory, "TestTrinket"), 1) << "a refused swap changes nothing";
}

TEST_F(QuestStorageNodeTest, TransferMovesTheItemsOfTheTypeOrAllAndAnnouncesOnlyWholeMoves)
{
    std::vector<std::pair<int32, int32>> Transfers;
    // Records every announced transfer as a pair of storage ids, source first.
    Inventories()->OnStorageItemsTransferredNative.AddLambda([&](int32 From, int32 To) { Transfers.emplace_back(From, To); });
    Player->Inventory->TryAddItem(Handle("TestSilverBar"), 2, true);
    Player->Inventory->TryAddItem(Handle("TestTrinket"), 1, true);
    auto* Node = NewObject<UQuestNodeTransferItemsBetweenStorage>(World());
    // Direction is left at its default for the first run, which moves from the player to the
    // storage.
    Node->TargetStorageReference = ReferenceTo("Crate");
    // Restricts the move to one item type. The trinket is of another type and must stay behind.
    Node->ItemType = EItemType::Silver;
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_EQ(Stored("Crate", "TestSilverBar"), 2);
    EXPECT_EQ(Held(Player->Inventory, "TestSilverBar"), 0);
    EXPECT_EQ(Held(Player->Inventory, "TestTrinket"), 1) << "only the type moves";
    EXPECT_TRUE(Transfers.empty()) << "moving one type of items is no transfer event";

    // The crate is still the target reference but is now the source. With bTransferAllItems set,
    // the Silver type left on the node no longer decides what moves.
    Node->Direction = ETransferDirection::StorageToPlayer;
    Node->bTransferAllItems = true;
    RunNode(*Node);
    EXPECT_EQ(Held(Player->Inventory, "TestSilverBar"), 2);
    EXPECT_EQ(Stored("Crate", "TestSilverBar"), 0);
    // Exactly one pair, from the crate to the player's fixed id 7. The earlier move by type added
    // none.
    EXPECT_EQ(Transfers, (std::vector<std::pair<int32, int32>>{{StorageIdOf("Crate"), 7}}));
}

TEST_F(QuestStorageNodeTest, AnItemIsATemporaryQuestItemUntilTheNodeTakesItBack)
{
    auto* Node = NewObject<UQuestNodeInventorySetTemporaryQuestItem>(World());
    Node->ItemDataAsset = Item("TestTrinket");
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    // Run a second time with the same item, so that the size check below would see a duplicate
    // entry.
    RunNode(*Node);
    EXPECT_TRUE(Inventories()->IsQuestItem(Handle("TestTrinket")));
    EXPECT_EQ(Inventories()->GetPersistentData().ExtraQuestItemHandles.size(), 1u) << "listed once";
    // One run takes the item off the list although it was set twice: marking is a state and is not
    // counted.
    Node->bSetAsQuestItem = false;
    RunNode(*Node);
    EXPECT_FALSE(Inventories()->IsQuestItem(Handle("TestTrinket")));

    FLogCapture Log;
    // Without an item the node logs and still gives output 0, as the other inventory nodes do for
    // bad input.
    Node->ItemDataAsset = nullptr;
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("No item set"));
    auto* Recipe = NewObject<UQuestNodeUnlockCraftingRecipe>(World());
    // The trinket has no recipe, so there is nothing to unlock. This node too reports it in the
    // log and lets the quest go on.
    Recipe->ForItem = Item("TestTrinket");
    EXPECT_EQ(RunNode(*Recipe), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("Item is not craftable (has no recipe)."));
}

// Pins down the answers for an empty set of checked slots. A slot the player lacks is left out of
// the set, so listing just that slot must give the same three answers as listing none.
TEST_F(QuestStorageNodeTest, ThePlayerEquipmentTestWithNoSlotCheckedAnswersByItsKind)
{
    auto* Condition = MakeCondition<UQuestConditionPlayerEquipmentType>();
    // The chest slot is one the player lacks: reported and not checked, as if no slot were listed.
    for (const bool bWithUncheckedSlot : {false, true})
    {
        FLogCapture Log;
        // One condition object serves both rounds, so its slots are reset at the start of each.
        Condition->Slots.clear();
        if (bWithUncheckedSlot)
        {
            Condition->Slots[EEquipmentSlotType::Chest] = Item("TestMythicCoat");
        }
        // With nothing to compare, "all match" and "none match" both hold because no slot
        // contradicts them, while "any matches" fails because no slot can supply the match.
        const std::pair<EEquipmentConditionType, bool> Cases[] = {
            {EEquipmentConditionType::AllSlotsMatch, true}, {EEquipmentConditionType::NoSlotsMatch, true}, {EEquipmentConditionType::AnySlotsMatch, false}};
        for (const auto& [Type, bExpected] : Cases)
        {
            Condition->Type = Type;
            EXPECT_EQ(Condition->EvaluateCondition(), bExpected) << int32(Type) << (bWithUncheckedSlot ? " with an unchecked slot" : "");
        }
        // The capture is made anew in each round, so the message must appear in the round with the
        // Chest slot and be absent from the other.
        EXPECT_EQ(Log.Contains("Player has no equipment slot Chest, ignoring!"), bWithUncheckedSlot);
    }
}

TEST_F(QuestStorageNodeTest, TheInventoryEmptyControllerWatchesEachInventoryOnceUntilItsActorEnds)
{
    // One trinket, so that a single removal later takes the chest from filled to empty.
    Chest->Inventory->TryAddItem(Handle("TestTrinket"), 1, true);
    // A chest counts as empty only once its loot was rolled.
    Inventories()->GetPersistentData().FindOrAddStorage(StorageIdOf("Chest")).StateFlags |= StorageFlagLootGenerated;
    auto* Condition = MakeCondition<UQuestConditionInventoryEmptyType>();
    Condition->ActorRef = ReferenceTo("Chest");
    // The loot flag is already set, so the trinket alone is what keeps the condition false.
    EXPECT_FALSE(Condition->EvaluateCondition());
    auto* Controller = StartController<UQuestConditionInventoryEmptyType_Controller>(Condition);
    // StartController has started it once already. A second start must not add a second watch,
    // which would also wake the node twice for one change.
    Controller->Start(Context);
    EXPECT_EQ(Controller->GetTrackedStorageIds(), std::vector<int32>{StorageIdOf("Chest")}) << "watched once";
    // Takes the last item, 1 - 1 = 0. The single entry in WakeUps shows that one change gives one
    // wake.
    Chest->Inventory->RemoveItem(Handle("TestTrinket"), 1);
    EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{-1}) << "emptied: the node is woken";
    // Destroying the actor ends its watch before Stop is called, so no id of a vanished inventory
    // stays in the list, and Stop has to cope with an empty one.
    Chest->Destroy();
    EXPECT_TRUE(Controller->GetTrackedStorageIds().empty());
    Controller->Stop(Context);
}

TEST_F(QuestStorageNodeTest, TheQuickSlotLatchTakesOnlyTheAwaitedChange)
{
    auto* Quickslots = World()->GetSubsystem<UInventoryQuickslotSubsystem>();
    ASSERT_NE(Quickslots, nullptr);
    auto* Condition = MakeCondition<UQuestConditionQuickSlotType>();
    Condition->PauseUntil = EQuickSlotConditionType::HudQuickSlotsActivated;
    // Narrows the wait: the quickslots must become active, and the player must be the cause.
    Condition->bRequireUserInput = true;
    auto* Controller = StartController<UQuestConditionQuickSlotType_Controller>(Condition);
    // The first argument is the new state, the second whether the user caused it. Each of these
    // two calls meets one of the two demands and misses the other.
    Quickslots->SetHudQuickslotsActive(true, false);
    Quickslots->SetHudQuickslotsActive(false, true);
    EXPECT_FALSE(Controller->IsLatched()) << "not by user input, or hidden";
    Quickslots->SetHudQuickslotsActive(true, true);
    // Repeats the matching change. The latch is already set, so no second wake may follow.
    Quickslots->SetHudQuickslotsActive(true, true);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{-1}) << "latched once";
    Controller->Stop(Context);

    // The condition is shared, so the first controller is stopped before its target changes and a
    // new controller is started for the new wait.
    Condition->PauseUntil = EQuickSlotConditionType::SlotBindingFinished;
    auto* Binding = StartController<UQuestConditionQuickSlotType_Controller>(Condition);
    // The wait is for the end of a binding: going active does not latch, and going inactive again
    // does. bRequireUserInput is still true from above, yet it does not stand in the way, as this
    // call carries no such flag.
    Quickslots->SetQuickslotBindingActive(true);
    EXPECT_FALSE(Binding->IsLatched());
    Quickslots->SetQuickslotBindingActive(false);
    EXPECT_TRUE(Binding->IsLatched());
    Binding->Stop(Context);
}


TEST_F(QuestStorageNodeTest, TheItemUsedLatchFollowsTheLastUseItsFilterJudged)
{
    auto* Condition = MakeCondition<UQuestConditionItemUsedType>();
    FQuestTestItemFilter Filter;
    Filter.Wanted = Handle("TestTrinket");
    // Started while the condition has no filter. The filter set further down takes effect without
    // a restart, so the controller has to read it at each use and not at the start.
    auto* Controller = StartController<UQuestConditionItemUsedType_Controller>(Condition);
    Player->Inventory->OnItemUsedNative.Broadcast(Handle("TestTrinket"));
    EXPECT_FALSE(Controller->IsLatched()) << "an empty filter accepts nothing";
    // The same item is used before and after this line, so the filter alone makes the difference.
    Condition->ItemFilter = FInstancedStruct::Make(Filter);
    Player->Inventory->OnItemUsedNative.Broadcast(Handle("TestTrinket"));
    EXPECT_TRUE(Controller->IsLatched());
    // One wake for two uses: the use before the filter was set caused none.
    EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{-1});
    // The latch is not permanent here. It holds the verdict on the latest use, so a rejected item
    // takes it back.
    Player->Inventory->OnItemUsedNative.Broadcast(Handle("TestSilverBar"));
    EXPECT_FALSE(Controller->IsLatched()) << "a use the filter rejects clears the latch";
    Controller->Stop(Context);
}
