/*
 * Pays out or takes back one quest reward row when the flow reaches this node. ExecuteInput checks
 * the inventory subsystem and the row, works out the coins into Currencies, then either adds items
 * and coins or hands the row to TakePenalty. Character development rewards and the alert level
 * change follow in both cases, and the Success pin fires last. InventorySubsystem and Currencies
 * are members that TakePenalty reads, so they must be filled before it is called.
 */
#include "Flow/FlowNode_Reward.h"
#include "Framework/WorldContextSubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Court/CourtSubsystem.h"
#include "GameFlowNodeInventory.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestItemTransactionRewards.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"

QS_IMPLEMENT_STRUCT(FHashableDataTableRowHandle, "Quillstone")
QS_IMPLEMENT_CLASS(UFlowNode_Reward, "Quillstone", [](auto& C) {
    // Transient because ExecuteInput works it out afresh on each run; of the three properties only
    // the row handle is lasting data.
    QS_PROPERTY(C, Currencies, EPropertyFlags::Transient);
    QS_PROPERTY(C, RewardRowHandle);
    QS_PROPERTY(C, InventorySubsystem, EPropertyFlags::Transient);
})

namespace
{
// The node itself serves as the context for finding the subsystem. Callers test the result for
// null and skip that part of the reward.
template <typename T>
T* RewardNodeService(const UObject& Node)
{
    return GetSubsystem<T>(&Node);
}
} // namespace

UFlowNode_Reward::UFlowNode_Reward()
{
    // The pin name must match the one ExecuteInput passes to TriggerOutput, or the flow would not
    // go on from here.
    OutputPins = {FFlowPin(FName("Success"))};
}

void UFlowNode_Reward::ExecuteInput(const FName& PinName)
{
    InventorySubsystem = GameFlowNodeInventory::FindInventories(*this);
    if (!InventorySubsystem)
    {
        LogError("Reward node: No Inventory Subsystem Found!");
        return;
    }
    // The three early returns leave the Success pin untriggered, so a node without a usable row
    // stops this branch of the flow.
    if (RewardRowHandle.RowName.IsNone())
    {
        LogError("Reward node: No Quest Reward Row Set!");
        return;
    }
    const FQuestItemTransactionRow* Row = QuestItemTransactionRewards::FindRewardRow(RewardRowHandle, "Reward node");
    if (!Row)
    {
        LogError("Reward node: Quest Reward Row does not exist!");
        return;
    }
    // The map outlives a run, so coins from an earlier execution would be paid again without this.
    // An empty map later means that no currency changes hands.
    Currencies.clear();
    if (Row->CurrencyTransaction == EQuestCurrencyTransactionType::Custom)
    {
        Currencies[ECurrencyType::Coin] = Row->CustomCurrencyAmount;
    }
    else if (Row->CurrencyTransaction != EQuestCurrencyTransactionType::None)
    {
        // Custom rows carry their own number; the other kinds, except None, are amounts the
        // inventory subsystem looks up.
        Currencies[ECurrencyType::Coin] = InventorySubsystem->GetQuestCurrencyAmount(Row->CurrencyTransaction);
    }
    // The row's item flag decides for its coins too.
    if (Row->bRemoveItemsFromInventory)
    {
        TakePenalty(*Row);
    }
    else
    {
        FQuestRewardInfo Unused;
        // The call needs an FQuestRewardInfo to write to, but nothing here reads it afterwards.
        QuestItemTransactionRewards::AddRewardItems(Unused, *Row, true, *InventorySubsystem, QuestItemTransactionRewards::FRewardReporter::Of(*this));
        AQuillstonePlayerCharacter* Player = GameFlowNodeInventory::FindPlayer(*this);
        if (UInventoryComponent* Inventory = Player ? Player->InventoryComponent : nullptr; Inventory && !Currencies.empty())
        {
            Inventory->AddCurrencies(Currencies);
            GameFlowNodeInventory::PushCurrencies(*this, Currencies, false);
        }
    }
    // Runs for penalty rows too: a row can take items away and still grant experience, trait
    // points, mutation charges or skills.
    if (UCharacterDevelopmentSubsystem* Development = RewardNodeService<UCharacterDevelopmentSubsystem>(*this))
    {
        if (Row->XPRewardAmount != EQuestExperienceRewardAmount::None)
        {
            Development->AddQuestXP(Row->XPRewardAmount);
        }
        if (Row->TraitPointsRewardAmount > 0)
        {
            Development->ReceiveTraitPoints(Row->TraitPointsRewardAmount);
        }
        if (Row->VampireMutationRewardAmount > 0)
        {
            Development->AddMutationCharges(Row->VampireMutationRewardAmount);
        }
        if (!Row->SkillRewards.empty())
        {
            Development->ReceiveQuestSkillRewards(Row->SkillRewards);
        }
    }
    if (Row->bChangeAlertLevel)
    {
        if (UCourtSubsystem* Court = RewardNodeService<UCourtSubsystem>(*this))
        {
            Court->ChangeAlertLevel(Row->AlertChange);
        }
    }
    // TakePenalty reports its failures only to the log, so the flow continues here even when items
    // or coins could not be taken.
    TriggerOutput(FName("Success"), true);
}

void UFlowNode_Reward::TakePenalty(const FQuestItemTransactionRow& Row)
{
    AQuillstonePlayerCharacter* Player = GameFlowNodeInventory::FindPlayer(*this);
    UInventoryComponent* Inventory = Player ? Player->InventoryComponent : nullptr;
    // With no inventory neither items nor coins are taken, as both removals go through it.
    if (!Inventory)
    {
        LogError("Remove Items from Inventory: No Player Character Found!");
        return;
    }
    const auto* NewGamePlus = RewardNodeService<UNewGamePlusSystemInterface>(*this);
    const bool bNewGamePlus = NewGamePlus && NewGamePlus->IsNewGamePlus();
    if (!Row.TransactionItems.empty())
    {
        std::map<FItemHandle, int32> Handles;
        for (const auto& [Item, Quantity] : Row.TransactionItems)
        {
            // In New Game+ the item is swapped for its replacement before the handle is made, so
            // the removal looks for the replacement and not for the item named in the row. Handles
            // are made at level 0.
            UItemBaseDataAsset* Taken = bNewGamePlus ? InventorySubsystem->GetReplacementItem(Item) : Item;
            Handles[InventorySubsystem->GetItemHandle(Taken, 0)] = Quantity;
        }
        switch (Inventory->RemoveItems(Handles))
        {
        case EInventoryResult::Success:
            // The notification is sent only after a successful removal, so the player is not told
            // of losses that did not happen.
            GameFlowNodeInventory::PushItems(*this, Handles, true);
            break;
        case EInventoryResult::ItemsNotFound:
            LogError("Remove Items from Inventory: Critical Error - Missing Items!");
            break;
        case EInventoryResult::NotEnoughItems:
            LogError("Remove Items from Inventory: Critical Error - Not enough Items!");
            break;
        default:
            break;
        }
    }
    // Coins are handled on their own, whatever the item removal returned. The helper sends the
    // notification itself when they are taken.
    if (!Currencies.empty())
    {
        if (GameFlowNodeInventory::RemoveCurrenciesNotified(*this, *Inventory, Currencies) == EInventoryResult::NotEnoughCurrency)
        {
            LogError("Remove currency from Inventory: Critical Error - not enough currency!");
        }
    }
}
