#pragma once
// Grants a quest reward row, or takes it as a penalty when the row removes items (its coins go the same way), then
// its experience, trait points, mutation charges, skills and alert change. Leaves through "Success" whatever the
// inventory answered.
#include "Content/DataTable.h"
#include "Nodes/FlowNode.h"
#include "QuestRewardTypes.h"

#include <map>

class UInventorySubsystem;
struct FQuestItemTransactionRow;

// A table row by table and name that can key a map.
struct FHashableDataTableRowHandle : public FDataTableRowHandle
{
    QS_DERIVED_STRUCT(FHashableDataTableRowHandle, FDataTableRowHandle)
    bool operator==(const FHashableDataTableRowHandle& Other) const { return DataTable == Other.DataTable && RowName == Other.RowName; }
};

class UFlowNode_Reward : public UFlowNode
{
    QS_CLASS(UFlowNode_Reward, UFlowNode)
public:
    UFlowNode_Reward();
    void ExecuteInput(const FName& PinName) override;

    // The row's coins, filled at each execution.
    std::map<ECurrencyType, int32> Currencies;
    // A row of a quest reward table (the inventory settings' QuestItemRewardsTable when it names no table).
    FHashableDataTableRowHandle RewardRowHandle;
    UInventorySubsystem* InventorySubsystem = nullptr;

private:
    void TakePenalty(const FQuestItemTransactionRow& Row);
};
