#pragma once
// Holds once TotalTime seconds of real playing time have passed since the node began waiting. The countdown is a
// named timer of the real-time service under the condition's timer key, so it goes on across a save: a restored
// node rebinds to it (and latches at once when it ran out before the save). Final; the latch is the controller's.
#include "Conditions/QuestConditionType.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UQuestConditionTimerType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTimerType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    // Seconds of real time to wait.
    float TotalTime = 0.0f;
    // Authored for the countdown's display; the condition does not read it.
    bool bCountdown = false;
};

class UQuestConditionTimerType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionTimerType_Controller, UQuestLatchingController)
public:
    // Normal: starts the timer unless it runs already; Restore: rebinds the running one.
    void Start(FQuestRunContext& Context) override;
    // Removes the timer when it runs.
    void Stop(FQuestRunContext& Context) override;
    // The timer ran out: latches and wakes the node.
    void OnElapsed();

    // The real-time service's key of the timer; 0 before Start.
    uint64 TimerId = 0;
};
