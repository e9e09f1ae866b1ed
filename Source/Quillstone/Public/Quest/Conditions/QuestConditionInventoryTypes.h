#pragma once
// Conditions on what the player (or another inventory) holds: owning, equipping or lacking items, an empty inventory,
// the equipment of given slots, and an item received. State tests read the inventory at every evaluation and their
// controllers wake the node when a relevant inventory event fires and the test holds; the received-item latch keeps its
// flag in its controller.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Object/ObjectPathLess.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestRewardTypes.h"

#include <map>
#include <set>
#include <vector>

class UInventoryComponent;
class UItemBaseDataAsset;

QS_ENUM(EInventoryPauseType, uint8, OwnsItems = 0, OwnsItemsOfSlotTypes = 1, HasItemsEquipped = 2, HasItemsOfSlotTypesEquipped = 3, OwnsItemsOfTypes = 4,
        OwnsItemWithCombo = 5, HasItemsWithComboEquipped = 6)
QS_ENUM(EInventoryPauseExpectedResultType, uint8, ItemsFound = 0, ItemsNotFound = 1)
QS_ENUM(EEquipmentConditionType, uint8, AllSlotsMatch = 0, AnySlotsMatch = 1, NoSlotsMatch = 2)

// Over a set: false when empty; with bAny true at the first passing element, else false at the first failing one.
template <typename TRange, typename FTest>
bool ScanAnyOrAll(const TRange& Range, bool bAny, FTest&& Test)
{
    if (Range.empty())
    {
        return false;
    }
    for (const auto& Element : Range)
    {
        if (Test(Element) == bAny)
        {
            return bAny;
        }
    }
    return !bAny;
}

class UQuestConditionInventoryType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionInventoryType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The pause type's test on the player's inventory, negated for ItemsNotFound; false without the inventory.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The test itself on an inventory.
    bool TestInventory(const UInventoryComponent& Inventory) const;

    EInventoryPauseType PauseType = EInventoryPauseType::OwnsItems;
    EInventoryPauseExpectedResultType ExpectedResult = EInventoryPauseExpectedResultType::ItemsFound;
    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> Items;
    std::map<ECurrencyType, int32> Currencies;
    std::set<UItemBaseDataAsset*, FObjectPathLess> ItemSet;
    std::set<EEquipmentSlotType> ItemSlotTypes;
    std::set<EItemType> ItemTypes;
    bool bAny = false;
};

// Wakes the node on the player inventory's equipment changes (equipment tests) or on items added (ItemsFound) or
// removed (ItemsNotFound) when the condition then holds.
class UQuestConditionInventoryType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionInventoryType_Controller, UQuestNodeController)
public:
    ~UQuestConditionInventoryType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    void OnInventoryChanged();
    TWeakObjectPtr<UInventoryComponent> BoundInventory;
};

// Holds while every inventory the reference resolves to is empty; an actor without inventory counts as empty
// (reported). A reference that resolves to nothing is reported and does not hold.
class UQuestConditionInventoryEmptyType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionInventoryEmptyType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
};

// Wakes the node when an item leaves one of the inventories the reference resolves to and they are then all empty.
// Each inventory is watched once (by storage id) until its actor ends play.
class UQuestConditionInventoryEmptyType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionInventoryEmptyType_Controller, UQuestNodeController)
public:
    ~UQuestConditionInventoryEmptyType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // Forgets the inventories of the actor.
    void OnActorEndPlay(AActor* Actor);
    // The storage ids watched.
    std::vector<int32> GetTrackedStorageIds() const;

private:
    struct FTracked
    {
        TWeakObjectPtr<UInventoryComponent> Inventory;
        TWeakObjectPtr<AActor> Actor;
        FDelegateHandle RemovedHandle;
        FDelegateHandle EndPlayHandle;
    };
    void OnInventoryChanged();
    static void Unbind(FTracked& Tracked);

    std::map<int32, FTracked> Tracked;
};

QS_ENUM(ECraftingConditionType, uint8, CanCraftItem = 0)

// Holds while the player can craft at least one of the available recipes now.
class UQuestConditionCraftingType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCraftingType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    ECraftingConditionType PauseType = ECraftingConditionType::CanCraftItem;
};

// Wakes the node when items reach the player or a recipe is unlocked and the player can then craft something.
class UQuestConditionCraftingType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionCraftingType_Controller, UQuestNodeController)
public:
    ~UQuestConditionCraftingType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    void OnChanged();

    TWeakObjectPtr<UInventoryComponent> BoundInventory;
    TWeakObjectPtr<class UCraftingSubsystem> BoundCrafting;
};

// The player's equipment in the listed slots against the listed items (any loadout).
class UQuestConditionPlayerEquipmentType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPlayerEquipmentType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;

    EEquipmentConditionType Type = EEquipmentConditionType::AllSlotsMatch;
    std::map<EEquipmentSlotType, UItemBaseDataAsset*> Slots;
};

// Latches when one addition to the player's inventory of the item compares with Quantity as configured (the count of
// that single addition, not the total held).
class UQuestConditionItemReceivedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionItemReceivedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // Whether an addition of the item with that count latches.
    bool Accepts(const UItemBaseDataAsset* Added, int32 Count) const;

    UItemBaseDataAsset* Item = nullptr;
    int32 Quantity = 0;
    EConditionCheckType Condition = EConditionCheckType::EVCT_Greater;
};

class UQuestConditionItemReceivedType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionItemReceivedType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionItemReceivedType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnItemAdded(FItemHandle Handle, int32 Count);

private:
    TWeakObjectPtr<UInventoryComponent> BoundInventory;
};
