#pragma once
// Holds once GameTimeToPass of game time has passed since the node began waiting: a named timer of the game-time
// service under the condition's timer key, which goes on across a save as the real-time timer does. Final; the latch
// is the controller's.
#include "Conditions/QuestConditionType.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

class UQuestConditionGameTimerType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionGameTimerType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    // Days (up to 255), hours, minutes and seconds of game time; in milliseconds it needs 64 bits.
    FDayTimeEx GameTimeToPass;
};

class UQuestConditionGameTimerType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionGameTimerType_Controller, UQuestLatchingController)
public:
    // Normal: starts the timer of GameTimeToPass unless it runs already; Restore: rebinds the running one.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnElapsed();

    uint64 TimerId = 0;
};
