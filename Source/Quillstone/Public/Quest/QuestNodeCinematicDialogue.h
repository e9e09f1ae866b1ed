#pragma once
// The quest node that runs a dialogue and leaves through the output named after the finish pin where the dialogue
// ended. Declared with its outputs, its running dialogue and its pending output; starting the dialogue and the
// wake-up at -3 wait until the quest dialogue node's run exists.
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UCinematicDialogue;

class UQuestNodeCinematicDialogue : public UQuestNodeWaitingBase_TEMP
{
    QS_CLASS(UQuestNodeCinematicDialogue, UQuestNodeWaitingBase_TEMP)
public:
    // Woken at -3: the node's own handling. Otherwise a pending output is taken first (once); else the running
    // dialogue's finish pin names the output, and a name the node lacks is reported and ends the node.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The wake-up at -3 (the dialogue's start was refused or queued); nothing until the node's run exists.
    virtual void OnWakeUpFromStart(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) {}

    TWeakObjectPtr<UCinematicDialogue> DialogueInstance;
    // The output the rest of the node chose ahead of the dialogue's end (None: stay active).
    bool bHasPendingOutput = false;
    FName PendingOutputName;
    bool bPendingOutputTaken = false;
    // The input pin of the last wake-up.
    FName LastInputName;
};
