#pragma once
// The quest node that enables or locks tabs of the menu hub: the listed ones, or every registered tab but the listed
// ones. bModifyVisibility works on the hub's locked tabs (hidden), else on its blocked ones (shown, not usable). Fires
// "Out".
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

QS_ENUM(EHubOperationType, uint8, EnableTabs = 0, LockTabs = 1, EnableAllTabsExcept = 2, LockAllTabsExcept = 3)

class UQuestNodeHUBManager : public UQuestNode
{
    QS_CLASS(UQuestNodeHUBManager, UQuestNode)
public:
    UQuestNodeHUBManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EHubOperationType OperationType = EHubOperationType::EnableTabs;
    FGameplayTagContainer TabTags;
    bool bModifyVisibility = true;
};
