#pragma once
// Locks or unlocks functions of the inventory screen (drop, use, equip), then leaves through "Out" (also without an
// inventory service).
#include "InventorySubsystem.h"
#include "QuestNode.h"

#include <vector>

QS_ENUM(EInventoryPanelOperationType, uint8, EnableFunctionalities = 0, LockFunctionalities = 1, EnableAllFunctionalitiesExcept = 2,
        LockAllFunctionalitiesExcept = 3)

class UQuestNodeInventoryPanelManager : public UQuestNode
{
    QS_CLASS(UQuestNodeInventoryPanelManager, UQuestNode)
public:
    UQuestNodeInventoryPanelManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EInventoryPanelOperationType OperationType = EInventoryPanelOperationType::EnableFunctionalities;
    std::vector<EInventoryFunctionalityType> InventoryFunctionalityTypes;
};
