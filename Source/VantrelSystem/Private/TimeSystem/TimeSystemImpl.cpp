/*
 * Keeps the game clock in milliseconds on a grid of equal segments split into a day and a night
 * phase. A change that stays within the current phase moves CurrentTime at once; when
 * interpolated, only DisplayedTime trails behind. A change into the other phase, or one long
 * enough to reach the next start of its own phase, waits in PendingChanges until Tick finds no
 * blocker and applies the sum as one forced jump. State then runs from Normal through
 * PhaseChangeRequested and PhaseChangeInProgress back to Normal, whether or not a loading screen
 * covers the jump. Save and Load carry the clock in a layout that depends on the save version.
 */
#include "TimeSystem/TimeSystemImpl.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/TimeSystemUserSettings.h"
#include "CommunitySystemInterface.h"
#include "FactsDB.h"
#include "OstraLoadingSystem.h"
#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

QS_DECLARE_LOG_CATEGORY(LogTimeSystem);
QS_DEFINE_LOG_CATEGORY(LogTimeSystem, Log);

QS_IMPLEMENT_CLASS(UDayPhaseChangeBlockerInterface, "VantrelSystem")
QS_IMPLEMENT_CLASS(UTimeSystemUserSettings, "VantrelSystem", [](auto& C) {
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, bEnableTimeSkipLoadingScreen);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UTimeSystemInterface, "VantrelSystem")
QS_IMPLEMENT_CLASS(UTimeSystemImpl, "VantrelSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

using namespace GameTime;

namespace
{
// Division in C++ truncates toward zero, so a negative quotient with a remainder is lowered by
// one: -1 over 4 gives -1, not 0. Snap needs this for times that lie before SegmentOffset.
constexpr int64 FloorDiv(int64 A, int64 B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0); }

// A day back, but never before the start of time.
constexpr int64 OneDayBack(int64 Time) { return Time < MsPerDay ? 0 : Time - MsPerDay; }

EDayPhase Opposite(EDayPhase Phase) { return Phase == EDayPhase::Day ? EDayPhase::Night : EDayPhase::Day; }
} // namespace

// --- lifecycle ---

void UTimeSystemImpl::Initialize(FSubsystemCollectionBase&)
{
    // Comes before the ticker is added, because Tick may reach Snap, which divides by
    // SegmentLength.
    ReadSettings();
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTimeSystemImpl::Tick));
    bReady = true;
}

void UTimeSystemImpl::Deinitialize()
{
    bReady = false;
    FTSTicker::RemoveTicker(TickerHandle);
    TickerHandle.Reset();
}

// Derives the segment grid that Snap and the phase tests use. With four segments per phase and a
// day start at 7:00, a segment is 3 h, the offset 1 h and the night starts at 19:00.
void UTimeSystemImpl::ReadSettings()
{
    const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
    SegmentsPerPhase = Settings->TimeSegmentsPer12H;
    // A count of zero would divide by zero in the segment length below.
    if (SegmentsPerPhase < 1)
    {
        QS_LOG(LogTimeSystem, Warning, "TimeSegmentsPer12H is 0; the clock uses one segment per phase");
        SegmentsPerPhase = 1;
    }
    SegmentLength = MsPerDay / (2 * int64(SegmentsPerPhase));
    DayStart = int64(Settings->DaytimeStartHour) * MsPerHour;
    // Shifts the grid so that the day start falls on a grid line. The night start lies whole
    // segments later, so a snapped time can meet both phase borders exactly.
    SegmentOffset = DayStart % SegmentLength;
    NightStart = DayStart + SegmentsPerPhase * SegmentLength;
    InterpolationSpeed = Settings->GlobalTimeInterpolationSpeed;
}

// Puts the clock and its queues back to their starting values before anything outside is told of
// them. The settings are read again, so the grid follows values changed since Initialize.
void UTimeSystemImpl::OnBeginPlay()
{
    ActiveInterpolation.reset();
    QueuedInterpolations.clear();
    PendingChanges.clear();
    bDayProgressionEnabled = true;
    TimeWhenDayProgressionWasDisabled = 0;
    bTimeSkipEnabled = true;
    ReservedDayTime = FDayTime();
    ReservedName.clear();
    ReadSettings();
    const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
    CurrentTime = int64(Settings->bShouldGameStartAtDaytimeStart ? Settings->DaytimeStartHour : Settings->DefaultGameStartHour) * MsPerHour;
    DisplayedTime = CurrentTime;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    // Previous and current are equal here: listeners learn the starting time without seeing any
    // time pass. The dynamic delegate gets its first call in OnPostBeginPlay.
    OnDayTimeChanged.Broadcast(CurrentTime, CurrentTime);
    UGameInstance* GameInstance = GetGameInstance();
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        // Kept together with the handle so that OnEndPlay can take the listener off the same
        // loading system it was added to.
        LoadingSystem = Loading;
        LoadingStateHandle = Loading->LoadingScreenStateChanged.AddUObject(this, &UTimeSystemImpl::HandleLoadingScreenState);
    }
    UWorld* World = GetWorld();
    if (UCommunitySystemInterface* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr)
    {
        CommunitySystem = Communities;
        // A provider that is already bound stays in place; the clock offers its own hours only
        // where there is none.
        if (!Communities->IsCurrentHoursProviderBound())
        {
            Communities->BindCurrentHoursProvider(FCurrentHoursProvider::CreateUObject(this, &UTimeSystemImpl::GetTotalHours));
        }
    }
}

// Publishes the state of the clock once without moving it: the phase facts first, so that a
// listener of the broadcast already reads the right phase from them.
void UTimeSystemImpl::OnPostBeginPlay()
{
    WritePhaseFacts();
    BroadcastDayTimeChanged(CurrentTime, CurrentTime);
}

void UTimeSystemImpl::OnEndPlay()
{
    if (UCommunitySystemInterface* Communities = CommunitySystem.Get(); Communities && Communities->IsCurrentHoursProviderBound())
    {
        Communities->UnbindCurrentHoursProvider();
    }
    CommunitySystem.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->LoadingScreenStateChanged.Remove(LoadingStateHandle);
    }
    LoadingStateHandle.Reset();
    LoadingSystem.Reset();
}

// --- the segment grid and phases ---

int64 UTimeSystemImpl::Snap(int64 Time) const
{
    // Works relative to the offset and rounds to the nearest grid line, a tie going up. With 3 h
    // segments and a 1 h offset, 8:30 is 7:30 past the offset: index 2, remainder 1:30, which is
    // exactly half, so the result is 10:00.
    const int64 Index = FloorDiv(Time - SegmentOffset, SegmentLength);
    const int64 Remainder = (Time - SegmentOffset) - Index * SegmentLength;
    return SegmentOffset + (2 * Remainder >= SegmentLength ? Index + 1 : Index) * SegmentLength;
}

EDayPhase UTimeSystemImpl::GetDayPhaseAt(int64 Time) const
{
    const int64 Tod = TimeOfDay(Time);
    // The start of each phase belongs to that phase: with a day from 6:00 to 18:00, 6:00 is day
    // and 18:00 is night.
    return Tod >= DayStart && Tod < NightStart ? EDayPhase::Day : EDayPhase::Night;
}

// A day is counted from the day start, not from midnight, so the hours after midnight still belong
// to the day before. With a day start at 6:00, 2:00 on calendar day 3 is day 2. The result does
// not go below 0.
int32 UTimeSystemImpl::DayNumberOf(int64 Time) const
{
    const int64 Day = CalendarDay(Time);
    if (TimeOfDay(Time) < DayStart)
    {
        return int32(std::max<int64>(Day - 1, 0));
    }
    return int32(Day);
}

int64 UTimeSystemImpl::TimeToNextStartOfCurrentPhase() const
{
    const int64 Start = IsDay() ? DayStart : NightStart;
    // The difference is negative once the start has passed today, and TimeOfDay wraps it into the
    // next day: at 10:00 with a day start at 6:00, -4 h becomes 20 h. Zero means the clock stands
    // exactly on the start, and the next one is a full day away.
    const int64 Until = TimeOfDay(Start - TimeOfDay(CurrentTime));
    return Until == 0 ? MsPerDay : Until;
}

bool UTimeSystemImpl::IsCurrentHourAndMinute(uint8 Hour, uint8 Minute) const
{
    const FDayTime Now = GetCurrentDayTime();
    return Now.Hour == Hour && Now.Minute == Minute;
}

// A later day counts as reached whatever the phase. The night condition matters only on the very
// day asked for, and as DayNumberOf counts from the day start, the hours after midnight still
// satisfy it.
bool UTimeSystemImpl::IsDayReached(int64 Time, int32 Day, bool bOnlyAtNight) const
{
    const int32 DayOfTime = DayNumberOf(Time);
    if (DayOfTime != Day)
    {
        return DayOfTime > Day;
    }
    return !bOnlyAtNight || GetDayPhaseAt(Time) == EDayPhase::Night;
}

int64 UTimeSystemImpl::SumOfPendingChanges() const { return std::accumulate(PendingChanges.begin(), PendingChanges.end(), int64(0)); }

// --- moving the clock ---

void UTimeSystemImpl::AddTime(uint8 Hours, uint8 Minutes, uint8 Seconds) { AddTime(ToMilliseconds(Hours, Minutes, Seconds)); }

void UTimeSystemImpl::AddTime(int64 Change) { AddTimeInternal(Change, false); }

// All changes of the clock by an amount end here. Without bForce a change that would alter the
// phase is only put aside; with bForce, as ApplyPhaseTransition calls it, the jump happens and the
// phase events follow. bInterpolating tells that the caller has already started or queued the
// movement of the displayed time.
void UTimeSystemImpl::AddTimeInternal(int64 Change, bool bInterpolating, bool bForce)
{
    int64 Target = Snap(CurrentTime + Change);
    // With day progression off the clock keeps its calendar day but takes the new time of day:
    // 22:00 plus 4 h becomes 2:00 of the same day, so Delta turns negative, here -20 h.
    if (!bDayProgressionEnabled && CalendarDay(Target) != CalendarDay(CurrentTime))
    {
        Target = OneDayBack(Target);
    }
    const int64 Delta = Target - CurrentTime;
    const EDayPhase Before = GetCurrentDayPhase();
    const EDayPhase After = GetDayPhaseAt(Target);
    // The second test catches a change that ends in the same phase only because it went round
    // through the other one. With a day from 6:00, 24 h added at 9:00 is day again, but exceeds
    // the 21 h to the next day start and has to wait too.
    if (!bForce && (Before != After || Delta >= TimeToNextStartOfCurrentPhase()))
    {
        // The snapped difference is stored, not the requested change. The pending entries are only
        // ever summed, so their order does not affect the result.
        PendingChanges.insert(PendingChanges.begin(), Delta);
        return;
    }
    // A direct change overrides a running interpolation: the display is brought to its end first,
    // so that it cannot go on running towards an outdated time.
    if (bForce || !bInterpolating)
    {
        FinishTimeInterpolation();
        bInterpolating = false;
    }
    const int64 Previous = CurrentTime;
    CurrentTime = Target;
    BroadcastDayTimeChanged(Previous, CurrentTime);
    if (!bInterpolating)
    {
        // FinishTimeInterpolation has just ended any interpolation, so an active one here was
        // started by a listener in the meantime, and its displayed time is the one to show.
        BroadcastInterpolatedDayTimeChanged(Previous, ActiveInterpolation ? DisplayedTime : CurrentTime);
    }
    if (!bForce)
    {
        return;
    }
    const int64 PhaseBeforeLength = Before == EDayPhase::Day ? NightStart - DayStart : MsPerDay - (NightStart - DayStart);
    // CurrentTime has already moved, so the time to the next start is measured from the target.
    // The second test covers a landing just after a phase start: with a day from 6:00 to 18:00,
    // 10:00 plus 20 h lands on 6:00, where the next day start is 24 h away, yet 20 h exceeds the
    // 12 h day, so the night was skipped.
    const bool bSkipped = Delta >= TimeToNextStartOfCurrentPhase() || (Before == After && Delta > PhaseBeforeLength);
    if (!bSkipped && Before == After)
    {
        return;
    }
    if (bSkipped)
    {
        // The skipped phase is the opposite of the one landed in. From 10:00, a jump of 34 h ends
        // at 20:00 a day later: the day before that night is reported as skipped, and the change
        // to night is then reported as well.
        const EDayPhase Skipped = Opposite(GetCurrentDayPhase());
        OnDayPhaseSkipped.Broadcast(Skipped);
        OnDayPhaseSkippedDynamicDelegate.Broadcast(Skipped);
        // Back in the same phase, the facts already hold the right value and there is no phase
        // change to report.
        if (Before == After)
        {
            return;
        }
    }
    WritePhaseFacts();
    OnDayPhaseChanged.Broadcast(GetCurrentDayPhase());
    OnDayPhaseChangedDynamicDelegate.Broadcast(GetCurrentDayPhase());
}

bool UTimeSystemImpl::AddTimeInterpolated(uint8 Hours, uint8 Minutes, uint8 Seconds, float Speed)
{
    return AddTimeInterpolated(ToMilliseconds(Hours, Minutes, Seconds), Speed);
}

// Moves the clock at once and lets only the displayed time follow at the given speed. Returns
// false when nothing is interpolated, either because the speed is not positive or because the
// change has to wait for a phase transition; AddTimeInternal decides between applying and waiting.
bool UTimeSystemImpl::AddTimeInterpolated(int64 Change, float Speed)
{
    const int64 Delta = Snap(CurrentTime + Change) - CurrentTime;
    bool bInterpolating = false;
    // A speed that is not positive would never finish: such a change is applied at once.
    if (Speed > 0.0f && GetDayPhaseAt(CurrentTime + Delta) == GetCurrentDayPhase() && Delta < TimeToNextStartOfCurrentPhase())
    {
        if (ActiveInterpolation)
        {
            // CurrentTime already includes the running interpolation and those queued before, so
            // this one begins where the last of them ends.
            QueuedInterpolations.push_back({CurrentTime, Delta, Speed});
        }
        else
        {
            StartInterpolation(CurrentTime, Delta, Speed);
        }
        bInterpolating = true;
    }
    // Must follow StartInterpolation, which takes the old CurrentTime as the first displayed time.
    // Delta ends on the grid, so snapping it a second time changes nothing.
    AddTimeInternal(Delta, bInterpolating, false);
    return bInterpolating;
}

// The speed is in game seconds per real second: 3 h is 10800 game seconds, which takes 3 s at a
// speed of 3600. The speed must be positive, as the duration is divided by it.
void UTimeSystemImpl::StartInterpolation(int64 StartTime, int64 Delta, float Speed)
{
    ActiveInterpolation = FInterpolation{0.0f, float(double(Delta) * 0.001 / double(Speed)), StartTime, Delta};
    DisplayedTime = CurrentTime;
    OnTimeInterpolation.Broadcast(ETimeInterpolationAction::Started);
}

void UTimeSystemImpl::SetTimeInterpolated(uint8 Hour, uint8 Minute, uint8 Second, float Speed)
{
    int64 Target = CalendarDay(CurrentTime) * MsPerDay + ToMilliseconds(Hour, Minute, Second);
    // An hour that has already passed today means tomorrow: 8:00 asked for at 10:00 moves the
    // clock 22 h ahead.
    if (Target < CurrentTime)
    {
        Target += MsPerDay;
    }
    AddTimeInterpolated(Target - CurrentTime, Speed);
}

// Without bAbsoluteTime a time of day that lies behind moves to the next day; with it the clock
// may go backwards within the calendar day.
void UTimeSystemImpl::SetTime(uint8 Hour, uint8 Minute, uint8 Second, bool bAbsoluteTime)
{
    // Counts the waiting changes as done, so that the requested time holds once they are applied.
    // With one-hour segments, a clock at 16:00 and 4 h pending, asking for 21:00 adds only 1 h:
    // the clock goes to 17:00 and the pending change later takes it to 21:00.
    const int64 Base = CurrentTime + SumOfPendingChanges();
    int64 Target = Snap(CalendarDay(Base) * MsPerDay + ToMilliseconds(Hour, Minute, Second));
    if (!bAbsoluteTime && Target < Base)
    {
        Target += MsPerDay;
    }
    if (!bDayProgressionEnabled && CalendarDay(Target) != CalendarDay(Base))
    {
        Target = OneDayBack(Target);
    }
    if (Target != Base)
    {
        AddTime(Target - Base);
    }
}

// A type with no entry in the settings is ignored. One with an entry goes through
// AddTimeInterpolated and may therefore end up as a pending change.
void UTimeSystemImpl::ProgressTime(EQuestTimeProgressionType Type)
{
    const auto& Types = GetDefault<UVantrelSystemSettings>()->QuestTimeProgressionTypes;
    if (const auto It = Types.find(Type); It != Types.end())
    {
        AddTimeInterpolated(int64(It->second.TimeSegments) * SegmentLength, GetDefault<UVantrelSystemSettings>()->GlobalTimeInterpolationSpeed);
    }
}

bool UTimeSystemImpl::CanProgressTime(EQuestTimeProgressionType Type) const
{
    const auto& Types = GetDefault<UVantrelSystemSettings>()->QuestTimeProgressionTypes;
    const auto It = Types.find(Type);
    return bDayProgressionEnabled && It != Types.end() && It->second.TimeSegments != 0;
}

bool UTimeSystemImpl::AddTimeSegments(float Segments)
{
    const int64 Before = CurrentTime;
    // Fractions are snapped as well. From a grid time with 3 h segments, 0.4 of a segment falls
    // back and leaves the clock alone, while 0.5 moves it a whole segment.
    AddTime(int64(double(SegmentLength) * double(Segments)));
    // A change into the other phase waits as a pending change: the clock has not moved yet.
    return CurrentTime != Before;
}

// Jumps the display to the end of the running interpolation. The last displayed time goes out
// while the interpolation is still active; it is cleared before Finished, so a listener of that
// event may start a new one.
void UTimeSystemImpl::FinishTimeInterpolation()
{
    if (ActiveInterpolation)
    {
        ActiveInterpolation->Elapsed = ActiveInterpolation->Duration;
        DisplayedTime = ActiveInterpolation->StartTime + ActiveInterpolation->Delta;
        BroadcastInterpolatedDayTimeChanged(DisplayedTime, DisplayedTime);
        ActiveInterpolation.reset();
        OnTimeInterpolation.Broadcast(ETimeInterpolationAction::Finished);
    }
    // No time is lost with the queue, as CurrentTime was moved when each entry was queued; only
    // the gradual display is dropped.
    QueuedInterpolations.clear();
}

void UTimeSystemImpl::UpdateTimeDeadlineRange(bool bShow, FDayTime Start, FDayTime End) { OnTimeDeadlineRangeUpdatedDelegate.Broadcast(bShow, Start, End); }

// Switching off notes the time, and switching on can return to that time of day. A call that
// changes nothing leaves the noted time untouched.
void UTimeSystemImpl::EnableDayProgression(bool bEnable, bool bRestoreTimeWhenDayProgressionWasDisabled)
{
    if (bEnable == bDayProgressionEnabled)
    {
        return;
    }
    bDayProgressionEnabled = bEnable;
    if (!bEnable)
    {
        TimeWhenDayProgressionWasDisabled = CurrentTime;
        return;
    }
    // Zero stands for no noted time. Only the time of day is restored, on the calendar day that
    // the clock and its pending changes have reached, and absolute mode lets that be a step back.
    if (bRestoreTimeWhenDayProgressionWasDisabled && TimeWhenDayProgressionWasDisabled != 0)
    {
        const FDayTime Stored = ToDayTime(TimeWhenDayProgressionWasDisabled);
        SetTime(Stored.Hour, Stored.Minute, Stored.Second, true);
    }
}

void UTimeSystemImpl::BroadcastDayTimeChanged(int64 Previous, int64 Current)
{
    OnDayTimeChanged.Broadcast(Previous, Current);
    OnDayTimeChangedDynamicDelegate.Broadcast(ToDayTime(Previous), ToDayTime(Current));
}

void UTimeSystemImpl::BroadcastInterpolatedDayTimeChanged(int64 Previous, int64 Shown)
{
    OnInterpolatedDayTimeChanged.Broadcast(Previous, Shown);
    OnInterpolatedDayTimeChangedDynamicDelegate.Broadcast(ToDayTime(Previous), ToDayTime(Shown));
}

// --- the tick and phase transitions ---

bool UTimeSystemImpl::IsGamePaused() const
{
    const UWorld* World = GetWorld();
    return World && World->IsPaused();
}

// Runs each frame: first the phase transition, then the displayed time. While the game is paused
// neither advances, yet the delay and the timeout are measured on the platform clock, so paused
// time counts towards both.
bool UTimeSystemImpl::Tick(float DeltaTime)
{
    if (IsGamePaused())
    {
        return true;
    }
    const double Now = FPlatformTime::Seconds();
    if (!PendingChanges.empty() && State == ETimeSystemState::Normal)
    {
        // Asked in place: a blocker added while they answer waits for the next tick, one removed is still asked.
        bool bBlocked = false;
        // While this count is above zero, RemoveDayPhaseChangeBlocker only marks entries, since
        // erasing would shift the list under the loop. With nested rounds the outermost one erases
        // them.
        ++BlockerRounds;
        const size_t Count = DayPhaseChangeBlockers.size();
        for (size_t I = 0; I < Count; ++I)
        {
            const FBlocker& Blocker = DayPhaseChangeBlockers[I];
            // The pointer is copied out before the call: a blocker that adds another one may
            // reallocate the list and leave the Blocker reference dangling. An entry whose object
            // is gone no longer blocks.
            IDayPhaseChangeBlockerInterface* Interface = Blocker.Object.IsValid() ? Blocker.Interface : nullptr;
            // The call stands on the left so that every blocker is asked, even after one has
            // already said yes.
            bBlocked = (Interface && Interface->IsBlockingDayPhaseChange()) || bBlocked;
        }
        if (--BlockerRounds == 0)
        {
            std::erase_if(DayPhaseChangeBlockers, [](const FBlocker& Entry) { return Entry.bRemoved; });
        }
        if (bBlocked)
        {
            // Disarming makes the delay start from the beginning once the last blocker gives way.
            bTransitionTimerArmed = false;
        }
        else
        {
            if (!bTransitionTimerArmed)
            {
                bTransitionTimerArmed = true;
                TransitionTimerStart = Now;
            }
            if (Now >= TransitionTimerStart + TransitionDelaySeconds)
            {
                StartPendingPhaseTransition();
            }
        }
    }
    else if (State != ETimeSystemState::Normal && Now >= StateChangeTime + MaxTransitionSeconds)
    {
        QS_LOG(LogTimeSystem, Warning, "The loading screen did not complete the phase transition within %.0f s; it is finished now", MaxTransitionSeconds);
        // If the screen never called back, the jump itself is still owed and is made now from the
        // stored delta. If the jump was already made, only the return to Normal is missing.
        if (State == ETimeSystemState::PhaseChangeRequested)
        {
            ApplyPhaseTransition(TransitionDelta);
        }
        SetState(ETimeSystemState::Normal);
    }
    if (ActiveInterpolation)
    {
        const int64 Previous = DisplayedTime;
        ActiveInterpolation->Elapsed += DeltaTime;
        // Kept in a local, because a listener of the broadcast below may end the interpolation and
        // clear the object this is computed from.
        const float Progress = ActiveInterpolation->Duration > 0.0f ? ActiveInterpolation->Elapsed / ActiveInterpolation->Duration : 1.0f;
        const float Alpha = std::min(Progress, 1.0f);
        // Computed from the start each time rather than added up, so rounding does not accumulate:
        // 3 h from 8:00 over 3 s shows 9:30 after 1.5 s. Alpha is capped at 1, so a long frame
        // does not overshoot the end.
        DisplayedTime = ActiveInterpolation->StartTime + int64(double(Alpha) * double(ActiveInterpolation->Delta));
        BroadcastInterpolatedDayTimeChanged(Previous, DisplayedTime);
        if (Progress >= 1.0f)
        {
            ActiveInterpolation.reset();
            OnTimeInterpolation.Broadcast(ETimeInterpolationAction::Finished);
        }
    }
    if (!ActiveInterpolation && !QueuedInterpolations.empty())
    {
        // Copied before the erase, which would invalidate a reference to the front entry. The next
        // interpolation starts in the same tick in which the last one ended.
        const FQueuedInterpolation Next = QueuedInterpolations.front();
        QueuedInterpolations.erase(QueuedInterpolations.begin());
        StartInterpolation(Next.StartTime, Next.Delta, Next.Speed);
    }
    return true;
}

// Turns all waiting changes into a single jump, so several changes cost one transition. With a
// loading screen the jump is made in its callback; otherwise it is made here and the state returns
// to Normal at once.
void UTimeSystemImpl::StartPendingPhaseTransition()
{
    const int64 Total = SumOfPendingChanges();
    SetState(ETimeSystemState::PhaseChangeRequested);
    PendingChanges.clear();
    const int64 Target = Snap(CurrentTime + Total);
    const int64 Delta = Target - CurrentTime;
    const EDayPhase NewPhase = GetDayPhaseAt(Target);
    UGameInstance* GameInstance = GetGameInstance();
    UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
    // Without a loading system the transition runs at once, as without the loading screen.
    if (GetDefault<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen && Loading)
    {
        const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
        FLoadingScreenParams Params;
        // The flag leaves out only the video; the loading screen itself is still requested.
        if (!bSkipVideoOnNextPhaseTransition)
        {
            Params.VideoNames.push_back(NewPhase == EDayPhase::Day ? Settings->DayStartVideoName : Settings->NightStartVideoName);
        }
        Params.bPlayVideo = !Params.VideoNames.empty();
        // The number ties the callback to this transition, and the stored delta lets Tick make the
        // same jump if the callback does not come in time.
        const uint64 Serial = ++TransitionSerial;
        TransitionDelta = Delta;
        Loading->RequestLoadingScreen(Params, TDelegate<void()>::CreateWeakLambda(this, [this, Serial, Delta] {
            // A late callback of a transition that was finished without it changes nothing.
            if (Serial == TransitionSerial && State == ETimeSystemState::PhaseChangeRequested)
            {
                ApplyPhaseTransition(Delta);
            }
        }));
        return;
    }
    ApplyPhaseTransition(Delta);
    SetState(ETimeSystemState::Normal);
}

// Makes the jump, both from the loading callback and from the paths without it. The state must
// pass through PhaseChangeInProgress here, as SetState reports a finished transition only when
// leaving that state.
void UTimeSystemImpl::ApplyPhaseTransition(int64 Delta)
{
    bSkipVideoOnNextPhaseTransition = false;
    // Taken before later changes are added, so the phase announced at the end is the one the
    // transition was requested for.
    const EDayPhase NewPhase = GetDayPhaseAt(CurrentTime + Delta);
    // Changes that came in while the loading screen was being prepared join this jump. The list is
    // emptied before the clock moves, so that a change added by a listener of the jump is kept for
    // later.
    Delta += SumOfPendingChanges();
    PendingChanges.clear();
    // Forced, because otherwise a change of phase would go straight back into PendingChanges.
    AddTimeInternal(Delta, false, true);
    SetState(ETimeSystemState::PhaseChangeInProgress);
    OnDayPhaseTransitionApplied.Broadcast(NewPhase);
}

// Setting the same state again does nothing and does not restart the timeout that Tick measures
// from StateChangeTime.
void UTimeSystemImpl::SetState(ETimeSystemState NewState)
{
    if (NewState == State)
    {
        return;
    }
    const ETimeSystemState Previous = State;
    State = NewState;
    StateChangeTime = FPlatformTime::Seconds();
    // Only a transition whose jump was made counts as finished. The autosave comes last, with the
    // state already Normal and the listeners informed.
    if (Previous == ETimeSystemState::PhaseChangeInProgress && NewState == ETimeSystemState::Normal)
    {
        OnDayPhaseTransitionFinished.Broadcast(GetCurrentDayPhase());
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->TryAutosave("TimeSystem_PhaseChange", FString(), false, EQuestAutosaveType::Default);
        }
    }
}

void UTimeSystemImpl::HandleLoadingScreenState(ELoadingScreenState LoadingState)
{
    // Loading screens also appear for other reasons; PostLoad in any other state is ignored.
    if (LoadingState == ELoadingScreenState::PostLoad && State == ETimeSystemState::PhaseChangeInProgress)
    {
        SetState(ETimeSystemState::Normal);
    }
}

// Duplicates are not filtered: a blocker added twice is asked twice, and one removal drops both
// entries. An object without the interface gets a null pointer and never blocks.
void UTimeSystemImpl::AddDayPhaseChangeBlocker(UObject* Blocker) { DayPhaseChangeBlockers.push_back({Blocker, Cast<IDayPhaseChangeBlockerInterface>(Blocker)}); }

void UTimeSystemImpl::RemoveDayPhaseChangeBlocker(UObject* Blocker)
{
    auto* Interface = Cast<IDayPhaseChangeBlockerInterface>(Blocker);
    if (BlockerRounds == 0)
    {
        std::erase_if(DayPhaseChangeBlockers, [Interface](const FBlocker& Entry) { return Entry.Interface == Interface; });
        return;
    }
    // A round of questions is running in Tick, so entries are only marked here and erased when it
    // ends.
    for (FBlocker& Entry : DayPhaseChangeBlockers)
    {
        Entry.bRemoved = Entry.bRemoved || Entry.Interface == Interface;
    }
}

// --- facts and the main goal ---

UFactsDB* UTimeSystemImpl::GetFactsDB() const
{
    UGameInstance* GameInstance = GetGameInstance();
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// The facts mirror the phase for the quests, so this has to run after CurrentTime has changed.
// Without a facts database it does nothing.
void UTimeSystemImpl::WritePhaseFacts()
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->FactSetInt(TAG_System_Time_UseNewTransitions, 1);
        Facts->FactSetInt(TAG_Time_IsDay, IsDay() ? 1 : 0);
    }
}

void UTimeSystemImpl::SetMainGoalOffset(int32 Offset)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->FactSetInt(TAG_System_Quest_MainGoalOffset, Offset);
    }
    // Sent even when there is no database and nothing was stored; GetMainGoalOffset then returns
    // 0.
    OnMainGoalMoved.Broadcast();
}

int32 UTimeSystemImpl::GetMainGoalOffset() const
{
    const UFactsDB* Facts = GetFactsDB();
    return Facts ? Facts->FactGetInt(TAG_System_Quest_MainGoalOffset) : 0;
}

int32 UTimeSystemImpl::GetMainGoalDay() const { return GetMainGoalOffset() + GetDefault<UQuestSettings>()->DaysToPass; }

// --- segments and progressions ---

int64 UTimeSystemImpl::GetProgressionDuration(EQuestTimeProgressionType Type) const { return int64(GetQuestTimeProgressionTypeSegmentCount(Type)) * SegmentLength; }

int32 UTimeSystemImpl::GetQuestTimeProgressionTypeSegmentCount(EQuestTimeProgressionType Type) const
{
    const auto& Types = GetDefault<UVantrelSystemSettings>()->QuestTimeProgressionTypes;
    const auto It = Types.find(Type);
    return It != Types.end() ? It->second.TimeSegments : 0;
}

float UTimeSystemImpl::GetQuestTimeProgressionTypeTimeFloat(EQuestTimeProgressionType Type) const
{
    // The factor is one over 3,600,000 and turns milliseconds into hours.
    return float(GetQuestTimeProgressionTypeSegmentCount(Type)) * float(SegmentLength) * 2.777778e-7f;
}

FString UTimeSystemImpl::GetQuestTimeProgressionTypeTimeString(EQuestTimeProgressionType Type) const
{
    const auto& Types = GetDefault<UVantrelSystemSettings>()->QuestTimeProgressionTypes;
    const auto It = Types.find(Type);
    // The text is the bare number of segments, not a time; a type with no entry gives an empty
    // string.
    return It != Types.end() ? QS::Printf("%i", int32(It->second.TimeSegments)) : FString();
}

int32 UTimeSystemImpl::GetObjectiveSegmentTimeProgression(const FObjective& Objective) const
{
    return GetProgressionSegmentCount(Objective.CompletedObjectiveTimeProgression, Objective.bPushTimeToSpecificHour,
                                      Objective.TimeProgressionTargetHour);
}

// Expresses a time as its phase and the number of segments since that phase began, from 0 up to
// SegmentsPerPhase.
FSegmentedDayTime UTimeSystemImpl::ConvertDayTimeToSegmentedTime(FDayTime InTime) const
{
    FSegmentedDayTime Result;
    Result.bIsDay = GetDayPhaseAt(ToMilliseconds(InTime.Hour, InTime.Minute, InTime.Second)) == EDayPhase::Day;
    const float Hours = float(InTime.Hour) + float(InTime.Minute) * 0.016666668f + float(InTime.Second) * 0.00027777778f;
    const float Start = float(TimeOfDay(DayStart)) * 2.777778e-7f;
    // Both phases last 12 h, so the distance from the day start modulo 12 is the distance from the
    // start of either phase. The added 12 lifts negative values: with a day start at 6:00, 3:00
    // gives -3, then 9, which is segment 3 of four in the night.
    const float X = std::fmod(std::fmod(Hours - Start, 12.0f) + 12.0f, 12.0f);
    Result.Value = X * 0.083333336f * float(SegmentsPerPhase);
    return Result;
}

FSegmentedDayTime UTimeSystemImpl::SegmentedTimeOf(int64 Time) const { return ConvertDayTimeToSegmentedTime(ToDayTime(Time)); }

FSegmentedDayTime UTimeSystemImpl::GetOffsetTime(float Offset) const
{
    return SegmentedTimeOf(Snap(CurrentTime + int64(double(SegmentLength) * double(Offset))));
}

float UTimeSystemImpl::GetTimeCostHours(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const
{
    return float(double(GetProgressionSegmentCount(Type, bPushToHour, TargetHour)) * double(SegmentLength) / double(MsPerHour));
}

// Counts the segments a progression takes. With bPushToHour the count runs to the next time the
// clock shows TargetHour, and Type is not used.
int32 UTimeSystemImpl::GetProgressionSegmentCount(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const
{
    if (!bPushToHour)
    {
        return GetQuestTimeProgressionTypeSegmentCount(Type);
    }
    int64 Target = Snap((CalendarDay(CurrentTime) * 24 + TargetHour) * MsPerHour);
    if (Target < CurrentTime)
    {
        Target += MsPerDay;
    }
    const FSegmentedDayTime A = SegmentedTimeOf(Target);
    const FSegmentedDayTime B = SegmentedTimeOf(CurrentTime);
    // The difference of two values within their phases needs the phase lengths in between. With
    // four segments per phase and a day from 6:00, 15:00 is day 3 and 21:00 is night 1, so 1 - 3 +
    // 4 gives 2 segments.
    int32 Extra = SegmentsPerPhase;
    if (A.bIsDay == B.bIsDay)
    {
        // In the same phase the target is either further on in it or a full day round. DayNumberOf
        // tells them apart, where the calendar day would fail for a night that crosses midnight.
        // From 15:00 to 9:00 it is 1 - 3 + 8, so 6 segments.
        Extra = DayNumberOf(CurrentTime) < DayNumberOf(Target) ? 2 * SegmentsPerPhase : 0;
    }
    return int32(A.Value - B.Value) + Extra;
}

bool UTimeSystemImpl::WillProgressionChangePhase(EQuestTimeProgressionType Type, EDayPhase& OutBefore, EDayPhase& OutAfter) const
{
    const int64 Target = Snap(CurrentTime + GetProgressionDuration(Type));
    OutBefore = GetCurrentDayPhase();
    OutAfter = GetDayPhaseAt(Target);
    // The day number catches a progression that passes the other phase completely and ends in the
    // same one.
    return OutBefore != OutAfter || DayNumberOf(Target) > DayNumberOf(CurrentTime);
}

// Counts from the position within the current phase. With four segments per phase and a value of
// 3, a change of 1 reaches 4 and enters the opposite phase, while a change of 5 reaches 8 and
// returns true with both phases equal.
bool UTimeSystemImpl::WillSegmentProgressionChangePhase(int32 SegmentChange, EDayPhase& OutBefore, EDayPhase& OutAfter) const
{
    const float Value = SegmentedTimeOf(CurrentTime).Value;
    OutBefore = OutAfter = GetCurrentDayPhase();
    if (float(SegmentChange) + Value >= float(2 * SegmentsPerPhase))
    {
        return true;
    }
    if (float(SegmentChange) + Value >= float(SegmentsPerPhase))
    {
        OutAfter = Opposite(OutBefore);
        return true;
    }
    return false;
}

void UTimeSystemImpl::GetSegmentsUntilPhaseChange(int32& FirstChange, EDayPhase& FirstPhase, int32& SecondChange, EDayPhase& SecondPhase) const
{
    FirstChange = -1;
    SecondChange = -1;
    int64 Time = CurrentTime;
    EDayPhase Previous = GetDayPhaseAt(Time);
    // Two phases of steps make a full day, which holds both changes. The last step is needed when
    // the clock stands on a phase start: from 6:00 with 3 h segments the changes come at steps 4
    // and 8. A count left at -1 means its phase was not written.
    for (int32 Step = 1; Step <= 2 * SegmentsPerPhase; ++Step)
    {
        Time += SegmentLength;
        const EDayPhase Phase = GetDayPhaseAt(Time);
        if (Phase != Previous)
        {
            if (FirstChange < 0)
            {
                FirstChange = Step;
                FirstPhase = Phase;
            }
            else
            {
                SecondChange = Step;
                SecondPhase = Phase;
                return;
            }
        }
        Previous = Phase;
    }
}

FText UTimeSystemImpl::GetTimeOfDayName(FSegmentedDayTime InTime)
{
    const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
    const std::map<uint8, FText>& Names = InTime.bIsDay ? Settings->DayTimeNamesByStartSegment : Settings->NightTimeNamesByStartSegment;
    const float Floor = std::floor(InTime.Value);
    uint8 Chosen = 0;
    // The map is sorted by start segment, so the last match is the latest name that has begun. If
    // none has begun, Chosen stays 0, and without an entry for 0 the result is empty.
    for (const auto& [StartSegment, Name] : Names)
    {
        if (float(StartSegment) <= Floor)
        {
            Chosen = StartSegment;
        }
    }
    const auto It = Names.find(Chosen);
    return It != Names.end() ? It->second : FText();
}

FString UTimeSystemImpl::GetTimeInterpolationDebugString() const
{
    if (!ActiveInterpolation)
    {
        return FString();
    }
    const float Percent = ActiveInterpolation->Duration > 0.0f ? ActiveInterpolation->Elapsed / ActiveInterpolation->Duration * 100.0f : 100.0f;
    return QS::Printf("%.0f%%, %.1f/%.1fs", Percent, ActiveInterpolation->Elapsed, ActiveInterpolation->Duration);
}

// --- the save record ---

// Only a positive speed is ever queued, as the interpolation divides by it; and start plus change must not overflow,
// with the change's duration fitting the interpolation's float seconds: far beyond any game's clock (some hundred
// thousand years).
FString UTimeSystemImpl::QueuedInterpolationProblem(const FQueuedInterpolation& Entry)
{
    if (!(std::isfinite(Entry.Speed) && Entry.Speed > 0.0f))
    {
        return QS::Printf("UTimeSystemImpl: queued interpolation speed %g", double(Entry.Speed));
    }
    // Start plus change stays within 2 to the power of 53, which a double still holds exactly, as
    // Tick multiplies the change as a double.
    constexpr int64 MaxQueuedMilliseconds = int64(1) << 52;
    if (Entry.StartTime < -MaxQueuedMilliseconds || Entry.StartTime > MaxQueuedMilliseconds || Entry.Delta < -MaxQueuedMilliseconds ||
        Entry.Delta > MaxQueuedMilliseconds)
    {
        return QS::Printf("UTimeSystemImpl: queued interpolation from %lld by %lld ms", (long long)Entry.StartTime, (long long)Entry.Delta);
    }
    return FString();
}

// The layout of the archive's save version: the current build writes the current one; older ones are
// written for the tests of older saves.
bool UTimeSystemImpl::Save(SaveArchiveBase& Ar)
{
    const ESaveVersion Version = Ar.GetSaveVersion();
    auto AtLeast = [Version](ESaveVersion Needed) { return uint16(Version) >= uint16(Needed); };
    // Each version test must match the one in Load in both order and field width, or everything
    // after it is read from the wrong place.
    if (AtLeast(ESaveVersion::SavingTimeAsSignedInt))
    {
        Ar << CurrentTime;
    }
    else
    {
        // The older unsigned field cannot hold a negative time, so such a time is written as 0.
        uint64 Unsigned = uint64(std::max<int64>(CurrentTime, 0));
        Ar << Unsigned;
    }
    uint16 QueuedCount = uint16(std::min<size_t>(QueuedInterpolations.size(), std::numeric_limits<uint16>::max()));
    Ar << QueuedCount;
    for (uint16 I = 0; I < QueuedCount; ++I)
    {
        FQueuedInterpolation& Entry = QueuedInterpolations[I];
        // The same test as in Load, so that no record is written that would be refused on reading.
        // The running interpolation and the pending changes are not saved.
        if (const FString Problem = QueuedInterpolationProblem(Entry); !Problem.empty())
        {
            Ar.SetError(Problem);
            return false;
        }
        uint32 Padding = 0;
        Ar << Entry.StartTime << Entry.Delta << Entry.Speed << Padding;
    }
    if (!AtLeast(ESaveVersion::SavingWeather))
    {
        return !Ar.IsError();
    }
    uint16 ReservedBytes = 3;
    Ar << ReservedBytes << ReservedDayTime.Hour << ReservedDayTime.Minute << ReservedDayTime.Second;
    Ar << ReservedName;
    if (AtLeast(ESaveVersion::SavingTimeSystem_DayProgression))
    {
        Ar << bDayProgressionEnabled;
    }
    if (AtLeast(ESaveVersion::SavingSkipVideoNextPhaseTransition))
    {
        Ar << bSkipVideoOnNextPhaseTransition;
    }
    if (AtLeast(ESaveVersion::SavingWokenUpPhaseChangePauses))
    {
        uint16 ListCount = uint16(std::min<size_t>(ReservedTimeList.size(), std::numeric_limits<uint16>::max()));
        Ar << ListCount;
        for (uint16 I = 0; I < ListCount; ++I)
        {
            Ar << ReservedTimeList[I];
        }
    }
    if (AtLeast(ESaveVersion::SavingTimeSystemDisabledProgressionTime))
    {
        Ar << TimeWhenDayProgressionWasDisabled;
    }
    if (AtLeast(ESaveVersion::SavingTimeSkipEnabledState))
    {
        Ar << bTimeSkipEnabled;
    }
    return !Ar.IsError();
}

void UTimeSystemImpl::AddSaveMetadata(FSaveMetadataMap& Metadata) { Metadata.Add(ESaveMetadataKey::Day, GetCurrentDay()); }

// Reads everything into locals and assigns the members only at the end, so a failed load leaves
// the clock as it was.
bool UTimeSystemImpl::Load(SaveArchiveBase& Ar)
{
    const ESaveVersion Version = Ar.GetSaveVersion();
    auto AtLeast = [Version](ESaveVersion Needed) { return uint16(Version) >= uint16(Needed); };

    int64 Time = 0;
    if (AtLeast(ESaveVersion::SavingTimeAsSignedInt))
    {
        Ar << Time;
    }
    else
    {
        uint64 Unsigned = 0;
        Ar << Unsigned;
        // A value too large for the signed clock is capped; a plain cast would turn it negative.
        Time = int64(std::min<uint64>(Unsigned, uint64(std::numeric_limits<int64>::max())));
    }
    if (!AtLeast(ESaveVersion::ChangingStartingDayNumber))
    {
        // Saves from before this version number their days one higher: 10:00 on day 3 becomes
        // 10:00 on day 2, and any time on day 0 becomes 0.
        Time = OneDayBack(Time);
    }

    std::vector<FQueuedInterpolation> Queued;
    uint16 QueuedCount = 0;
    Ar << QueuedCount;
    // Checked before the list is resized. One record is 24 bytes: two int64 values, a float and 4
    // bytes of padding.
    if (!Ar.IsCountPlausible(QueuedCount, 24))
    {
        return false;
    }
    Queued.resize(QueuedCount);
    for (FQueuedInterpolation& Entry : Queued)
    {
        uint32 Padding = 0;
        Ar << Entry.StartTime << Entry.Delta << Entry.Speed << Padding;
        // After a read error the entry holds no meaningful values, so it is not judged and the
        // first error is kept; the check before the members are assigned then fails the load.
        if (const FString Problem = Ar.IsError() ? FString() : QueuedInterpolationProblem(Entry); !Problem.empty())
        {
            Ar.SetError(Problem);
            return false;
        }
    }

    FDayTime Reserved;
    FString Name;
    bool bProgression = true;
    bool bSkipVideo = false;
    std::vector<int64> TimeList;
    int64 DisabledAt = 0;
    bool bSkipEnabled = true;
    if (AtLeast(ESaveVersion::SavingWeather))
    {
        uint16 ReservedBytes = 0;
        Ar << ReservedBytes;
        // The record holds three bytes; a larger count is a damaged save.
        if (ReservedBytes > 3)
        {
            Ar.SetError(QS::Printf("UTimeSystemImpl: reserved day time of %u bytes", uint32(ReservedBytes)));
            return false;
        }
        // A shorter count is accepted and leaves the remaining bytes at 0.
        uint8 Bytes[3] = {0, 0, 0};
        for (uint16 I = 0; I < ReservedBytes; ++I)
        {
            Ar << Bytes[I];
        }
        Reserved = FDayTime{Bytes[0], Bytes[1], Bytes[2]};
        Ar << Name;
        if (AtLeast(ESaveVersion::SavingTimeSystem_DayProgression))
        {
            Ar << bProgression;
        }
        if (AtLeast(ESaveVersion::SavingSkipVideoNextPhaseTransition))
        {
            Ar << bSkipVideo;
        }
        if (AtLeast(ESaveVersion::SavingWokenUpPhaseChangePauses))
        {
            uint16 ListCount = 0;
            Ar << ListCount;
            if (!Ar.IsCountPlausible(ListCount, 8))
            {
                return false;
            }
            TimeList.resize(ListCount);
            for (int64& Entry : TimeList)
            {
                Ar << Entry;
            }
        }
        if (AtLeast(ESaveVersion::SavingTimeSystemDisabledProgressionTime))
        {
            Ar << DisabledAt;
        }
        if (AtLeast(ESaveVersion::SavingTimeSkipEnabledState))
        {
            Ar << bSkipEnabled;
        }
    }
    if (Ar.IsError())
    {
        return false;
    }
    // Both times are set alike, so the display starts level with the clock. Nothing is broadcast
    // from here.
    CurrentTime = Time;
    DisplayedTime = Time;
    QueuedInterpolations = std::move(Queued);
    ReservedDayTime = Reserved;
    ReservedName = std::move(Name);
    bDayProgressionEnabled = bProgression;
    bSkipVideoOnNextPhaseTransition = bSkipVideo;
    ReservedTimeList = std::move(TimeList);
    TimeWhenDayProgressionWasDisabled = DisabledAt;
    bTimeSkipEnabled = bSkipEnabled;
    return true;
}

// A single blocker is enough to refuse. AddTime and ProgressTime do not ask this themselves, so a
// caller offering a time skip has to.
bool UTimeSystemImpl::IsTimeSkipEnabled() const
{
    return bTimeSkipEnabled && std::none_of(TimeSkipBlockers.begin(), TimeSkipBlockers.end(), [](const ITimeSkipBlocker* Blocker) {
               return Blocker->IsBlockingTimeSkip();
           });
}

// The list holds plain pointers that IsTimeSkipEnabled calls, so a blocker must unregister before
// it is destroyed. Null and repeated registrations are ignored.
void UTimeSystemImpl::RegisterTimeSkipBlocker(ITimeSkipBlocker* Blocker)
{
    if (Blocker && std::find(TimeSkipBlockers.begin(), TimeSkipBlockers.end(), Blocker) == TimeSkipBlockers.end())
    {
        TimeSkipBlockers.push_back(Blocker);
    }
}

void UTimeSystemImpl::UnregisterTimeSkipBlocker(ITimeSkipBlocker* Blocker) { std::erase(TimeSkipBlockers, Blocker); }

// Keys are kept as int64 in a list that is written to the save; the cast keeps all 64 bits, so
// large keys still compare equal.
bool UTimeSystemImpl::HasPassedPhaseTransition(uint64 Key) const
{
    return std::find(ReservedTimeList.begin(), ReservedTimeList.end(), int64(Key)) != ReservedTimeList.end();
}

void UTimeSystemImpl::AddPassedPhaseTransition(uint64 Key)
{
    if (!HasPassedPhaseTransition(Key))
    {
        ReservedTimeList.push_back(int64(Key));
    }
}

void UTimeSystemImpl::RemovePassedPhaseTransition(uint64 Key) { std::erase(ReservedTimeList, int64(Key)); }
