#pragma once
// The quest node that plays a dialogue and waits for it: what happens when its end timer fires.
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UQuestNodePlayDialogue_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayDialogue_Controller, UQuestNodeController)
public:
    // Releases the dialogue, finishes the node (result -1) and has the player react to the interruption.
    // Nothing once the activation has stopped running.
    void HandleEndTimer();

    bool bActivationRunning = false;
    bool bActivationFinished = false;
    // World seconds at which the activation ended.
    double ActivationEndTime = 0.0;
    // -1 once the node has finished.
    int32 Result = 0;
    TWeakObjectPtr<UObject> Dialogue;
    FTimerHandle EndTimerHandle;
};
