#pragma once
// Latches when the player uses an item its filter accepts; a use the filter does not accept clears the latch again.
// The latch lives in the controller.
#include "Conditions/QuestConditionType.h"
#include "InventoryTypes.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UInventoryComponent;

class UQuestConditionItemUsedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionItemUsedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // Whether the filter accepts the item the inventory's owner used; false unless ItemFilter holds an item filter.
    bool Accepts(const UInventoryComponent& Inventory, FItemHandle UsedItem) const;

    // An FQuestConditionItemFilter kind.
    FInstancedStruct ItemFilter;
};

class UQuestConditionItemUsedType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionItemUsedType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionItemUsedType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // A use by the remembered inventory; ignored once that inventory is gone.
    void OnItemUsed(FItemHandle UsedItem);

private:
    TWeakObjectPtr<UInventoryComponent> PlayerInventory;
    FDelegateHandle Handle;
};
