#pragma once
// Asks the quest runtime for an autosave (unless its type is Debug) and goes on through "Out" one tick later.
// Old assets carried bIsFinal and bIsDebug; loading turns them into the type.
#include "QuestNode.h"
#include "QuestNodeController_WaitForATick.h"
#include "SaveSystemTypes.h"

class UQuestNodeAutosave : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeAutosave, UQuestNodeWaitingBase)
public:
    UQuestNodeAutosave();
    // bIsFinal makes the type Final, else bIsDebug makes it Debug; both are cleared.
    void PostLoad() override;
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // Where the autosave comes from, for its metadata.
    FString Source;
    bool bIgnoreSaveLock = false;
    EQuestAutosaveType Type = EQuestAutosaveType::Default;
    bool bIsFinal = false;
    bool bIsDebug = false;
};

// Wakes the autosave node on the world's next tick.
class UQuestNodeAutosave_Controller : public UQuestNodeController_WaitForATick
{
    QS_CLASS(UQuestNodeAutosave_Controller, UQuestNodeController_WaitForATick)
public:
    void Start(FQuestRunContext& Context) override { ScheduleWakeUp(); }
};
