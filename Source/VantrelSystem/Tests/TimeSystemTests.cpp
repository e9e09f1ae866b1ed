/*
 * Drives the game clock through a running engine loop and checks its arithmetic, phase
 * transitions, interpolation, queries and save record. The fixture puts doubles in place of the
 * save system, the quest system and the communities, and turns the clock's delegates into lines of
 * text, so a test can compare one ordered list. Time added within a phase takes effect at once,
 * while time that crosses into another phase is queued and applied over later ticks, which is why
 * many tests tick the loop before they look. The record tests write the clock's state and read it
 * back after a new start of play, or feed it hand-written records that it must accept or refuse.
 */
#include "PopulationDoubles.h"
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/TimeSystemImpl.h"
#include "TimeSystem/TimeSystemUserSettings.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"

#include <limits>
#include <map>

using namespace GameTime;

namespace
{

// Counts how often the clock asks it and can run a function inside the query, which lets a test
// change the list of blockers while the clock is going through it.
class UTestPhaseBlocker : public UObject, public IDayPhaseChangeBlockerInterface
{
    QS_CLASS(UTestPhaseBlocker, UObject)
public:
    bool IsBlockingDayPhaseChange() const override
    {
        ++Asked;
        if (OnAsked)
        {
            OnAsked();
        }
        return bBlocking;
    }
    bool bBlocking = true;
    // Mutable because the query that counts is const.
    mutable int32 Asked = 0;
    std::function<void()> OnAsked;
};

// Drops the day, so equal hours on different days read the same: a jump of 24 hours from 11:00
// shows as 11:00>11:00.
FString HourMinute(int64 Time)
{
    const FDayTime T = ToDayTime(Time);
    return QS::Printf("%02d:%02d", T.Hour, T.Minute);
}

FString PhaseName(EDayPhase Phase) { return Phase == EDayPhase::Day ? "Day" : Phase == EDayPhase::Night ? "Night" : "None"; }

// Milliseconds since midnight of day 0, not since the day start: a new game's 08:00 is At(0, 8),
// and 02:00 in its first night is At(1, 2).
constexpr int64 At(int64 Day, int64 Hour, int64 Minute = 0) { return Day * MsPerDay + Hour * MsPerHour + Minute * MsPerMinute; }

class TimeSystemTest : public FEngineTest
{
protected:
    // The services whose usual implementations are kept out. It is virtual so that a derived
    // fixture can remove one more without supplying a double for it.
    virtual std::vector<const UClass*> ReplacedServices() const
    {
        return {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass()};
    }
    void SetUp() override
    {
        // Doubles and settings are prepared before the engine starts below, so the clock finds
        // both from its first moment.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestCommunity::StaticClass()},
                                 ReplacedServices());
        UVantrelSystemSettings* Settings = ChangeDefaults<UVantrelSystemSettings>();
        ChangeDefaults<UTimeSystemUserSettings>();
        ChangeDefaults<UOstraLoadingSystemSettings>();
        ChangeDefaults<UQuestSettings>();
        Settings->DayStartVideoName = "Dawn";
        Settings->NightStartVideoName = "Dusk";
        FQuestTimeProgressionTypeDefinition Small;
        Small.TimeSegments = 2;
        FQuestTimeProgressionTypeDefinition None;
        // Small is worth two segments and Minimal none. Huge gets no row at all, and the tests use
        // it for the missing case.
        Settings->QuestTimeProgressionTypes = {{EQuestTimeProgressionType::Small, Small}, {EQuestTimeProgressionType::Minimal, None}};
        FEngineTest::SetUp();
        // The screen shown at start-up has to be gone first, since the phase transitions under
        // test bring up a loading screen of their own.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Clock = GameInstance()->GetSubsystem<UTimeSystemImpl>();
        ASSERT_NE(Clock, nullptr);
        Clock->OnBeginPlay();
        // All handlers write to the same list, so a test checks the order between different
        // delegates as well as their arguments.
        Clock->OnDayPhaseTransitionApplied.AddLambda([this](EDayPhase Phase) { Events.push_back("applied " + PhaseName(Phase)); });
        Clock->OnDayPhaseSkipped.AddLambda([this](EDayPhase Phase) { Events.push_back("skipped " + PhaseName(Phase)); });
        Clock->OnDayPhaseTransitionFinished.AddLambda([this](EDayPhase Phase) { Events.push_back("finished " + PhaseName(Phase)); });
        Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateLambda([this](EDayPhase Phase) { Events.push_back("phase " + PhaseName(Phase)); }));
        Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateLambda(
            [this](int64 Previous, int64 Current) { Events.push_back("time " + HourMinute(Previous) + ">" + HourMinute(Current)); }));
        // Null in the fixture that runs without a loading system.
        if (UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>())
        {
            Loading->LoadingScreenStateChanged.AddLambda([this, Loading](ELoadingScreenState State) {
                // One line for each requested screen; its other states are not recorded.
                if (State == ELoadingScreenState::Requested)
                {
                    // The names are joined without a separator, so a screen without videos reads
                    // as "screen " with a trailing space.
                    FString Videos;
                    for (const FString& Name : Loading->GetCurrentParams().VideoNames)
                    {
                        Videos += Name;
                    }
                    Events.push_back("screen " + Videos);
                }
            });
        }
        // Drops what starting the engine and play has recorded, so a test begins with empty lists.
        Save()->Log.clear();
        Events.clear();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestSaveSystem* Save() const { return Engine()->GetEngineSubsystem<UTestSaveSystem>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }
    // Puts the clock at Time at once and forgets what that raised.
    void StartAt(int64 Time)
    {
        // The clock takes a difference, not a time: from 08:00 to 18:30 it is given 10:30. Done
        // this way, even a start in the night leaves no change pending.
        Clock->AddTimeInternal(Time - Clock->GetCurrentTime(), false, true);
        Events.clear();
        Save()->Log.clear();
    }
    // The events with the save requests after them.
    std::vector<FString> EventsAndSaves() const
    {
        // Save requests are put after all events whatever their real order, so the result shows
        // that an autosave was asked for, not when. Other entries of the log are left out.
        std::vector<FString> All = Events;
        for (const FString& Entry : Save()->Log)
        {
            if (Entry.starts_with("autosave:"))
            {
                All.push_back(Entry);
            }
        }
        return All;
    }

    UTimeSystemImpl* Clock = nullptr;
    std::vector<FString> Events;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestPhaseBlocker, "VantrelSystemTests", [](auto& C) { C.template Interface<IDayPhaseChangeBlockerInterface>(); })

TEST_F(TimeSystemTest, TheClockFollowsItsTableOfCases)
{
    // The full course of a change from day to night, shared by two cases: the screen comes up, the
    // clock jumps, the phase changes, and then the transition is reported as applied and as
    // finished.
    const std::vector<FString> NightTransition = {"screen Dusk",    "time 18:30>21:30", "phase Night", "applied Night",
                                                  "finished Night", "autosave:TimeSystem_PhaseChange|"};
    struct FCase
    {
        const char* Name;
        int64 Start; // -1: as a new game starts
        std::function<void()> Act;
        int64 ExpectedTime;
        std::vector<FString> ExpectedEvents;
    };
    // Segment boundaries lie 90 minutes apart, counted from 08:00. So 08:45, exactly halfway, goes
    // up to 09:30, while 08:44 falls back to 08:00. The same grid turns 06:00 into 06:30, since
    // the boundary before it is 05:00. Night begins at 20:00, which is a boundary too.
    const FCase Cases[] = {
        {"a new game starts at 08:00 of day 0 in the day", -1,
         [this] {
             EXPECT_TRUE(Clock->IsDay());
             EXPECT_EQ(Clock->GetCurrentDay(), 0);
             EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName(Clock->ConvertDayTimeToSegmentedTime(Clock->GetCurrentDayTime())).ToString(), "Day");
         },
         At(0, 8), {}},
        {"the day number advances at the day start, not at midnight", -1,
         [this] {
             // Day 1 begins at its 08:00, so 07:59 still belongs to day 0. With the last argument
             // true the question is about the night of that day, which begins at 20:00.
             EXPECT_FALSE(Clock->IsDayReached(At(1, 7, 59), 1, false));
             EXPECT_TRUE(Clock->IsDayReached(At(1, 8), 1, false));
             EXPECT_FALSE(Clock->IsDayReached(At(1, 8), 1, true));
             EXPECT_TRUE(Clock->IsDayReached(At(1, 20), 1, true));
             EXPECT_FALSE(Clock->IsDayNotReached(At(0, 3), 0, true));
         },
         At(0, 8), {}},
        {"45 minutes snap to the later boundary", At(0, 8), [this] { Clock->AddTime(0, 45, 0); }, At(0, 9, 30), {"time 08:00>09:30"}},
        {"44 minutes snap back and still broadcast", At(0, 8), [this] { Clock->AddTime(0, 44, 0); }, At(0, 8), {"time 08:00>08:00"}},
        {"a change into the night waits and then runs behind the loading screen", At(0, 18, 30),
         [this] {
             // 18:30 plus three hours passes 20:00, so the change only waits: the clock keeps
             // 18:30, the pending time already reads 21:30, and saving is locked until the
             // transition is over.
             Clock->AddTime(3, 0, 0);
             EXPECT_EQ(Clock->GetCurrentTime(), At(0, 18, 30));
             EXPECT_EQ(Clock->GetPendingDayTime(), (FDayTime{21, 30, 0}));
             EXPECT_TRUE(Clock->IsPhaseTransitionQueuedOrInProgress());
             EXPECT_TRUE(Clock->IsSaveLocked());
             // Less than the half second that a change waits before it starts, so nothing may have
             // been raised yet. The five seconds after it are enough for the whole transition.
             Loop.TickSeconds(0.4);
             EXPECT_TRUE(Events.empty());
             Loop.TickSeconds(5.0);
             EXPECT_FALSE(Clock->IsSaveLocked());
         },
         At(0, 21, 30), NightTransition},
        {"night to night is applied at once", At(0, 20), [this] { Clock->SetTime(6, 0, 0, false); }, At(1, 6, 30), {"time 20:00>06:30"}},
        {"a whole day passes the night: skipped, no phase change", At(0, 11),
         [this] {
             // From 11:00 a full day crosses both 20:00 and 08:00. It is therefore queued although
             // it ends in the phase it began in, and the night is reported as skipped, with no
             // phase event.
             Clock->AddTime(24 * MsPerHour);
             EXPECT_EQ(Clock->GetPendingChanges(), std::vector<int64>{MsPerDay});
             Loop.TickSeconds(5.0);
         },
         At(1, 11), {"screen Dawn", "time 11:00>11:00", "skipped Night", "applied Day", "finished Day", "autosave:TimeSystem_PhaseChange|"}},
        {"a blocker holds the change, which starts 0.5 s after the first free tick", At(0, 18, 30),
         [this] {
             // Both block by default. Gone is marked as garbage and never released, so the change
             // can only run if the clock leaves dead blockers out.
             auto* Blocker = NewObject<UTestPhaseBlocker>(GameInstance());
             auto* Gone = NewObject<UTestPhaseBlocker>(GameInstance());
             Clock->AddDayPhaseChangeBlocker(Blocker);
             Clock->AddDayPhaseChangeBlocker(Gone);
             Gone->MarkAsGarbage();
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(2.0);
             EXPECT_TRUE(Events.empty());
             Blocker->bBlocking = false;
             // The half second counts from the release, not from AddTime two seconds earlier: at
             // 0.45 s the clock is still in its normal state, at 0.55 s it has left it.
             Loop.TickSeconds(0.45);
             EXPECT_EQ(Clock->GetState(), ETimeSystemState::Normal);
             Loop.TickSeconds(0.1);
             EXPECT_NE(Clock->GetState(), ETimeSystemState::Normal);
             Loop.TickSeconds(5.0);
             // The cases share one clock, so a blocker left behind would be asked in the later
             // ones too.
             Clock->RemoveDayPhaseChangeBlocker(Blocker);
         },
         At(0, 21, 30), NightTransition},
        {"with day progression off the calendar day stays", At(0, 23),
         [this] {
             // 23:00 plus three hours gives 02:00 of the same day 0, where it would otherwise be
             // day 1. Quest progression is refused in this state, but a direct AddTime still
             // works.
             Clock->EnableDayProgression(false, false);
             EXPECT_FALSE(Clock->CanProgressTime(EQuestTimeProgressionType::Small));
             Clock->AddTime(3, 0, 0);
         },
         At(0, 2), {"time 23:00>02:00"}},
        {"enabling day progression restores the time it was disabled at", At(0, 14),
         [this] {
             // The clock remembers 14:00 here, moves on to 17:00, and goes back to 14:00 when
             // progression is enabled again. The way back is broadcast like any other change.
             Clock->EnableDayProgression(false, false);
             Clock->AddTime(3, 0, 0);
             Clock->EnableDayProgression(true, true);
         },
         At(0, 14), {"time 14:00>17:00", "time 17:00>14:00"}},
        {"without the loading screen the transition is applied at once", At(0, 18, 30),
         [this] {
             // Without the screen nothing has to be waited for after the half-second delay, so 0.6
             // s cover the whole sequence.
             GetMutableDefault<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = false;
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(0.6);
             GetMutableDefault<UTimeSystemUserSettings>()->ReloadConfig(); // for the cases after this one
         },
         At(0, 21, 30), {"time 18:30>21:30", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
        {"a skipped video leaves the list empty once", At(0, 18, 30),
         [this] {
             // The screen is still shown, only without a video. The case after this one gets its
             // video again.
             Clock->SkipVideoOnNextPhaseTransition();
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(5.0);
         },
         At(0, 21, 30), {"screen ", "time 18:30>21:30", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
        {"changes queued during a transition join it", At(0, 18, 30),
         [this] {
             Clock->AddTime(3, 0, 0);
             // Stops at the moment the transition has been requested but not yet applied. The
             // limit of 60 frames makes a clock that never starts fail the assertion below instead
             // of looping forever.
             for (int32 Frame = 0; Frame < 60 && Clock->GetState() == ETimeSystemState::Normal; ++Frame)
             {
                 Loop.Tick();
             }
             ASSERT_EQ(Clock->GetState(), ETimeSystemState::PhaseChangeRequested);
             // 3:00 and 1:30 are applied together: one jump from 18:30 to 23:00, one screen and
             // one autosave.
             Clock->AddTime(1, 30, 0);
             Loop.TickSeconds(5.0);
         },
         At(0, 23), {"screen Dusk", "time 18:30>23:00", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Puts the shared clock back to a new game, and ends a running interpolation so that none
        // carries over from the case before.
        Clock->OnBeginPlay();
        Clock->FinishTimeInterpolation();
        if (Case.Start >= 0)
        {
            StartAt(Case.Start);
        }
        Events.clear();
        Save()->Log.clear();
        Case.Act();
        // Compared as text with the calendar day, because hour and minute alone would accept the
        // right time on the wrong day.
        EXPECT_EQ(HourMinute(Clock->GetCurrentTime()) + QS::Printf(" day %lld", (long long)CalendarDay(Clock->GetCurrentTime())),
                  HourMinute(Case.ExpectedTime) + QS::Printf(" day %lld", (long long)CalendarDay(Case.ExpectedTime)));
        EXPECT_EQ(EventsAndSaves(), Case.ExpectedEvents);
        // Each case also has to leave the clock idle with an empty queue, since the next one
        // starts from there.
        EXPECT_EQ(Clock->GetState(), ETimeSystemState::Normal);
        EXPECT_TRUE(Clock->GetPendingChanges().empty());
    }
}

TEST_F(TimeSystemTest, BlockersAddedOrRemovedWhileTheBlockersAnswerChangeTheNextTickOnly)
{
    StartAt(At(0, 18, 30));
    auto* Changer = NewObject<UTestPhaseBlocker>(GameInstance());
    auto* Removed = NewObject<UTestPhaseBlocker>(GameInstance());
    auto* Added = NewObject<UTestPhaseBlocker>(GameInstance());
    // Changer itself never blocks, so the change is held first by Removed and then by Added.
    Changer->bBlocking = false;
    Removed->bBlocking = true;
    Added->bBlocking = true;
    bool bChanged = false;
    Changer->OnAsked = [&] {
        // Swaps the blockers on the first query only; otherwise each later tick would add Added
        // again.
        if (!bChanged)
        {
            bChanged = true;
            Clock->RemoveDayPhaseChangeBlocker(Removed);
            Clock->AddDayPhaseChangeBlocker(Added);
        }
    };
    Clock->AddDayPhaseChangeBlocker(Changer);
    Clock->AddDayPhaseChangeBlocker(Removed);
    Clock->AddTime(3, 0, 0);
    Loop.Tick();
    // Removed is still asked in the tick that removes it, and Added is not asked yet: the tick
    // works through the blockers as they were when it began.
    EXPECT_EQ(std::vector<int32>({Changer->Asked, Removed->Asked, Added->Asked}), std::vector<int32>({1, 1, 0}));
    Loop.Tick();
    // The next tick uses the new list, so Removed stays at one query and Added gets its first.
    EXPECT_EQ(std::vector<int32>({Changer->Asked, Removed->Asked, Added->Asked}), std::vector<int32>({2, 1, 1}));
    Clock->RemoveDayPhaseChangeBlocker(Added);
    Clock->RemoveDayPhaseChangeBlocker(Changer);
    Loop.TickSeconds(5.0);
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 21, 30)) << "with the blockers gone the change runs";
    EXPECT_EQ(Removed->Asked, 1);
}

TEST_F(TimeSystemTest, AnInterpolatedChangeJumpsTheClockAndRunsTheDisplayedTime)
{
    std::vector<ETimeInterpolationAction> Actions;
    Clock->AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)>::CreateLambda([&Actions](ETimeInterpolationAction A) { Actions.push_back(A); }));
    EXPECT_FALSE(Clock->AddTimeInterpolated(int64(0), 0.0f)) << "a speed that is not positive changes at once";
    EXPECT_TRUE(Actions.empty());
    // Three hours are 10800 seconds, and at speed 50 they take 216 seconds to show. The clock
    // itself is at 11:00 at once; only the displayed time runs.
    EXPECT_TRUE(Clock->AddTimeInterpolated(int64(3 * MsPerHour), 50.0f)) << "started";
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 11));
    EXPECT_EQ(Clock->GetDisplayedTime(), At(0, 8));
    EXPECT_EQ(Clock->GetTimeInterpolationDebugString(), "0%, 0.0/216.0s");
    // One run is shown at a time, so this one waits its turn. The clock does not wait: it already
    // stands at 12:30.
    EXPECT_TRUE(Clock->AddTimeInterpolated(1, 30, 0, 50.0f)) << "queued";
    EXPECT_EQ(Clock->NumQueuedInterpolations(), 1);
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 12, 30));

    // Half of the 216 seconds brings the display halfway, from 08:00 to 09:30. The minute of
    // tolerance allows for the steps of the frames.
    Loop.TickSeconds(108.0);
    EXPECT_NEAR(double(Clock->GetDisplayedTime()), double(At(0, 9, 30)), double(MsPerMinute));
    // 216.5 seconds in all: the first run has ended and the queued one has started, so the display
    // is at 11:00 or a little past it.
    Loop.TickSeconds(108.5);
    EXPECT_EQ(Actions, (std::vector<ETimeInterpolationAction>{ETimeInterpolationAction::Started, ETimeInterpolationAction::Finished,
                                                              ETimeInterpolationAction::Started}));
    EXPECT_GE(Clock->GetDisplayedTime(), At(0, 11));
    // Ends the run by bringing the display straight to the clock's own time.
    Clock->FinishTimeInterpolation();
    EXPECT_EQ(Clock->GetDisplayedTime(), At(0, 12, 30));
    EXPECT_FALSE(Clock->IsInterpolating());
    EXPECT_EQ(Clock->GetTimeInterpolationDebugString(), "");
}

TEST_F(TimeSystemTest, AnInterpolatedChangeIntoTheNightIsNotInterpolatedButPending)
{
    StartAt(At(0, 18, 30));
    Clock->ProgressTime(EQuestTimeProgressionType::Small); // two segments: 21:30
    // Crossing 20:00 puts the three hours into the queue as a whole, and no run of the displayed
    // time is started.
    EXPECT_FALSE(Clock->IsInterpolating());
    EXPECT_EQ(Clock->GetPendingChanges(), std::vector<int64>{3 * MsPerHour});
    // A type without a row adds nothing, so the queue keeps its single entry.
    Clock->ProgressTime(EQuestTimeProgressionType::Huge); // no row
    EXPECT_EQ(Clock->GetPendingChanges().size(), 1u);
}

TEST_F(TimeSystemTest, SegmentQueriesCountFromTheCurrentTime)
{
    int32 First = 0, Second = 0;
    EDayPhase FirstPhase = EDayPhase::None, SecondPhase = EDayPhase::None;
    // From 08:00 the night is 12 hours away, which is 8 segments of an hour and a half. The next
    // day start is 24 hours away, so the second count is 16, also measured from now and not from
    // the first change.
    Clock->GetSegmentsUntilPhaseChange(First, FirstPhase, Second, SecondPhase);
    EXPECT_EQ(First, 8);
    EXPECT_EQ(FirstPhase, EDayPhase::Night);
    EXPECT_EQ(Second, 16);
    EXPECT_EQ(SecondPhase, EDayPhase::Day);

    EDayPhase Before = EDayPhase::None, After = EDayPhase::None;
    // Eight segments end exactly at 20:00, and that moment already belongs to the night. Seven end
    // at 18:30, still in the day.
    EXPECT_TRUE(Clock->WillSegmentProgressionChangePhase(8, Before, After));
    EXPECT_EQ(After, EDayPhase::Night);
    // Sixteen segments end at 08:00 of the next day. Before and after are both Day, and the answer
    // is still true because a night lies between them.
    EXPECT_TRUE(Clock->WillSegmentProgressionChangePhase(16, Before, After));
    EXPECT_EQ(Before, EDayPhase::Day);
    EXPECT_EQ(After, EDayPhase::Day);
    EXPECT_FALSE(Clock->WillSegmentProgressionChangePhase(7, Before, After));
    EXPECT_FALSE(Clock->WillProgressionChangePhase(EQuestTimeProgressionType::Small, Before, After));

    // With the flag false the count comes from the type's row and the hour is ignored. With it
    // true the row is ignored and the distance to the hour is counted.
    EXPECT_EQ(Clock->GetProgressionSegmentCount(EQuestTimeProgressionType::Small, false, 0), 2);
    EXPECT_EQ(Clock->GetProgressionSegmentCount(EQuestTimeProgressionType::Huge, false, 0), 0);
    EXPECT_EQ(Clock->GetProgressionSegmentCount(EQuestTimeProgressionType::None, true, 14), 4);  // 08:00 -> 14:00
    EXPECT_EQ(Clock->GetProgressionSegmentCount(EQuestTimeProgressionType::None, true, 20), 8);  // into the night
    // 05:00 is earlier than the current 08:00, so the next day's is meant: 21 hours, or 14
    // segments.
    EXPECT_EQ(Clock->GetProgressionSegmentCount(EQuestTimeProgressionType::None, true, 5), 14);  // 05:00 of the next day
    // An interaction's cost in hours is whole segments of an hour and a half.
    EXPECT_FLOAT_EQ(Clock->GetTimeCostHours(EQuestTimeProgressionType::Small, false, 0), 3.0f);
    EXPECT_FLOAT_EQ(Clock->GetTimeCostHours(EQuestTimeProgressionType::None, true, 14), 6.0f);
    EXPECT_FLOAT_EQ(Clock->GetTimeCostHours(EQuestTimeProgressionType::None, true, 5), 21.0f);
    EXPECT_FLOAT_EQ(Clock->GetTimeCostHours(EQuestTimeProgressionType::Huge, false, 0), 0.0f);
    FObjective Objective;
    Objective.bPushTimeToSpecificHour = true;
    Objective.TimeProgressionTargetHour = 14;
    // The objective's own fields lead to the same count as asking for hour 14 directly.
    EXPECT_EQ(Clock->GetObjectiveSegmentTimeProgression(Objective), 4);

    // The text gives the number of segments, 2, while the float below gives hours, 3.0. A type
    // without a row has an empty text.
    EXPECT_EQ(Clock->GetQuestTimeProgressionTypeTimeString(EQuestTimeProgressionType::Small), "2");
    EXPECT_EQ(Clock->GetQuestTimeProgressionTypeTimeString(EQuestTimeProgressionType::Huge), "");
    EXPECT_FLOAT_EQ(Clock->GetQuestTimeProgressionTypeTimeFloat(EQuestTimeProgressionType::Small), 3.0f);
    EXPECT_EQ(Clock->GetProgressionDuration(EQuestTimeProgressionType::Small), 3 * MsPerHour);
    EXPECT_TRUE(Clock->CanProgressTime(EQuestTimeProgressionType::Small));
    EXPECT_FALSE(Clock->CanProgressTime(EQuestTimeProgressionType::Minimal)); // a row of 0 segments

    // One and a half segments are 2:15. The resulting 10:15 is halfway between 09:30 and 11:00 and
    // goes up, and 11:00 is two segments into the day.
    const FSegmentedDayTime Offset = Clock->GetOffsetTime(1.5f); // 10:15 snaps to 11:00
    EXPECT_TRUE(Offset.bIsDay);
    EXPECT_NEAR(Offset.Value, 2.0f, 1e-4f);
    // Segments of the night count from 20:00, so 02:00 is six hours or four segments in.
    const FSegmentedDayTime Night = Clock->ConvertDayTimeToSegmentedTime(FDayTime{2, 0, 0});
    EXPECT_FALSE(Night.bIsDay);
    EXPECT_NEAR(Night.Value, 4.0f, 1e-4f);
}

TEST_F(TimeSystemTest, TimeOfDayNamesComeFromTheLargestStartSegmentReached)
{
    UVantrelSystemSettings* Settings = GetMutableDefault<UVantrelSystemSettings>();
    // Each key is the segment from which its name holds. 4.9 has reached 2 but not 5 and is still
    // "Late", while 5.0 is exactly on the second key. The names of the day are left as they are.
    Settings->NightTimeNamesByStartSegment = {{2, FText::FromString("Late")}, {5, FText::FromString("Dawn")}};
    EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName({4.9f, false}).ToString(), "Late");
    EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName({5.0f, false}).ToString(), "Dawn");
    EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName({1.0f, false}).ToString(), ""); // no key 0
    EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName({7.0f, true}).ToString(), "Day");
}

TEST_F(TimeSystemTest, AddingSegmentsAnswersWhetherTheClockMoved)
{
    EXPECT_TRUE(Clock->AddTimeSegments(1.0f));
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 9, 30));
    // A fifth of a segment is 18 minutes, less than half, so 09:30 stays and the answer is false.
    EXPECT_FALSE(Clock->AddTimeSegments(0.2f)); // snaps back
    // Negative segments go back: from 09:30 to 08:00.
    EXPECT_TRUE(Clock->AddTimeSegments(-1.0f));
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 8));
    EXPECT_FALSE(Clock->AddTimeSegments(8.0f)); // a phase change: pending, the clock has not moved
    EXPECT_EQ(Clock->GetPendingChanges().size(), 1u);
}

TEST_F(TimeSystemTest, PostBeginPlayWritesThePhaseFactsAndTheMainGoalIsAFact)
{
    Clock->OnPostBeginPlay();
    EXPECT_EQ(Facts()->FactGetInt(FGameplayTag::RequestGameplayTag(FName("Time.IsDay"))), 1);
    EXPECT_EQ(Facts()->FactGetInt(FGameplayTag::RequestGameplayTag(FName("System.Time.UseNewTransitions"))), 1);
    int32 Moved = 0;
    Clock->OnMainGoalMoved.AddLambda([&Moved] { ++Moved; });
    EXPECT_EQ(Clock->GetMainGoalOffset(), 0);
    // Moving the goal raises the event once. The goal day is worked out when asked, so the 4 days
    // set afterwards count as well: 3 + 4 = 7.
    Clock->SetMainGoalOffset(3);
    GetMutableDefault<UQuestSettings>()->DaysToPass = 4;
    EXPECT_EQ(Clock->GetMainGoalDay(), 7);
    EXPECT_EQ(Moved, 1);
}

TEST_F(TimeSystemTest, BeginAndEndOfPlayRegisterWithTheSaveSystemAndTheCommunities)
{
    EXPECT_TRUE(Save()->IsRegistered(Clock));
    auto* Communities = World()->GetSubsystem<UTestCommunity>();
    ASSERT_TRUE(Communities->Provider.IsBound());
    // 27 hours from 08:00 cross both phase boundaries, so the hours are not in the clock until the
    // transition has run.
    Clock->AddTime(27, 0, 0);
    Loop.TickSeconds(5.0);
    // The provider was bound at the beginning of play and still gives the new total, so it reads
    // the clock on each call.
    EXPECT_EQ(Communities->Provider.Execute(), Clock->GetTotalHours());
    EXPECT_EQ(Clock->GetTotalHours(), 35); // 08:00 + 27 h: 11:00 of the next day
    // The end of play undoes both registrations made at its beginning.
    Clock->OnEndPlay();
    EXPECT_FALSE(Save()->IsRegistered(Clock));
    EXPECT_FALSE(Communities->Provider.IsBound());
}

TEST_F(TimeSystemTest, TheClockIsReadyFromItsInitialisationToItsShutdown)
{
    EXPECT_TRUE(Clock->IsReady());
    Clock->Deinitialize();
    EXPECT_FALSE(Clock->IsReady());
}

TEST_F(TimeSystemTest, TheDayIsSavedInTheMetadataAndSavingIsLockedWhileAChangeWaits)
{
    FSaveMetadataMap Metadata;
    StartAt(At(2, 9, 30));
    Clock->AddSaveMetadata(Metadata);
    ASSERT_NE(Metadata.Find(ESaveMetadataKey::Day), nullptr);
    EXPECT_EQ(std::get<int32>(*Metadata.Find(ESaveMetadataKey::Day)), 2);
    EXPECT_FALSE(Clock->IsSaveLocked());
    // 09:30 plus twelve hours reaches the night, so the change waits and saving is locked, though
    // the reason given is empty.
    Clock->AddTime(12, 0, 0);
    EXPECT_TRUE(Clock->IsSaveLocked());
    EXPECT_EQ(Clock->GetSaveLockReason(), "");
}

TEST_F(TimeSystemTest, ATransitionThatTheLoadingScreenNeverCompletesStillFinishes)
{
    GetMutableDefault<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = 100000.0f; // never leaves Hold
    StartAt(At(0, 18, 30));
    Clock->AddTime(3, 0, 0);
    // The screen is still held after 30 seconds, so the transition is unfinished and saving
    // remains locked.
    Loop.TickSeconds(30.0);
    EXPECT_TRUE(Clock->IsSaveLocked());
    // The clock sets its own upper limit to a transition. Once it has passed, the change is
    // completed without the loading screen, and the time reached is the same 21:30.
    Loop.TickSeconds(UTimeSystemImpl::MaxTransitionSeconds);
    EXPECT_FALSE(Clock->IsSaveLocked());
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 21, 30));
    EXPECT_EQ(Events.back(), "finished Night");
}

TEST_F(TimeSystemTest, ZeroSegmentsPerPhaseAreReadAsOne)
{
    GetMutableDefault<UVantrelSystemSettings>()->TimeSegmentsPer12H = 0;
    FLogCapture Capture;
    // The beginning of play reads the setting again and logs the warning, so the capture has to
    // exist before this call.
    Clock->OnBeginPlay();
    EXPECT_EQ(Clock->GetSegmentLength(), 12 * MsPerHour);
    EXPECT_EQ(Capture.Count("TimeSegmentsPer12H is 0"), 1);
    // With one segment of 12 hours, a single hour is far below half and falls back to 08:00.
    Clock->AddTime(1, 0, 0);
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 8));
}

namespace
{
// A clock without a loading system.
class TimeSystemWithoutLoadingTest : public TimeSystemTest
{
protected:
    std::vector<const UClass*> ReplacedServices() const override
    {
        auto Replaced = TimeSystemTest::ReplacedServices();
        // The loading system is kept out but no double is installed for it, so looking it up gives
        // null.
        Replaced.push_back(UOstraLoadingSystem::StaticClass());
        return Replaced;
    }
};
} // namespace

TEST_F(TimeSystemWithoutLoadingTest, APhaseChangeWithoutALoadingSystemRunsAtOnce)
{
    ASSERT_EQ(GameInstance()->GetSubsystem<UOstraLoadingSystem>(), nullptr);
    StartAt(At(0, 18, 30));
    Clock->AddTime(3, 0, 0);
    // Just past the half-second delay, which applies here too. The events match a normal
    // transition except for the missing screen line.
    Loop.TickSeconds(0.6);
    EXPECT_FALSE(Clock->IsPhaseTransitionQueuedOrInProgress());
    EXPECT_EQ(EventsAndSaves(), (std::vector<FString>{"time 18:30>21:30", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}));
}

// --- the save record ---

namespace
{
class TimeSystemRecordTest : public TimeSystemTest, public testing::WithParamInterface<ESaveVersion>
{
};

using SaveTestUtil::AtLeast;
} // namespace

TEST_P(TimeSystemRecordTest, RoundTripsWhatTheVersionHolds)
{
    const ESaveVersion Version = GetParam();
    // Progression is switched off here at 14:00 and the clock then moves on to 17:00, so the two
    // times can be told apart after loading.
    StartAt(At(3, 14));
    Clock->EnableDayProgression(false, false);
    Clock->SetTimeSkipEnabled(false);
    Clock->SkipVideoOnNextPhaseTransition();
    Clock->ReservedDayTime = FDayTime{1, 2, 3};
    Clock->ReservedName = "Reserved";
    Clock->ReservedTimeList = {5, -6};
    Clock->AddTimeInterpolated(1, 30, 0, 50.0f);
    Clock->AddTimeInterpolated(1, 30, 0, 25.0f); // queued: 14:00 + 1:30 + 1:30 = 17:00
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Clock, Version);
    ASSERT_FALSE(Bytes.empty());

    // Resets the clock first, so that the values found after reading come from the record and not
    // from the state it was written from.
    Clock->OnBeginPlay();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Clock, Bytes));
    // Saves before the signed time started one day later; the loader moves them back.
    const int64 Expected = AtLeast(Version, ESaveVersion::ChangingStartingDayNumber) ? At(3, 17) : At(2, 17);
    EXPECT_EQ(Clock->GetCurrentTime(), Expected);
    EXPECT_EQ(Clock->NumQueuedInterpolations(), 1);
    // For a version that does not hold a field, the field has to keep its default instead of the
    // value set above.
    const bool bFields = AtLeast(Version, ESaveVersion::SavingWeather);
    EXPECT_EQ(Clock->ReservedDayTime, bFields ? (FDayTime{1, 2, 3}) : FDayTime());
    EXPECT_EQ(Clock->ReservedName, bFields ? "Reserved" : "");
    // Both switches were turned off before writing. They come back off only if the version stores
    // them, and otherwise keep their default of on.
    EXPECT_EQ(Clock->IsDayProgressionEnabled(), !(bFields && AtLeast(Version, ESaveVersion::SavingTimeSystem_DayProgression)));
    EXPECT_EQ(Clock->IsTimeSkipEnabled(), !(bFields && AtLeast(Version, ESaveVersion::SavingTimeSkipEnabledState)));
    const std::vector<int64> ExpectedList = (bFields && AtLeast(Version, ESaveVersion::SavingWokenUpPhaseChangePauses)) ? std::vector<int64>{5, -6}
                                                                                                                        : std::vector<int64>();
    EXPECT_EQ(Clock->ReservedTimeList, ExpectedList);
    // The time at which progression was disabled comes back with the record that holds it.
    if (!Clock->IsDayProgressionEnabled())
    {
        Clock->EnableDayProgression(true, true);
        const bool bHasDisabledTime = AtLeast(Version, ESaveVersion::SavingTimeSystemDisabledProgressionTime);
        // If the record holds the time of disabling, enabling goes back to 14:00. If not, the
        // clock stays at the loaded 17:00.
        EXPECT_EQ(GameTime::ToDayTime(Clock->GetCurrentTime()).Hour, bHasDisabledTime ? 14 : 17);
    }
}

// One run for each save version, named by its number, as in V5.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, TimeSystemRecordTest, testing::ValuesIn(SaveTestUtil::AllVersions()),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return QS::Printf("V%d", int(Info.param)); });

namespace
{
// Writes a record by hand, field by field, in the current layout.
// QueuedSpeeds become queued interpolations by QueuedDelta from the record's time (their count is QueuedCount
// when that is given).
std::vector<uint8> HandWrittenRecord(uint16 ReservedBytes, uint16 QueuedCount = 0, std::vector<float> QueuedSpeeds = {},
                                     int64 QueuedDelta = 60000)
{
    class FRecord : public ISaveGameInterface
    {
    public:
        FRecord(uint16 InBytes, uint16 InQueued, std::vector<float> InSpeeds, int64 InDelta)
            : Bytes(InBytes), Queued(InQueued), Speeds(std::move(InSpeeds)), QueuedDelta(InDelta)
        {
        }
        // Answers with the default object of the clock's class, since this writer is not an engine
        // object itself.
        UObject* _getUObject() const override { return UTimeSystemImpl::StaticClass()->GetDefaultObject(); }
        ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
        bool Save(SaveArchiveBase& Ar) override
        {
            int64 Time = At(1, 9, 30);
            // The count is written as given and need not match the entries that follow, which lets
            // a test claim more than there are.
            Ar << Time << Queued;
            for (float Speed : Speeds)
            {
                int64 Start = Time;
                int64 Delta = QueuedDelta;
                uint32 Padding = 0;
                Ar << Start << Delta << Speed << Padding;
            }
            Ar << Bytes;
            // At most eight bytes are written, whatever length was announced. They run 7, 8, 9 and
            // so on, so a test can tell which byte went into which field.
            for (uint16 I = 0; I < std::min<uint16>(Bytes, 8); ++I)
            {
                uint8 Byte = uint8(7 + I);
                Ar << Byte;
            }
            FString Name = "N";
            bool bTrue = true;
            uint16 Empty = 0;
            int64 Zero = 0;
            // These must stay in the order and the widths that the clock reads; a shift would make
            // the records meant to be accepted fail too.
            Ar << Name << bTrue << bTrue << Empty << Zero << bTrue;
            return true;
        }
        bool Load(SaveArchiveBase&) override { return false; }
        uint16 Bytes;
        uint16 Queued;
        std::vector<float> Speeds;
        int64 QueuedDelta;
    };
    // If speeds are given, their number is the count; QueuedCount is used only without them.
    FRecord Record(ReservedBytes, QueuedSpeeds.empty() ? QueuedCount : uint16(QueuedSpeeds.size()), QueuedSpeeds, QueuedDelta);
    return SaveTestUtil::WriteRecord(Record);
}
} // namespace

TEST_F(TimeSystemTest, AReservedDayTimeOfMoreThanThreeBytesIsRefused)
{
    StartAt(At(0, 11));
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(4)));
    EXPECT_EQ(Clock->GetCurrentTime(), At(0, 11)); // nothing applied

    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(0)));
    EXPECT_EQ(Clock->ReservedDayTime, FDayTime());
    // The name lies behind the reserved bytes, so reading it correctly shows that the loader
    // stepped over exactly the announced length.
    EXPECT_EQ(Clock->ReservedName, "N");
    // Two bytes fill the first two fields with 7 and 8, and the third stays 0.
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(2)));
    EXPECT_EQ(Clock->ReservedDayTime, (FDayTime{7, 8, 0}));
    EXPECT_EQ(Clock->GetCurrentTime(), At(1, 9, 30));
}

TEST_F(TimeSystemTest, AQueueCountBeyondTheBytesLeftIsRefused)
{
    // An entry is two int64, a float and a uint32, 24 bytes, so 60000 of them would take 1,440,000
    // bytes where none are present.
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(3, 60000)));
    EXPECT_EQ(Clock->NumQueuedInterpolations(), 0);
}

TEST_F(TimeSystemTest, AQueuedInterpolationWhoseSpeedIsNotPositiveAndFiniteIsRefused)
{
    // The first entry, with speed 2, is valid each time. The queue must still be empty afterwards,
    // so one bad entry refuses the whole record and not just itself.
    for (const float Speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(3, 0, {2.0f, Speed}))) << Speed;
        EXPECT_EQ(Clock->NumQueuedInterpolations(), 0) << Speed;
    }
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(3, 0, {2.0f, 0.5f})));
    EXPECT_EQ(Clock->NumQueuedInterpolations(), 2);
}

TEST_F(TimeSystemTest, AQueuedInterpolationBeyondAnyClockIsRefusedBeforeItCanOverflow)
{
    // The two extremes would overflow or come close to it when added to a time. 2 to the power of
    // 60 would not, but in milliseconds it is over 36 million years and is refused as well.
    for (const int64 Delta : {std::numeric_limits<int64>::max(), std::numeric_limits<int64>::min(), int64(1) << 60})
    {
        EXPECT_FALSE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(3, 0, {2.0f}, Delta))) << Delta;
        EXPECT_EQ(Clock->NumQueuedInterpolations(), 0) << Delta;
    }
    // 31,536,000,000 milliseconds do not fit in 32 bits, so the first factor is made an int64. The
    // negative sign below shows that going back in time is accepted.
    const int64 AYear = int64(365) * 24 * 3600 * 1000;
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Clock, HandWrittenRecord(3, 0, {2.0f}, -AYear)));
    EXPECT_EQ(Clock->NumQueuedInterpolations(), 1);
}

namespace
{
struct FTestTimeSkipBlocker : ITimeSkipBlocker
{
    bool IsBlockingTimeSkip() const override { return bBlocking; }
    bool bBlocking = true;
};
} // namespace

TEST_F(TimeSystemTest, ARegisteredBlockerForbidsTimeSkipsWhileItBlocks)
{
    FTestTimeSkipBlocker Blocker;
    Clock->RegisterTimeSkipBlocker(&Blocker);
    // Registered twice on purpose: the single removal below has to be enough.
    Clock->RegisterTimeSkipBlocker(&Blocker);
    EXPECT_FALSE(Clock->IsTimeSkipEnabled());
    // The blocker is asked anew on each query, so releasing it takes effect without telling the
    // clock.
    Blocker.bBlocking = false;
    EXPECT_TRUE(Clock->IsTimeSkipEnabled());
    // Blocking again before the removal, so that an entry left over from the second registration
    // would still forbid the skip.
    Blocker.bBlocking = true;
    Clock->UnregisterTimeSkipBlocker(&Blocker);
    EXPECT_TRUE(Clock->IsTimeSkipEnabled());
    // The switch of its own still holds without blockers.
    Clock->SetTimeSkipEnabled(false);
    EXPECT_FALSE(Clock->IsTimeSkipEnabled());
}
