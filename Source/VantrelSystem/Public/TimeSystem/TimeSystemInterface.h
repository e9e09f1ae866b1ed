#pragma once
// The game clock, a game-instance service. The clock stands still until something moves it, and every move
// lands on a segment boundary; a move into the other day phase waits as a pending change and is carried out
// as a transition behind the loading screen. Times are int64 milliseconds of game time (calendar day 0 at
// midnight is 0); a change is a signed duration in milliseconds.
//
// Game thread only. The base answers zero, false or empty values; the implementation is UTimeSystemImpl.
#include "TimeSystem/TimeSystemTypes.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

struct FObjective;

// Something that forbids skipping time for a while (combat while the player fights).
class ITimeSkipBlocker
{
public:
    virtual ~ITimeSkipBlocker() = default;
    virtual bool IsBlockingTimeSkip() const = 0;
};

class UTimeSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UTimeSystemInterface, UGameInstanceSubsystem)
public:
    // Start of play in a world: a new game's clock; OnPostBeginPlay after the other services started.
    virtual void OnBeginPlay() {}
    virtual void OnPostBeginPlay() {}
    virtual void OnEndPlay() {}
    // Whether the clock may be bound now: the implementation is ready from its initialisation to its shutdown, the
    // base never. World objects bind their game-time listeners only to a ready clock.
    virtual bool IsReady() const { return false; }

    // Moves the clock to that time of day: later today or tomorrow, or (bAbsoluteTime) back within the day.
    virtual void SetTime(uint8 Hour, uint8 Minute, uint8 Second, bool bAbsoluteTime) {}
    virtual void AddTime(uint8 Hours, uint8 Minutes, uint8 Seconds) {}
    virtual void AddTime(int64 Change) {}
    // Passes Amount of game time (scaled by the clock's own factor).
    virtual void PassGameTime(float Amount) {}
    // The clock jumps at once; the displayed time runs to it at Speed game seconds per real second. True when an
    // interpolation was started or queued behind the running one (its Finished follows); false when the change was
    // made without one.
    virtual bool AddTimeInterpolated(uint8 Hours, uint8 Minutes, uint8 Seconds, float Speed) { return false; }
    virtual bool AddTimeInterpolated(int64 Change, float Speed) { return false; }
    virtual void SetTimeInterpolated(uint8 Hour, uint8 Minute, uint8 Second, float Speed) {}
    virtual void ProgressTime(EQuestTimeProgressionType Type) {}
    virtual bool CanProgressTime(EQuestTimeProgressionType Type) const { return false; }
    // Moves by whole or fractional segments; true when the clock moved (a change into the other phase only waits).
    virtual bool AddTimeSegments(float Segments) { return false; }
    virtual void FinishTimeInterpolation() {}
    virtual void UpdateTimeDeadlineRange(bool bShow, FDayTime Start, FDayTime End) {}
    virtual void EnableDayProgression(bool bEnable, bool bRestoreTimeWhenDayProgressionWasDisabled) {}
    virtual void SetTimeSkipEnabled(bool bEnabled) {}
    virtual bool IsDayProgressionEnabled() const { return false; }
    virtual bool IsTimeSkipEnabled() const { return false; }
    // While a registered blocker blocks, IsTimeSkipEnabled answers false. Not null; registering twice keeps one
    // entry; the blocker unregisters before it goes.
    virtual void RegisterTimeSkipBlocker(ITimeSkipBlocker* Blocker) {}
    virtual void UnregisterTimeSkipBlocker(ITimeSkipBlocker* Blocker) {}
    virtual bool IsDay() const { return false; }
    virtual bool IsNight() const { return false; }
    virtual EDayPhase GetDayPhaseAt(int64 Time) const { return EDayPhase::None; }
    virtual EDayPhase GetCurrentDayPhase() const { return EDayPhase::None; }
    virtual int64 GetCurrentTime() const { return 0; }
    // The day number advances at the day start, not at midnight.
    virtual int32 GetCurrentDay() const { return 0; }
    virtual int32 GetTotalHours() const { return 0; }
    virtual bool IsCurrentHourAndMinute(uint8 Hour, uint8 Minute) const { return false; }
    virtual int64 GetProgressionDuration(EQuestTimeProgressionType Type) const { return 0; }
    virtual int32 GetObjectiveSegmentTimeProgression(const FObjective& Objective) const { return 0; }
    virtual int32 GetProgressionSegmentCount(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const { return 0; }
    // The game time, in hours, that a quest interaction of that progression costs (up to TargetHour when
    // bPushToHour): whole time segments, so that the cost a prompt shows in segments is the time that passes.
    virtual float GetTimeCostHours(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const { return 0.0f; }
    virtual void SetMainGoalOffset(int32 Offset) {}
    virtual int32 GetMainGoalOffset() const { return 0; }
    virtual int32 GetMainGoalDay() const { return 0; }
    virtual FSegmentedDayTime ConvertDayTimeToSegmentedTime(FDayTime InTime) const { return FSegmentedDayTime(); }
    virtual void SkipVideoOnNextPhaseTransition() {}
    virtual FDelegateHandle AddOnDayTimeChanged(TDelegate<void(int64, int64)> Delegate) { return FDelegateHandle(); }
    virtual FDelegateHandle AddOnInterpolatedDayTimeChanged(TDelegate<void(int64, int64)> Delegate) { return FDelegateHandle(); }
    virtual FDelegateHandle AddOnDayPhaseChanged(TDelegate<void(EDayPhase)> Delegate) { return FDelegateHandle(); }
    virtual FDelegateHandle AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)> Delegate) { return FDelegateHandle(); }
    virtual bool RemoveOnDayTimeChanged(FDelegateHandle Handle) { return false; }
    virtual bool RemoveOnInterpolatedDayTimeChanged(FDelegateHandle Handle) { return false; }
    virtual bool RemoveOnDayPhaseChanged(FDelegateHandle Handle) { return false; }
    virtual bool RemoveOnTimeInterpolation(FDelegateHandle Handle) { return false; }
    virtual bool IsTimeBefore(int64 A, int64 B) const { return false; }
    // The day of Time is past Day, or is Day (at night only, with bOnlyAtNight).
    virtual bool IsDayReached(int64 Time, int32 Day, bool bOnlyAtNight) const { return false; }
    virtual bool IsDayNotReached(int64 Time, int32 Day, bool bOnlyAtNight) const { return false; }
    // Blockers (objects implementing IDayPhaseChangeBlockerInterface) are kept as given, duplicates and null
    // too, until removed; a destroyed one is no longer asked. Removal takes every entry of the blocker.
    virtual void AddDayPhaseChangeBlocker(UObject* Blocker) {}
    virtual void RemoveDayPhaseChangeBlocker(UObject* Blocker) {}
    // A phase change waits or runs; saving is refused meanwhile.
    virtual bool IsPhaseTransitionQueuedOrInProgress() const { return false; }
    virtual int64 GetDayStartTime() const { return 0; }
    // The day-phase transitions quest conditions have seen, by their nodes' 64-bit keys, saved with the clock:
    // whether a key is listed; list it (once); unlist it.
    virtual bool HasPassedPhaseTransition(uint64 Key) const { return false; }
    virtual void AddPassedPhaseTransition(uint64 Key) {}
    virtual void RemovePassedPhaseTransition(uint64 Key) {}
    virtual FString GetTimeInterpolationDebugString() const { return FString(); }

    // Raised when a phase transition was applied, a phase was skipped, and a transition has finished.
    TMulticastDelegate<void(EDayPhase NewPhase)> OnDayPhaseTransitionApplied;
    TMulticastDelegate<void(EDayPhase SkippedPhase)> OnDayPhaseSkipped;
    TMulticastDelegate<void(EDayPhase CurrentPhase)> OnDayPhaseTransitionFinished;
};
