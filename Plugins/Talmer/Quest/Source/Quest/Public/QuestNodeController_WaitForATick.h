#pragma once
// Base of the quest node controllers that act one tick after they start (adding, updating, finishing or
// reactivating an objective, ending a quest): it holds the one-tick timer.
#include "Framework/TimerManager.h"
#include "QuestNode.h"

class UQuestNodeController_WaitForATick : public UQuestNodeController
{
    QS_CLASS(UQuestNodeController_WaitForATick, UQuestNodeController)
public:
    // Wakes the node at input -1 through the quest system when the world's next tick comes.
    void ScheduleWakeUp();
    // Clears the timer while it is pending.
    void Stop(FQuestRunContext& Context) override;
    // Clears the timer while it still runs, then forgets it.
    virtual void Cleanup();
    // The first waiting node outwards from the controller's node.
    UQuestNodeWaitingBase* FindOuterWaitingNode() const;

    // The controller's world, else its node's.
    UWorld* FindControllerWorld() const;

    // The one-tick timer; invalid until the controller starts it.
    FTimerHandle TickTimerHandle;
};
