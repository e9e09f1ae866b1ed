#pragma once
// The quest node that chooses how much of the game time the HUD shows; fires "Out".
#include "QuestNode.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"

class UQuestNodeSetTimeDisplayOption : public UQuestNode
{
    QS_CLASS(UQuestNodeSetTimeDisplayOption, UQuestNode)
public:
    UQuestNodeSetTimeDisplayOption();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    ETimeDisplayOption NewTimeDisplayOption = ETimeDisplayOption::Full;
};
