#pragma once
// Base of the quest node controllers that act one tick after they start (adding, updating, finishing or
// reactivating an objective, ending a quest): it holds the one-tick timer.
#include "Framework/TimerManager.h"
#include "QuestNode.h"

class UQuestNodeController_WaitForATick : public UQuestNodeController
{
    QS_CLASS(UQuestNodeController_WaitForATick, UQuestNodeController)
public:
    // Clears the timer while it still runs, then forgets it.
    virtual void Cleanup();

    // The one-tick timer; invalid until the controller starts it.
    FTimerHandle TickTimerHandle;
};
