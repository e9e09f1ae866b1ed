/*
 * Its records name no actor, unlike those for switches and game parameters, because a Wwise state
 * is global to the sound engine.
 */
#pragma once
// The quest node that sets sound-engine states, optionally remembered across saves (see QuestNodePostAkEvents.h).
#include "Quest/QuestNodePostAkEvents.h"

struct FSetStateData
{
    QS_STRUCT(FSetStateData)
    TSoftObjectPtr<UAkStateValue> StateValue;
    FName StateGroup;
    FName State;
    bool IsPersistent = false;
    bool RemovesOtherPersistent = false;
    // A list, where FPostEventData has a single reference, so one record can name several
    // remembered states to forget.
    std::vector<TSoftObjectPtr<UAkStateValue>> OtherPersistent;
};

class UQuestNodeSetAkState : public UQuestNode
{
    QS_CLASS(UQuestNodeSetAkState, UQuestNode)
public:
    UQuestNodeSetAkState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FSetStateData> StateData;
};
