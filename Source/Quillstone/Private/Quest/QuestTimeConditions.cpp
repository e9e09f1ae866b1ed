/*
 * Decides the quest conditions that depend on time and wakes the waiting quest node when one comes
 * true. A condition answers EvaluateCondition, while its controller listens for events between
 * Start and Stop. The day, phase and period conditions read the clock afresh at every evaluation,
 * so their controllers keep no result and just wake the node. The two timers and the progression
 * zone answer from a latch in the controller instead, because the event they wait for is
 * momentary. Timers run in a time subsystem under a key built from the node and ConditionId, which
 * lets a later activation find them again.
 */
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionDayPhaseType.h"
#include "Quest/Conditions/QuestConditionDaysPassedType.h"
#include "Quest/Conditions/QuestConditionGameTimePeriodType.h"
#include "Quest/Conditions/QuestConditionGameTimerType.h"
#include "Quest/Conditions/QuestConditionTimerType.h"
#include "Quest/Conditions/QuestConditionThirtyDaysPassedType.h"
#include "Quest/Conditions/QuestConditionTimeProgressionZoneType.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestNodeServices.h"
#include "QuestSettings.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/GameInstance.h"


// The abstract base does the comparison and its concrete types supply the day, which is why
// Operator and Day are registered on just one of them. The thirty-days type works its day out in
// GetDay.
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestConditionDaysPassedBaseType, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDaysPassedBaseType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDaysPassedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Operator);
    QS_PROPERTY(C, Day);
})
QS_IMPLEMENT_CLASS(UQuestConditionThirtyDaysPassedType, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDayPhaseType, "Quillstone", [](auto& C) { QS_PROPERTY(C, DayPhase); })
QS_IMPLEMENT_CLASS(UQuestConditionDayPhaseType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionGameTimePeriodType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, DayTimeStart);
    QS_PROPERTY(C, DayTimeEnd);
})
QS_IMPLEMENT_CLASS(UQuestConditionGameTimePeriodType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionTimerType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TotalTime);
    QS_PROPERTY(C, bCountdown);
})
QS_IMPLEMENT_CLASS(UQuestConditionTimerType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionGameTimerType, "Quillstone", [](auto& C) { QS_PROPERTY(C, GameTimeToPass); })
QS_IMPLEMENT_CLASS(UQuestConditionGameTimerType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionTimeProgressionZoneType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ConditionType);
    QS_PROPERTY(C, bAcceptManual);
})
QS_IMPLEMENT_CLASS(UQuestConditionTimeProgressionZoneType_Controller, "Quillstone")

namespace
{
using GameTime::MsPerDay;

// The clock of the controller's condition, once: binds through Bind and keeps the clock and the handle.
template <typename TController, typename TBind>
void BindClockOnce(TController& Controller, TWeakObjectPtr<UTimeSystemInterface>& Clock, FDelegateHandle& Handle, TBind&& Bind)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    UTimeSystemInterface* Found = Condition ? QuestConditionClock(*Condition) : nullptr;
    // With no clock nothing is kept, so a later Start can still bind. A valid handle means an
    // earlier Start is in force: binding again would overwrite that handle and leave the first
    // subscription with no way to remove it.
    if (!Found || Handle.IsValid())
    {
        return;
    }
    Clock = Found;
    Handle = Bind(*Found);
}

// Remove has to belong to the same clock event that the controller's Start bound, since the handle
// came from that event. The clock is held weakly, so one that is already gone is skipped. Both
// fields are reset either way, which makes a second call do nothing and lets a later Start bind
// again.
void UnbindClock(TWeakObjectPtr<UTimeSystemInterface>& Clock, FDelegateHandle& Handle, bool (UTimeSystemInterface::*Remove)(FDelegateHandle))
{
    if (UTimeSystemInterface* Found = Clock.Get(); Found && Handle.IsValid())
    {
        (Found->*Remove)(Handle);
    }
    Clock.Reset();
    Handle.Reset();
}

// Widened to int64 before multiplying, so the arithmetic is done in 64 bits. 01:30:15 gives (3600
// + 1800 + 15) * 1000 = 5,415,000.
int64 DayTimeMs(const FDayTime& Time) { return (int64(Time.Hour) * 3600 + int64(Time.Minute) * 60 + int64(Time.Second)) * 1000; }

// The % operator keeps the sign of its left side, so a day is added and the remainder taken again
// to land in 0 to MsPerDay - 1. A time of -1000 becomes MsPerDay - 1000, and MsPerDay + 5 becomes
// 5.
int64 TimeOfDay(int64 Time) { return ((Time % MsPerDay) + MsPerDay) % MsPerDay; }

// Clock events arrive whether or not the condition holds, so it is evaluated here first and the
// node sleeps on when the answer is false.
void WakeWhenHolds(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    if (Condition && Condition->EvaluateCondition())
    {
        WakeUpQuestNode(FindOuterWaitingNode(&Controller), -1);
    }
}
// Null when the controller's owner is no condition, when there is no game instance, or when the
// instance lacks the service. Both timer functions below test for that.
template <typename TService>
TService* TimerServiceOf(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    UGameInstance* GameInstance = Condition ? QuestConditionGameInstance(*Condition) : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<TService>() : nullptr;
}

// Both timers: a new countdown in Normal mode unless the key runs one already; the running one rebound in any
// other mode (one that ran out before the save latches at once).
template <typename TService, typename TController, typename TDuration>
void StartConditionTimer(TController& Controller, const FQuestRunContext& Context, TDuration Duration)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    TService* Timers = TimerServiceOf<TService>(Controller);
    if (!Condition || !Timers)
    {
        return;
    }
    // Set before the mode is looked at, because StopConditionTimer later finds the timer through
    // TimerId in every mode.
    Controller.TimerId = QuestConditionTimerKey(*Condition);
    const auto OnElapsed = [&Controller] { return FElapsedTimeCallback::CreateUObject(&Controller, &TController::OnElapsed); };
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        // An entry already under this key keeps its remaining time; registering over it would
        // start the wait again with the full Duration.
        if (!Timers->HasRegisterElapsedTimeCallback(Controller.TimerId))
        {
            Timers->RegisterElapsedTimeCallback(Controller.TimerId, Duration, OnElapsed());
        }
        return;
    }
    // Duration plays no part here, as the call takes just the key and two callbacks. OnElapsed is
    // a factory, so each argument gets a delegate of its own.
    Timers->RegisterElapsedTimeCallbackOnLoad(Controller.TimerId, OnElapsed(), OnElapsed());
}

// A TimerId of 0 means Start got no key. The registration is checked as well, so stopping after
// the timer has gone, or stopping twice, does nothing.
template <typename TService, typename TController>
void StopConditionTimer(TController& Controller)
{
    TService* Timers = TimerServiceOf<TService>(Controller);
    if (Timers && Controller.TimerId != 0 && Timers->HasRegisterElapsedTimeCallback(Controller.TimerId))
    {
        Timers->UnregisterElapsedTimeCallback(Controller.TimerId);
    }
}

} // namespace

// Nothing of the controller goes into the key, so a new controller for the same condition reaches
// the timer its predecessor started.
uint64 QuestConditionTimerKey(const UQuestConditionType& Condition) { return QuestNodeFullPathKey(Condition.GetQuestNode(), Condition.ConditionId); }

// --- timers ---

bool UQuestConditionTimerType::EvaluateCondition() const { return ControllerLatch<UQuestConditionTimerType_Controller>(*this); }

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionTimerType)

void UQuestConditionTimerType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionTimerType>(GetOwner());
    // The zero just fills the argument when the cast fails; StartConditionTimer checks the owner
    // again for itself. TotalTime is passed unconverted to the real-time service.
    StartConditionTimer<URealTimeSystemInterface>(*this, Context, Condition ? Condition->TotalTime : 0.0f);
}

void UQuestConditionTimerType_Controller::Stop(FQuestRunContext&) { StopConditionTimer<URealTimeSystemInterface>(*this); }

// Runs when the service reports the countdown over. The latch has to be set here because
// EvaluateCondition compares no times and would otherwise have nothing to report.
void UQuestConditionTimerType_Controller::OnElapsed() { LatchAndWake(); }

bool UQuestConditionGameTimerType::EvaluateCondition() const { return ControllerLatch<UQuestConditionGameTimerType_Controller>(*this); }

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionGameTimerType)

void UQuestConditionGameTimerType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionGameTimerType>(GetOwner());
    // The game-time service is given whole milliseconds. The cast on the zero keeps both branches
    // int64, so TDuration is deduced the same way as for a real duration.
    StartConditionTimer<UGameTimeSystemInterface>(*this, Context, Condition ? Condition->GameTimeToPass.ToMilliseconds() : int64(0));
}

void UQuestConditionGameTimerType_Controller::Stop(FQuestRunContext&) { StopConditionTimer<UGameTimeSystemInterface>(*this); }

void UQuestConditionGameTimerType_Controller::OnElapsed() { LatchAndWake(); }

// --- time-progression zone ---

bool UQuestConditionTimeProgressionZoneType::EvaluateCondition() const { return ControllerLatch<UQuestConditionTimeProgressionZoneType_Controller>(*this); }

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionTimeProgressionZoneType)

bool UQuestConditionTimeProgressionZoneType::OnTriggerNoticeStateUpdated(bool bActive, EQuestTimeProgressionType Progression, bool bManual) const
{
    // A notice counts when it is active and names a progression. A manual one needs bAcceptManual
    // too: active, not None and manual gives false with the flag off and true with it on.
    return bActive && Progression != EQuestTimeProgressionType::None && (!bManual || bAcceptManual);
}

// Covers a controller destroyed without Stop. After a Stop the handle is already reset, so this
// second Unbind changes nothing.
UQuestConditionTimeProgressionZoneType_Controller::~UQuestConditionTimeProgressionZoneType_Controller() { Unbind(); }

void UQuestConditionTimeProgressionZoneType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UGameInstance* GameInstance = Condition ? QuestConditionGameInstance(*Condition) : nullptr;
    UQuestMiddlemanSystemInterface* Found = GameInstance ? GameInstance->GetSubsystem<UQuestMiddlemanSystemInterface>() : nullptr;
    // The valid handle marks a live subscription, so a repeated Start adds no second one and a
    // single notice is handled once.
    if (!Found || Handle.IsValid())
    {
        return;
    }
    Middleman = Found;
    Handle = Found->OnTriggerNoticeStateUpdated.AddUObject(this, &UQuestConditionTimeProgressionZoneType_Controller::HandleNoticeState);
}

void UQuestConditionTimeProgressionZoneType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// The middleman is held weakly and may be gone before the controller, in which case there is
// nothing to remove from. Clearing the handle is what allows the next Start to subscribe.
void UQuestConditionTimeProgressionZoneType_Controller::Unbind()
{
    if (UQuestMiddlemanSystemInterface* Found = Middleman.Get(); Found && Handle.IsValid())
    {
        Found->OnTriggerNoticeStateUpdated.Remove(Handle);
    }
    Middleman.Reset();
    Handle.Reset();
}

void UQuestConditionTimeProgressionZoneType_Controller::HandleNoticeState(bool bActive, EQuestTimeProgressionType Progression, bool bManual)
{
    const auto* Condition = Cast<UQuestConditionTimeProgressionZoneType>(GetOwner());
    if (Condition && Condition->OnTriggerNoticeStateUpdated(bActive, Progression, bManual))
    {
        // Latched because the notice is not kept anywhere in this controller: once the handler
        // returns, an evaluation could not tell that it had matched.
        LatchAndWake();
    }
}

// --- days passed ---

bool UQuestConditionDaysPassedBaseType::EvaluateCondition() const
{
    const UTimeSystemInterface* Clock = QuestConditionClock(*this);
    // False without a clock, and false when CompareFactValue yields no result. The current day is
    // the left operand and GetDay the right one, so the order matters for operators such as
    // less-than.
    return Clock && CompareFactValue(GetOperator(), Clock->GetCurrentDay(), GetDay()).value_or(false);
}

// The controller reaches its condition through the common base and EvaluateCondition, so it can
// serve any days-passed type that keeps this class.
UClass* UQuestConditionDaysPassedBaseType::GetControllerClass() const { return UQuestConditionDaysPassedBaseType_Controller::StaticClass(); }

// The goal day comes from the clock, with the DaysToPass setting as the fallback.
// EvaluateCondition is already false without a clock, so the fallback matters to other callers of
// GetDay.
int32 UQuestConditionThirtyDaysPassedType::GetDay() const
{
    const UTimeSystemInterface* Clock = QuestConditionClock(*this);
    return Clock ? Clock->GetMainGoalDay() : GetDefault<UQuestSettings>()->DaysToPass;
}

UQuestConditionDaysPassedBaseType_Controller::~UQuestConditionDaysPassedBaseType_Controller() { Unbind(); }

void UQuestConditionDaysPassedBaseType_Controller::Start(FQuestRunContext&)
{
    BindClockOnce(*this, Clock, Handle, [this](UTimeSystemInterface& Found) {
        return Found.AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &UQuestConditionDaysPassedBaseType_Controller::OnDayTimeChanged));
    });
}

void UQuestConditionDaysPassedBaseType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionDaysPassedBaseType_Controller::Unbind() { UnbindClock(Clock, Handle, &UTimeSystemInterface::RemoveOnDayTimeChanged); }

// The times are ignored: the event is just a cue to compare the day again, and the node is woken
// if that comparison holds.
void UQuestConditionDaysPassedBaseType_Controller::OnDayTimeChanged(int64, int64) { WakeWhenHolds(*this); }

// --- day phase ---

bool UQuestConditionDayPhaseType::EvaluateCondition() const
{
    const UTimeSystemInterface* Clock = QuestConditionClock(*this);
    // Each phase is asked of the clock separately. A DayPhase other than Day or Night matches
    // neither test and gives false.
    return Clock && ((DayPhase == EDayPhase::Day && Clock->IsDay()) || (DayPhase == EDayPhase::Night && Clock->IsNight()));
}

UClass* UQuestConditionDayPhaseType::GetControllerClass() const { return UQuestConditionDayPhaseType_Controller::StaticClass(); }

UQuestConditionDayPhaseType_Controller::~UQuestConditionDayPhaseType_Controller() { Unbind(); }

void UQuestConditionDayPhaseType_Controller::Start(FQuestRunContext&)
{
    BindClockOnce(*this, Clock, Handle, [this](UTimeSystemInterface& Found) {
        return Found.AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UQuestConditionDayPhaseType_Controller::OnDayPhaseChanged));
    });
}

void UQuestConditionDayPhaseType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionDayPhaseType_Controller::Unbind() { UnbindClock(Clock, Handle, &UTimeSystemInterface::RemoveOnDayPhaseChanged); }

void UQuestConditionDayPhaseType_Controller::OnDayPhaseChanged(EDayPhase) { WakeWhenHolds(*this); }

// --- game-time period ---

int64 UQuestConditionGameTimePeriodType::GetStartOfDayMs() const { return DayTimeMs(DayTimeStart); }

int64 UQuestConditionGameTimePeriodType::GetEndOfDayMs() const { return DayTimeMs(DayTimeEnd); }

// Both ends are inclusive, and an End earlier than Start means the period runs past midnight. For
// 22:00 to 06:00 at 02:00, Now becomes 26:00 and End 30:00, so the test holds. For 08:00 to 10:00
// at 07:00, Now becomes 31:00 and lies past End. When Start equals End the period is a single
// millisecond. Start and End must already be times of day, as only Now is reduced.
bool UQuestConditionGameTimePeriodType::IsInPeriod(int64 Start, int64 End, int64 Now)
{
    Now = TimeOfDay(Now);
    if (Now < Start)
    {
        Now += MsPerDay;
    }
    if (End < Start)
    {
        End += MsPerDay;
    }
    return Start <= Now && Now <= End;
}

// Catches a clock jump that covers the whole period, with neither endpoint of the jump having to
// lie inside it. From 20:00 to 07:00 over 22:00 to 06:00, EndAfter is 30:00 and NowAfter 31:00, so
// the result is true. A Now earlier than Previous is read as having crossed midnight.
bool UQuestConditionGameTimePeriodType::PassesOverPeriod(int64 Start, int64 End, int64 Previous, int64 Now)
{
    const int64 EndAfter = End < Start ? End + MsPerDay : End;
    const int64 NowAfter = Now < Previous ? Now + MsPerDay : Now;
    return Previous <= Start && EndAfter <= NowAfter;
}

bool UQuestConditionGameTimePeriodType::EvaluateCondition() const
{
    const UTimeSystemInterface* Clock = QuestConditionClock(*this);
    return Clock && IsInPeriod(GetStartOfDayMs(), GetEndOfDayMs(), Clock->GetCurrentTime());
}

UClass* UQuestConditionGameTimePeriodType::GetControllerClass() const { return UQuestConditionGameTimePeriodType_Controller::StaticClass(); }

UQuestConditionGameTimePeriodType_Controller::~UQuestConditionGameTimePeriodType_Controller() { Unbind(); }

void UQuestConditionGameTimePeriodType_Controller::Start(FQuestRunContext&)
{
    BindClockOnce(*this, Clock, Handle, [this](UTimeSystemInterface& Found) {
        return Found.AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &UQuestConditionGameTimePeriodType_Controller::OnDayTimeChanged));
    });
}

void UQuestConditionGameTimePeriodType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionGameTimePeriodType_Controller::Unbind() { UnbindClock(Clock, Handle, &UTimeSystemInterface::RemoveOnDayTimeChanged); }

// Wakes the node straight from the event and does not go through WakeWhenHolds. After a jump from
// 07:00 to 11:00 over a period of 08:00 to 10:00, EvaluateCondition is false at 11:00, so a wake
// that depended on it would be lost.
void UQuestConditionGameTimePeriodType_Controller::OnDayTimeChanged(int64 Previous, int64 Now)
{
    const auto* Condition = Cast<UQuestConditionGameTimePeriodType>(GetOwner());
    if (!Condition)
    {
        return;
    }
    const int64 Start = Condition->GetStartOfDayMs();
    const int64 End = Condition->GetEndOfDayMs();
    // The whole-period test takes both times modulo one day, whatever form the clock delivers them in.
    if (UQuestConditionGameTimePeriodType::IsInPeriod(Start, End, Now) ||
        UQuestConditionGameTimePeriodType::PassesOverPeriod(Start, End, TimeOfDay(Previous), TimeOfDay(Now)))
    {
        WakeUpQuestNode(FindOuterWaitingNode(this), -1);
    }
}
