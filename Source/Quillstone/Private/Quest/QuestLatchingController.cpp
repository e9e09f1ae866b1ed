/*
 * Sets the latch first, then wakes the waiting outer node with code -1.
 */
#include "Quest/Conditions/QuestLatchingController.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestLatchingController, "Quillstone")

void UQuestLatchingController::LatchAndWake()
{
    bLatched = true;
    WakeUpQuestNode(FindOuterWaitingNode(this), -1);
}
