#pragma once
// The quest node that drives the HUD's quest progress bar through the combat service's events: shown or hidden, and
// optionally its text and its percentage (set, or else lowered). Fires "Out".
#include "Core/Text.h"
#include "QuestNode.h"

class UQuestNodeHUDProgressBarManager : public UQuestNode
{
    QS_CLASS(UQuestNodeHUDProgressBarManager, UQuestNode)
public:
    UQuestNodeHUDProgressBarManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bEnable = true;
    bool bChangeText = false;
    FText Text;
    bool bChangePercentage = false;
    int32 Percentage = 100;
    bool bSubtractPercentage = false;
    int32 PercentageToSubtract = 0;
};
