#pragma once
// The quest node that shows or hides one mappin of a quest's objective on the map (optionally hiding the objective's
// other mappins as it shows this one); fires "Out".
#include "QuestNodeIntermediateBases.h"

class UQuestNodeEnableMappin : public UQuestNodeMappinBase
{
    QS_CLASS(UQuestNodeEnableMappin, UQuestNodeMappinBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bEnable = true;
    bool bDisableOtherMappinsFromObjective = false;
};
