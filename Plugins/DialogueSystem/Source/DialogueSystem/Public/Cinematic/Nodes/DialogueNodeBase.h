#pragma once
// The base of the nodes a dialogue graph holds besides its start and finish: one input, one output.
#include "Nodes/FlowNode.h"
#include "Object/WeakObjectPtr.h"

class UCinematicDialogue;

class UDialogueNodeBase : public UFlowNode
{
    QS_CLASS(UDialogueNodeBase, UFlowNode)
public:
    // The running dialogue the node belongs to; null in a flow graph that is not a dialogue.
    UCinematicDialogue* GetDialogue() const;
    // The cinematic subsystem reports the node's dialogue as cancelled (a dialogue that no subsystem runs answers by
    // its own stop request); false in a flow graph that is not a dialogue.
    bool IsDialogueCancelled() const;
    // The dialogue's node-change notice: game nodes raise it as they take over the screen or hand it back.
    void NotifyNodeChanged() const;
    // Takes the node's flow asset as its dialogue (none when the graph is no dialogue); the designer's event is not
    // raised here.
    void InitializeInstance() override;
    // The dialogue's TrySkip asks the node that plays to skip; nothing here.
    virtual void TrySkipNode() {}

protected:
    TWeakObjectPtr<UCinematicDialogue> OwningDialogue;
};
