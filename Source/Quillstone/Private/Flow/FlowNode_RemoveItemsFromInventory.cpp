/*
 * Takes items and then currencies from the player and picks the output pin by the result of each
 * removal. Empty lists, a missing inventory subsystem or a missing player log an error and trigger
 * no output. Every run also logs that the node is deprecated.
 */
#include "Flow/FlowNode_RemoveItemsFromInventory.h"
#include "Items/ItemBaseDataAsset.h"
#include "GameFlowNodeInventory.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFlowNode_RemoveItemsFromInventory, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Items);
    QS_PROPERTY(C, Currencies);
    QS_PROPERTY(C, InventorySubsystem, EPropertyFlags::Transient);
})

UFlowNode_RemoveItemsFromInventory::UFlowNode_RemoveItemsFromInventory()
{
    OutputPins = {FFlowPin(FName("Success")), FFlowPin(FName("Missing Items")), FFlowPin(FName("Not Enough Items")), FFlowPin(FName("Not Enough Currency"))};
}

void UFlowNode_RemoveItemsFromInventory::ExecuteInput(const FName& PinName)
{
    LogError("Node 'Remove Items from Inventory' is deprecated! Use Reward / Penalty node.");
    if (Items.empty() && Currencies.empty())
    {
        LogError("Remove Items from Inventory: No Items or Currencies provided!");
        return;
    }
    // Found anew on each run, and required even when only currencies are to be removed.
    InventorySubsystem = GameFlowNodeInventory::FindInventories(*this);
    if (!InventorySubsystem)
    {
        LogError("Remove Items from Inventory: No Inventory Subsystem Found!");
        return;
    }
    AQuillstonePlayerCharacter* Player = GameFlowNodeInventory::FindPlayer(*this);
    UInventoryComponent* Inventory = Player ? Player->InventoryComponent : nullptr;
    if (!Inventory)
    {
        LogError("Remove Items from Inventory: No Player Character Found!");
        return;
    }
    if (!Items.empty())
    {
        const std::map<FItemHandle, int32> Handles = GameFlowNodeInventory::HandlesAtLevelZero(Items, InventorySubsystem);
        switch (Inventory->RemoveItems(Handles))
        {
        case EInventoryResult::Success:
            GameFlowNodeInventory::PushItems(*this, Handles, true);
            break;
        // Items are handled before currencies, so an item shortage returns with the currencies
        // untouched: if an item is not found and 100 coins are listed too, the player keeps the
        // coins and the flow leaves through "Missing Items".
        case EInventoryResult::ItemsNotFound:
            TriggerOutput(FName("Missing Items"), true);
            return;
        case EInventoryResult::NotEnoughItems:
            TriggerOutput(FName("Not Enough Items"), true);
            return;
        default:
            break;
        }
    }
    if (!Currencies.empty())
    {
        // Unlike the item step, there is no separate push call here; the helper's result alone
        // decides whether the flow turns off to "Not Enough Currency".
        if (GameFlowNodeInventory::RemoveCurrenciesNotified(*this, *Inventory, Currencies) == EInventoryResult::NotEnoughCurrency)
        {
            TriggerOutput(FName("Not Enough Currency"), true);
            return;
        }
    }
    TriggerOutput(FName("Success"), true);
}
