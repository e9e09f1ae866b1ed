#pragma once
// The quest node that plays a dialogue and waits for it: what happens when its end timer fires.
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <memory>

class UQuestNodePlayDialogue_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayDialogue_Controller, UQuestNodeController)
public:
    // Unbinds from the dialogue, keeps where it stood (ResumePoint) and releases it, finishes the node
    // (result -1) and has the player react to the interruption. Nothing once the activation has stopped running.
    void HandleEndTimer();

    bool bActivationRunning = false;
    bool bActivationFinished = false;
    // World seconds at which the activation ended.
    double ActivationEndTime = 0.0;
    // -1 once the node has finished.
    int32 Result = 0;
    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    // The node's binding on the dialogue's finished event.
    FDelegateHandle DialogueFinishedHandle;
    // Where the dialogue stood when it was released: its active response, shared with whoever resumes it.
    std::shared_ptr<const FDialogueResumePoint> ResumePoint;
    FTimerHandle EndTimerHandle;
};
