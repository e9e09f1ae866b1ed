#pragma once
// Forbids saving from "Start" (fires "Started", stays active) to "Stop" (fires "Stopped", finishes): the runtime
// lists it among the save-locking nodes while it waits, also across a save and load.
#include "QuestNode.h"

class UQuestNodeBlockSaving : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeBlockSaving, UQuestNodeWaitingBase)
public:
    UQuestNodeBlockSaving();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    bool LocksSaving() const override { return true; }
    UClass* GetControllerClass() const override;
};
