#pragma once
// Ends the speaking with the dead of its configuration: "Out" fires first, then the service ends it (the player's
// catalysts taken and excluded). Without a configuration the quest is told.
#include "QuestNode.h"

class UNecrospeakConfig;

class UQuestNodeEndNecrospeak : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEndNecrospeak, UQuestNodeActionBase)
public:
    UNecrospeakConfig* NecrospeakConfig = nullptr;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
