/*
 * Gives the player items and then currencies, calling the matching push helper after each. It
 * leaves through "Success" or "Weight Exceeded", while the error returns log a message and trigger
 * no output. Every run also logs that the node is deprecated.
 */
#include "Flow/FlowNode_AddItemsToInventory.h"
#include "Items/ItemBaseDataAsset.h"
#include "GameFlowNodeInventory.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFlowNode_AddItemsToInventory, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Items);
    QS_PROPERTY(C, Currencies);
})

UFlowNode_AddItemsToInventory::UFlowNode_AddItemsToInventory()
{
    // These names must match the ones passed to TriggerOutput below.
    OutputPins = {FFlowPin(FName("Success")), FFlowPin(FName("Weight Exceeded"))};
}

void UFlowNode_AddItemsToInventory::ExecuteInput(const FName& PinName)
{
    LogError("Node 'Add Items to Inventory' is deprecated! Use Reward / Penalty node.");
    if (Items.empty() && Currencies.empty())
    {
        LogError("Add Items to Inventory: No Items or Currency Provided!");
        return;
    }
    AQuillstonePlayerCharacter* Player = GameFlowNodeInventory::FindPlayer(*this);
    UInventoryComponent* Inventory = Player ? Player->InventoryComponent : nullptr;
    if (!Inventory)
    {
        LogError("Add Items to Inventory: No Player Character Found!");
        return;
    }
    // Either list may be empty: with currencies alone, the item step is skipped.
    if (!Items.empty())
    {
        const std::map<FItemHandle, int32> Handles = GameFlowNodeInventory::HandlesAtLevelZero(Items, GameFlowNodeInventory::FindInventories(*this));
        switch (Inventory->AddItems(Handles, false))
        {
        case EInventoryResult::Success:
            GameFlowNodeInventory::PushItems(*this, Handles, false);
            break;
        case EInventoryResult::Failure:
            LogError("Add Items to Inventory: Critical Error - Missing Item Data!");
            return;
        case EInventoryResult::NotEnoughSpace:
            // Returning here means the currencies are not granted either: if the items do not fit,
            // 100 coins listed beside them are not added.
            TriggerOutput(FName("Weight Exceeded"), true);
            return;
        default:
            break;
        }
    }
    if (!Currencies.empty())
    {
        Inventory->AddCurrencies(Currencies);
        GameFlowNodeInventory::PushCurrencies(*this, Currencies, false);
    }
    TriggerOutput(FName("Success"), true);
}
