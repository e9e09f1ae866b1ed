// The time conditions: the real-time and game-time timers over recording timer services, and the kinds that read the
// clock (days passed and the deadline day, the day phase and a period of the day) over a clock double that the tests
// move, with a quest runtime double that records the wake-ups.
#include "QuestConditionTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionDayPhaseType.h"
#include "Quest/Conditions/QuestConditionDaysPassedType.h"
#include "Quest/Conditions/QuestConditionGameTimePeriodType.h"
#include "Quest/Conditions/QuestConditionGameTimerType.h"
#include "Quest/Conditions/QuestConditionTimeProgressionZoneType.h"
#include "Quest/Conditions/QuestConditionTimerType.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "Conditions/QuestConditionLogicalType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "Quest/Conditions/QuestConditionThirtyDaysPassedType.h"
#include "Quest/QuestNodePause.h"
#include "QuestSettings.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Core/StringUtils.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using GameTime::MsPerHour;
using GameTime::MsPerMinute;

// Timers by key as the services keep them: what each was asked for, and the callbacks to run.
struct FRecordedTimers
{
    // An entry lives from its registration until it elapses or is removed. Registering a key again
    // replaces the callback that was there.
    std::map<uint64, FElapsedTimeCallback> Running;
    // Requests as text in the order they came in. The tests compare the exact strings, so the
    // formats below are part of the expectations.
    std::vector<FString> Calls;
    // What a loaded save holds: keys whose wait is still running, or ran out before the save.
    std::map<uint64, bool> Loaded;
    // Plays the service after a load. A key marked true in Loaded ran out before the save, so its
    // second callback runs at once, inside this call, and nothing is kept. Any other key counts as
    // still running and waits for Elapse.
    void OnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed)
    {
        Calls.push_back(QS::Printf("OnLoad %llu", (unsigned long long)Key));
        // A key the test never mentioned is added here as false, so it is treated as still
        // running.
        if (Loaded[Key])
        {
            OnAlreadyElapsed.ExecuteIfBound();
            return;
        }
        Running[Key] = std::move(Callback);
    }
    void Start(uint64 Key, FString Call, FElapsedTimeCallback Callback)
    {
        Calls.push_back(std::move(Call));
        Running[Key] = std::move(Callback);
    }
    // Logged even if no such timer is running, so a test can notice a needless removal. Erasing a
    // missing key does nothing.
    void Remove(uint64 Key)
    {
        Calls.push_back("Remove");
        Running.erase(Key);
    }
    // Runs out one timer by hand. The key must be running, because at() throws otherwise.
    void Elapse(uint64 Key)
    {
        FElapsedTimeCallback Callback = std::move(Running.at(Key));
        // The entry is gone before the callback runs, so the callback finds no timer under its key
        // and may register a new one without losing it to this erase.
        Running.erase(Key);
        Callback.ExecuteIfBound();
    }
};

// Game-time service without a clock of its own: durations are 64-bit milliseconds and a timer ends
// when the test calls Elapse on the recorder. The remaining time is a constant 0, so nothing here
// can test a countdown's progress.
class UTimerTestGameTime : public UGameTimeSystemInterface
{
    QS_CLASS(UTimerTestGameTime, UGameTimeSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    int64 GetRemainingTime(uint64) const override { return 0; }
    // True from the registration until the timer elapses or is removed, which is how a second
    // start can learn that a countdown already runs.
    bool HasRegisterElapsedTimeCallback(uint64 Key) const override { return Timers.Running.contains(Key); }
    void RegisterElapsedTimeCallback(uint64 Key, int64 Duration, FElapsedTimeCallback Callback) override
    {
        // The text holds the duration and not the key: one hour gives "Start 3600000".
        Timers.Start(Key, QS::Printf("Start %lld", (long long)Duration), std::move(Callback));
    }
    void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) override
    {
        Timers.OnLoad(Key, std::move(Callback), std::move(OnAlreadyElapsed));
    }
    void UnregisterElapsedTimeCallback(uint64 Key) override { Timers.Remove(Key); }
    FRecordedTimers Timers;
};

// The real-time counterpart, with durations as float seconds. It has its own recorder, so calls to
// the two services never mix in one list.
class UTimerTestRealTime : public URealTimeSystemInterface
{
    QS_CLASS(UTimerTestRealTime, URealTimeSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    float GetElapsedTime() const override { return 0.0f; }
    float GetRemainingTime(uint64) const override { return 0.0f; }
    bool HasRegisterElapsedTimeCallback(uint64 Key) const override { return Timers.Running.contains(Key); }
    void RegisterElapsedTimeCallback(uint64 Key, float Duration, FElapsedTimeCallback Callback) override
    {
        // Printed with one decimal and a unit, so a real-time entry reads "Start 2.0 s" and cannot
        // be taken for a game-time one.
        Timers.Start(Key, QS::Printf("Start %.1f s", Duration), std::move(Callback));
    }
    void RegisterElapsedTimeCallbackOnLoad(uint64 Key, FElapsedTimeCallback Callback, FElapsedTimeCallback OnAlreadyElapsed) override
    {
        Timers.OnLoad(Key, std::move(Callback), std::move(OnAlreadyElapsed));
    }
    void UnregisterElapsedTimeCallback(uint64 Key) override { Timers.Remove(Key); }
    FRecordedTimers Timers;
};

// Gives the conditions a clock and two timer services that move only when a test says so. Wakes()
// from the base fixture shows whether a watched condition woke its node.
class QuestTimeConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        // The two lists run in the same order: each double stands under the position of the
        // interface it replaces.
        SetUpWithDoubles({UTestTimeSystem::StaticClass(), UTimerTestGameTime::StaticClass(), UTimerTestRealTime::StaticClass()},
                         {UTimeSystemInterface::StaticClass(), UGameTimeSystemInterface::StaticClass(), URealTimeSystemInterface::StaticClass()});
    }
    UTestTimeSystem* Clock() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    // Returns the recorder by reference, so a test that clears Calls clears the service's own
    // list.
    FRecordedTimers& GameTimers() const { return GameInstance()->GetSubsystem<UTimerTestGameTime>()->Timers; }
    FRecordedTimers& RealTimers() const { return GameInstance()->GetSubsystem<UTimerTestRealTime>()->Timers; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTimerTestGameTime, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTimerTestRealTime, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

TEST_F(QuestTimeConditionTest, AGameTimeTimerAsksForItsDurationInSixtyFourBitMillisecondsOnceAndLatchesWhenItRunsOut)
{
    // The fields are days, hours, minutes and seconds. 1 day 2 hours is 26 * 3600000 = 93600000
    // ms, and 1 minute 30 seconds is 90000 ms. 255 days come to 22032000000 ms, far above the
    // 2147483647 a 32-bit integer can hold, so a 32-bit step in the conversion would show here.
    const struct
    {
        FDayTimeEx Duration;
        const char* Expected;
    } Cases[] = {
        {{1, 2, 0, 0}, "Start 93600000"},
        {{255, 0, 0, 0}, "Start 22032000000"},
        {{0, 0, 1, 30}, "Start 90000"},
    };
    for (const auto& Case : Cases)
    {
        auto* Condition = NewObject<UQuestConditionGameTimerType>(Node);
        Condition->GameTimeToPass = Case.Duration;
        GameTimers().Calls.clear();
        auto* Controller = Watch<UQuestConditionGameTimerType_Controller>(Condition);
        EXPECT_EQ(GameTimers().Calls, std::vector<FString>{Case.Expected});
        // Takes the countdown away again, so that the next condition on the same node starts with
        // none running.
        Controller->Stop(Context);
    }

    auto* Condition = NewObject<UQuestConditionGameTimerType>(Node);
    Condition->GameTimeToPass = {0, 1, 0, 0};
    GameTimers().Calls.clear();
    auto* Controller = Watch<UQuestConditionGameTimerType_Controller>(Condition);
    // Two controllers on one condition share its timer id. The second finds the countdown running
    // and must leave it alone, since a new start would reset the wait.
    auto* Again = Watch<UQuestConditionGameTimerType_Controller>(Condition);
    EXPECT_EQ(GameTimers().Calls.size(), 1u) << "a second activation starts no second timer";
    EXPECT_EQ(Again->TimerId, Controller->TimerId);
    EXPECT_FALSE(Controller->IsLatched());
    GameTimers().Elapse(Controller->TimerId);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_EQ(Wakes(), std::vector<int32>{-1});
    // Emptied just before Stop, so that a "Remove" caused by Stop would be the one entry in it.
    GameTimers().Calls.clear();
    Controller->Stop(Context);
    EXPECT_TRUE(GameTimers().Calls.empty()) << "a timer that ran out is not removed again";
}

TEST_F(QuestTimeConditionTest, ARestoredTimerRebindsToTheRunningCountdownOrLatchesWhenItRanOutBeforeTheSave)
{
    auto* Condition = NewObject<UQuestConditionTimerType>(Node);
    Condition->TotalTime = 2.0f;
    FQuestRunContext Restore = Context;
    // In this mode Start has to take up the saved countdown. Beginning a new one would make the
    // player wait the full time again after every load.
    Restore.Mode = EQuestActivationMode::Restore;
    // The key comes from the condition and not from a controller, so a controller created after
    // the load arrives at the same key as the one before the save.
    const uint64 Key = QuestConditionTimerKey(*Condition);

    // Built by hand because it must start with the Restore context instead of the fixture's usual
    // one.
    auto* Running = NewObject<UQuestConditionTimerType_Controller>(World());
    Running->Owner = Condition;
    Running->Node = Node;
    Running->Start(Restore);
    EXPECT_EQ(RealTimers().Calls, std::vector<FString>{QS::Printf("OnLoad %llu", (unsigned long long)Key)}) << "no new countdown";
    EXPECT_FALSE(Running->IsLatched());
    // Loaded has no entry for the key, so the callback was kept as running and can elapse like
    // that of a fresh timer.
    RealTimers().Elapse(Key);
    EXPECT_TRUE(Running->IsLatched());

    // Now the service reports the wait as over. The callback comes during Start, so the controller
    // is latched as soon as Start returns, with no call to Elapse.
    RealTimers().Loaded[Key] = true;
    auto* Elapsed = NewObject<UQuestConditionTimerType_Controller>(World());
    Elapsed->Owner = Condition;
    Elapsed->Node = Node;
    Elapsed->Start(Restore);
    EXPECT_TRUE(Elapsed->IsLatched()) << "ran out during the load";
    // One wake from each of the two controllers: running out before the save wakes the node just
    // as running out afterwards does.
    EXPECT_EQ(Wakes(), (std::vector<int32>{-1, -1}));

    RealTimers().Calls.clear();
    // A condition with its default time still asks the service for a countdown, one of 0 seconds,
    // and does not latch on its own.
    auto* Fresh = Watch<UQuestConditionTimerType_Controller>(NewObject<UQuestConditionTimerType>(Node));
    EXPECT_EQ(RealTimers().Calls, std::vector<FString>{"Start 0.0 s"});
    Fresh->Stop(Context);
    // This timer has not run out, so Stop must remove it; otherwise its callback would outlive the
    // watch.
    EXPECT_EQ(RealTimers().Calls.back(), "Remove");
}

TEST_F(QuestTimeConditionTest, TwoTimersOfOneNodeKeepTheirOwnCountdowns)
{
    // Both timers sit under one logical condition in the same node, so the node alone cannot tell
    // them apart. Their ConditionId is what differs.
    auto* Logical = NewObject<UQuestConditionLogicalType>(Node);
    auto* First = NewObject<UQuestConditionGameTimerType>(Logical);
    First->ConditionId = 1;
    First->GameTimeToPass = {0, 1, 0, 0};
    auto* Second = NewObject<UQuestConditionGameTimerType>(Logical);
    Second->ConditionId = 2;
    Second->GameTimeToPass = {0, 3, 0, 0};
    Logical->Conditions = {First, Second};
    // With equal keys the second registration would replace the first, and one of the two waits
    // would never end.
    EXPECT_NE(QuestConditionTimerKey(*First), QuestConditionTimerKey(*Second));
    auto* FirstWatch = Watch<UQuestConditionGameTimerType_Controller>(First);
    auto* SecondWatch = Watch<UQuestConditionGameTimerType_Controller>(Second);
    // 1 hour is 3600000 ms and 3 hours are 10800000 ms, in the order in which they were watched.
    EXPECT_EQ(GameTimers().Calls, (std::vector<FString>{"Start 3600000", "Start 10800000"}));
    GameTimers().Elapse(FirstWatch->TimerId);
    EXPECT_TRUE(FirstWatch->IsLatched());
    EXPECT_FALSE(SecondWatch->IsLatched());
    // The first timer's end must leave the second one's entry in place.
    EXPECT_TRUE(GameTimers().Running.contains(SecondWatch->TimerId));
}

TEST_F(QuestTimeConditionTest, DaysPassedComparesTheClocksDayByItsOperatorAndWakesOnlyWhileItHolds)
{
    using enum EComparisonOperator;
    // The clock's day stands on the left and the condition's day, 3, on the right: Lesser on day 3
    // asks 3 < 3 and fails, Greater on day 4 asks 4 > 3 and holds. The last case casts 9 to an
    // operator and expects false even though the days are equal.
    const struct
    {
        EComparisonOperator Operator;
        int32 Today;
        bool bExpected;
    } Cases[] = {
        {LesserOrEqual, 3, true}, {LesserOrEqual, 4, false}, {Lesser, 3, false}, {Greater, 4, true}, {Greater, 3, false},
        {GreaterOrEqual, 3, true}, {Equal, 3, true}, {Equal, 2, false}, {NotEqual, 2, true}, {EComparisonOperator(9), 3, false},
    };
    auto* Condition = NewObject<UQuestConditionDaysPassedType>(Node);
    Condition->Day = 3;
    for (const auto& Case : Cases)
    {
        Condition->Operator = Case.Operator;
        Clock()->CurrentDay = Case.Today;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bExpected) << int(Case.Operator) << " on day " << Case.Today;
    }
    // The answer can change back, for example Equal holds on day 3 and no longer on day 4, so it
    // must not be treated as settled.
    EXPECT_FALSE(Condition->IsFinal());

    Condition->Operator = GreaterOrEqual;
    Clock()->CurrentDay = 2;
    auto* Controller = Watch<UQuestConditionDaysPassedBaseType_Controller>(Condition);
    // 50 hours is 2 days and 2 hours, in line with the day set above. The clock has moved, but 2
    // >= 3 fails, so the node stays asleep.
    Clock()->MoveClockTo(50 * MsPerHour);
    EXPECT_TRUE(Wakes().empty()) << "day 2 of 3";
    // Set before the clock moves, because the controller checks the condition when the move is
    // announced. 80 hours is 3 days and 8 hours.
    Clock()->CurrentDay = 3;
    Clock()->MoveClockTo(80 * MsPerHour);
    EXPECT_EQ(Wakes(), std::vector<int32>{-1});
    Controller->Stop(Context);
    EXPECT_FALSE(Controller->IsBound());
    // The condition still holds on day 3, so this move would wake the node again if the controller
    // were still listening.
    Clock()->MoveClockTo(90 * MsPerHour);
    EXPECT_EQ(Wakes().size(), 1u) << "unbound once stopped";
}

TEST_F(QuestTimeConditionTest, TheDeadlineIsTheClocksDeadlineDayOrTheSettingsDaysWithoutAClock)
{
    auto* Condition = NewObject<UQuestConditionThirtyDaysPassedType>(Node);
    // A value picked for the test, which shows that the day is read from the clock.
    Clock()->MainGoalDay = 33;
    EXPECT_EQ(Condition->GetDay(), 33);
    Clock()->CurrentDay = 32;
    EXPECT_FALSE(Condition->EvaluateCondition());
    // Reaching the deadline day is enough: 32 is too early and 33 already counts.
    Clock()->CurrentDay = 33;
    EXPECT_TRUE(Condition->EvaluateCondition());
    // A condition outside any world reaches no clock.
    auto* Loose = NewObject<UQuestConditionThirtyDaysPassedType>(GetTransientPackage());
    // Without a clock the day falls back to the settings' default.
    EXPECT_EQ(Loose->GetDay(), GetDefault<UQuestSettings>()->DaysToPass);
    // There is a deadline but no current day to hold against it, so the answer is false.
    EXPECT_FALSE(Loose->EvaluateCondition());
}

TEST_F(QuestTimeConditionTest, TheDayPhaseHoldsInItsPhaseAndNoneNever)
{
    auto* Condition = NewObject<UQuestConditionDayPhaseType>(Node);
    // Runs all three phases against both states of the clock. None is false by day and by night,
    // so it is not a wildcard.
    for (const bool bDay : {true, false})
    {
        Clock()->bDay = bDay;
        Condition->DayPhase = EDayPhase::Day;
        EXPECT_EQ(Condition->EvaluateCondition(), bDay);
        Condition->DayPhase = EDayPhase::Night;
        EXPECT_EQ(Condition->EvaluateCondition(), !bDay);
        Condition->DayPhase = EDayPhase::None;
        EXPECT_FALSE(Condition->EvaluateCondition());
    }
    Condition->DayPhase = EDayPhase::Night;
    auto* Controller = Watch<UQuestConditionDayPhaseType_Controller>(Condition);
    // The flag is set before each broadcast, so the clock's state and the announced phase agree
    // whichever of them the controller goes by.
    Clock()->bDay = true;
    Clock()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_TRUE(Wakes().empty());
    Clock()->bDay = false;
    Clock()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Wakes(), std::vector<int32>{-1});
    Controller->Stop(Context);
    // Repeats the phase that woke the node before, so only the stop can account for the unchanged
    // count.
    Clock()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Wakes().size(), 1u);
}

TEST_F(QuestTimeConditionTest, APeriodOfTheDayHoldsInsideItAlsoOverMidnight)
{
    // Turns a time of day into milliseconds, widening to 64 bits before it multiplies: At(10, 30)
    // is 37800000.
    const auto At = [](int32 Hour, int32 Minute = 0) { return int64(Hour) * MsPerHour + int64(Minute) * MsPerMinute; };
    // Both ends belong to the period. From 22 to 4 the start is later than the end, so a time is
    // inside if it is at or after 22:00 or at or before 4:00: 23:00 and 3:00 hold, 4:01 does not.
    // From 10 to 10 is the single moment 10:00, and 1000 ms later it is over. The last case lies
    // five days on and must count by its time of day, 10:30.
    const struct
    {
        int32 StartHour, EndHour;
        int64 Now;
        bool bExpected;
    } Cases[] = {
        {22, 4, At(23), true},
        {22, 4, At(3), true},
        {22, 4, At(12), false},
        {22, 4, At(22), true},
        {22, 4, At(4), true},
        {22, 4, At(4, 1), false},
        {10, 11, At(10, 30), true},
        {10, 11, At(9, 59), false},
        {10, 10, At(10), true},
        {10, 10, At(10) + 1000, false},
        {10, 10, At(9, 59), false},
        {10, 11, 5 * GameTime::MsPerDay + At(10, 30), true},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UQuestConditionGameTimePeriodType::IsInPeriod(At(Case.StartHour), At(Case.EndHour), Case.Now), Case.bExpected)
            << Case.StartHour << "-" << Case.EndHour << " at " << Case.Now / MsPerMinute << " min";
    }
    auto* Condition = NewObject<UQuestConditionGameTimePeriodType>(Node);
    Condition->DayTimeStart = {22, 0, 0};
    Condition->DayTimeEnd = {4, 0, 0};
    // The same check through the condition and the clock, on day 3, so the whole days have to be
    // taken off here as well.
    Clock()->CurrentTime = 3 * GameTime::MsPerDay + At(23);
    EXPECT_TRUE(Condition->EvaluateCondition());
    Clock()->CurrentTime = 3 * GameTime::MsPerDay + At(12);
    EXPECT_FALSE(Condition->EvaluateCondition());
}

TEST_F(QuestTimeConditionTest, APeriodsNodeWakesWhenTheClockLandsInsideOrJumpsOverTheWholePeriod)
{
    const auto At = [](int32 Hour, int32 Minute = 0) { return int64(Hour) * MsPerHour + int64(Minute) * MsPerMinute; };
    auto* Condition = NewObject<UQuestConditionGameTimePeriodType>(Node);
    Condition->DayTimeStart = {10, 0, 0};
    Condition->DayTimeEnd = {11, 0, 0};
    auto* Controller = Watch<UQuestConditionGameTimePeriodType_Controller>(Condition);
    // Checking just the time the clock lands on would miss the first jump: 12:00 is outside 10 to
    // 11, yet the whole period was passed. In the last jump the clock goes from 12:00 over
    // midnight to 9:00 and stops an hour before the period begins.
    const struct
    {
        int64 From, To;
        bool bWakes;
    } Jumps[] = {
        {At(9), At(12), true},       // over the whole period
        {At(9), At(10, 30), true},   // into it
        {At(11, 30), At(12), false}, // after it
        {At(8), At(9), false},
        {At(12), At(9), false},      // round the day, short of the period
    };
    for (const auto& Jump : Jumps)
    {
        // One controller serves all the jumps, so earlier wakes are cleared to judge each jump
        // alone.
        Wakes().clear();
        // A plain assignment announces nothing; the controller hears of the move on the next line,
        // which starts from here.
        Clock()->CurrentTime = Jump.From;
        Clock()->MoveClockTo(Jump.To);
        EXPECT_EQ(!Wakes().empty(), Jump.bWakes) << Jump.From / MsPerMinute << " to " << Jump.To / MsPerMinute << " min";
    }
    Controller->Stop(Context);
    Wakes().clear();
    // Lands inside the period, which would wake the node if the controller were still bound.
    Clock()->MoveClockTo(At(10, 30));
    EXPECT_TRUE(Wakes().empty());
}

TEST_F(QuestTimeConditionTest, ATimeProgressionNoticeLatchesWhenOnWithACostAndByHandOnlyWhenAccepted)
{
    auto* Condition = NewObject<UQuestConditionTimeProgressionZoneType>(Node);
    // A notice latches if it is active, its progression is not None, and it is either not manual
    // or the condition accepts manual ones. Cases two and three differ in the acceptance alone.
    // The last case is active and not manual but has no progression, so it fails.
    const struct
    {
        bool bActive;
        EQuestTimeProgressionType Progression;
        bool bManual, bAcceptManual;
        bool bLatches;
    } Cases[] = {
        {true, EQuestTimeProgressionType::Small, false, false, true},
        {true, EQuestTimeProgressionType::Small, true, false, false},
        {true, EQuestTimeProgressionType::Small, true, true, true},
        {false, EQuestTimeProgressionType::Small, false, false, false},
        {true, EQuestTimeProgressionType::None, false, true, false},
    };
    auto* Middleman = GameInstance()->GetSubsystem<UQuestMiddlemanSystemInterface>();
    ASSERT_NE(Middleman, nullptr);
    for (const auto& Case : Cases)
    {
        // Set before the controller starts, so each case is watched with its own setting from the
        // beginning.
        Condition->bAcceptManual = Case.bAcceptManual;
        Wakes().clear();
        auto* Controller = Watch<UQuestConditionTimeProgressionZoneType_Controller>(Condition);
        Middleman->OnTriggerNoticeStateUpdated.Broadcast(Case.bActive, Case.Progression, Case.bManual);
        EXPECT_EQ(Controller->IsLatched(), Case.bLatches) << int(Case.Progression) << Case.bActive << Case.bManual << Case.bAcceptManual;
        // The wake goes with the latch: one if the notice was taken, none if it was ignored.
        EXPECT_EQ(Wakes().size(), Case.bLatches ? 1u : 0u);
        Controller->Stop(Context);
        // Cleared by hand, so that a latch left from the case itself is not mistaken for one set
        // after the stop.
        Controller->SetLatched(false);
        // Active, with a progression and not manual: this notice would latch under either setting
        // of bAcceptManual, so the check holds for every case.
        Middleman->OnTriggerNoticeStateUpdated.Broadcast(true, EQuestTimeProgressionType::Small, false);
        EXPECT_FALSE(Controller->IsLatched()) << "stopped";
    }
}
