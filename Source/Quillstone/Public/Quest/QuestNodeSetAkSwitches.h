#pragma once
// The quest node that sets sound-engine switches on the actors its records name (see QuestNodePostAkEvents.h).
#include "Quest/QuestNodePostAkEvents.h"

struct FSetSwitchData
{
    QS_STRUCT(FSetSwitchData)
    TSoftObjectPtr<UAkSwitchValue> SwitchValue;
    FActorReference Actor;
    FName SwitchGroup;
    FName SwitchState;
};

class UQuestNodeSetAkSwitches : public UQuestNode
{
    QS_CLASS(UQuestNodeSetAkSwitches, UQuestNode)
public:
    UQuestNodeSetAkSwitches();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FSetSwitchData> SwitchData;
};
