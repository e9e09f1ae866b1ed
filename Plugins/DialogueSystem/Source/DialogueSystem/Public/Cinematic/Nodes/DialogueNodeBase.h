#pragma once
// The base of the nodes a dialogue graph holds besides its start and finish: one input, one output.
#include "Nodes/FlowNode.h"

class UCinematicDialogue;

class UDialogueNodeBase : public UFlowNode
{
    QS_CLASS(UDialogueNodeBase, UFlowNode)
public:
    // The running dialogue the node belongs to; null in a flow graph that is not a dialogue.
    UCinematicDialogue* GetDialogue() const;
    // The dialogue's TrySkip asks the node that plays to skip; nothing here.
    virtual void TrySkipNode() {}
};
