#pragma once
// The quest node that moves the clock on by a span while the shown time runs there at a speed: "Out" at once and
// "Finished" when the clock's interpolation has finished; a change the clock makes at once fires both together. A
// load fires "Finished".
#include "Quest/QuestNodeAddGameTimeByType.h"
#include "TimeSystem/TimeSystemTypes.h"

class UQuestNodeAddGameTimeWithInterpolation : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeAddGameTimeWithInterpolation, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeFinished = UQuestNodeAddGameTimeByType::WakeFinished;

    UQuestNodeAddGameTimeWithInterpolation();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // A span.
    FDayTime DayTime;
    // Game seconds per real second of the shown time.
    float Speed = 1.0f;
};

// Wakes its node when the clock's interpolation has finished.
class UQuestNodeAddGameTimeWithInterpolation_Controller : public UQuestNodeAddGameTimeByType_Controller
{
    QS_CLASS(UQuestNodeAddGameTimeWithInterpolation_Controller, UQuestNodeAddGameTimeByType_Controller)
};
