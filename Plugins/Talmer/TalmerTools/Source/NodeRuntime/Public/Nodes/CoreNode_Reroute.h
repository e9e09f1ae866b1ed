#pragma once
// Passes an activation on through output 0 and finishes.
#include "Nodes/NodeBase.h"

class UCoreNode_Reroute : public UNodeBase
{
    QS_CLASS(UCoreNode_Reroute, UNodeBase)
public:
    UCoreNode_Reroute();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
