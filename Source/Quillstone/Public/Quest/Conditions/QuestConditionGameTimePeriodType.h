#pragma once
// Holds while the time of day lies in the period from DayTimeStart to DayTimeEnd, both included; a period whose end
// comes before its start runs over midnight (22:00 to 04:00 holds at 23:00 and 03:00). A state; its controller
// wakes the node when a change of the clock lands inside the period or jumps over the whole of it.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

class UTimeSystemInterface;

class UQuestConditionGameTimePeriodType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionGameTimePeriodType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The clock's time now in the period; false without a clock.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    // Whether Now (milliseconds of game time, any day) is in the period from Start to End (milliseconds of the day).
    static bool IsInPeriod(int64 Start, int64 End, int64 Now);
    // Whether a change of the clock from Previous to Now (times of the day) passed over the whole period.
    static bool PassesOverPeriod(int64 Start, int64 End, int64 Previous, int64 Now);
    int64 GetStartOfDayMs() const;
    int64 GetEndOfDayMs() const;

    FDayTime DayTimeStart;
    FDayTime DayTimeEnd;
};

class UQuestConditionGameTimePeriodType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionGameTimePeriodType_Controller, UQuestNodeController)
public:
    ~UQuestConditionGameTimePeriodType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // Wakes the node when Now is in the period or the change passed over all of it.
    void OnDayTimeChanged(int64 Previous, int64 Now);

private:
    void Unbind();

    TWeakObjectPtr<UTimeSystemInterface> Clock;
    FDelegateHandle Handle;
};
