#pragma once
// The quest node that enables or locks functions of the active-abilities panel: the listed ones, or every one but
// the listed ones. Fires "Out".
#include "QuestNode.h"
#include "UISystem/ActiveAbilitiesUISubsystem.h"

#include <vector>

QS_ENUM(EActiveAbilitiesPanelOperationType, uint8, EnableFunctionalities = 0, LockFunctionalities = 1, EnableAllFunctionalitiesExcept = 2,
        LockAllFunctionalitiesExcept = 3)

class UQuestNodeActiveAbilitiesPanelManager : public UQuestNode
{
    QS_CLASS(UQuestNodeActiveAbilitiesPanelManager, UQuestNode)
public:
    UQuestNodeActiveAbilitiesPanelManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EActiveAbilitiesPanelOperationType OperationType = EActiveAbilitiesPanelOperationType::EnableFunctionalities;
    std::vector<EActiveAbilitiesFunctionalityType> ActiveAbilitiesFunctionalityTypes;
};
