#pragma once
// The quest node that asks the clock for a time jump of a designer-named size: "Out" at once and "Finished" when the
// jump ends; a size the time settings do not list fires both together. A load fires "Finished".
#include "QuestNode.h"
#include "QuestObjective.h"

class UQuestNodeAddGameTimeByType : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeAddGameTimeByType, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeFinished = -1;

    UQuestNodeAddGameTimeByType();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    EQuestTimeProgressionType QuestTimeProgressionType = EQuestTimeProgressionType::None;
};

// Wakes its node when the clock's time jump has finished.
class UQuestNodeAddGameTimeByType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeAddGameTimeByType_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    FDelegateHandle InterpolationHandle;
};
