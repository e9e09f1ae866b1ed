#pragma once
// A quest's switch of jail: sets the fact "System.Player.Police.JailEnabled" to 1 or 0 (nothing without the facts),
// then triggers "Out".
#include "QuestNode.h"

class UQuestNodeSetJailEnabled : public UQuestNode
{
    QS_CLASS(UQuestNodeSetJailEnabled, UQuestNode)
public:
    UQuestNodeSetJailEnabled();

    bool bJailEnabled = true;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
