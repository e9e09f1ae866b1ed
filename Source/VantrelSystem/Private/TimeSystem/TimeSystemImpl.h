#pragma once
// The game clock (see UTimeSystemInterface).
//
// Segments: the day has two phases of twelve hours, each cut into N segments of L = 12 h / N; segment
// boundaries lie at O + k * L, O being the day start modulo L. Every move snaps its target to the nearest
// boundary (halfway goes to the later one).
//
// Phase changes: a move that would change the phase, or pass through the whole other phase, is queued in
// PendingChanges. The tick turns the pending changes into a transition 0.5 s after no blocker objects:
// State goes Normal -> PhaseChangeRequested -> (behind the loading screen) PhaseChangeInProgress -> Normal,
// which ends with an autosave request. A transition that the loading screen never completes is finished
// after MaxTransitionSeconds, so that saving is not refused for ever.
#include "TimeSystem/TimeSystemInterface.h"
#include "SaveGameInterface.h"
#include "TimeSystem/DayPhaseChangeBlockerInterface.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class UFactsDB;
class UOstraLoadingSystem;
class UCommunitySystemInterface;
enum class ELoadingScreenState : uint8;

class UTimeSystemImpl : public UTimeSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UTimeSystemImpl, UTimeSystemInterface)
public:
    // Real seconds after which a transition that the loading screen did not complete is finished anyway.
    static constexpr double MaxTransitionSeconds = 60.0;
    // Real seconds without a blocking answer before a pending change starts.
    static constexpr double TransitionDelaySeconds = 0.5;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    bool IsReady() const override { return bReady; }

    void OnBeginPlay() override;
    void OnPostBeginPlay() override;
    void OnEndPlay() override;
    void SetTime(uint8 Hour, uint8 Minute, uint8 Second, bool bAbsoluteTime) override;
    void AddTime(uint8 Hours, uint8 Minutes, uint8 Seconds) override;
    void AddTime(int64 Change) override;
    bool AddTimeInterpolated(uint8 Hours, uint8 Minutes, uint8 Seconds, float Speed) override;
    bool AddTimeInterpolated(int64 Change, float Speed) override;
    void SetTimeInterpolated(uint8 Hour, uint8 Minute, uint8 Second, float Speed) override;
    void ProgressTime(EQuestTimeProgressionType Type) override;
    bool CanProgressTime(EQuestTimeProgressionType Type) const override;
    bool AddTimeSegments(float Segments) override;
    void FinishTimeInterpolation() override;
    void UpdateTimeDeadlineRange(bool bShow, FDayTime Start, FDayTime End) override;
    void EnableDayProgression(bool bEnable, bool bRestoreTimeWhenDayProgressionWasDisabled) override;
    void SetTimeSkipEnabled(bool bEnabled) override { bTimeSkipEnabled = bEnabled; }
    bool IsDayProgressionEnabled() const override { return bDayProgressionEnabled; }
    bool IsTimeSkipEnabled() const override;
    void RegisterTimeSkipBlocker(ITimeSkipBlocker* Blocker) override;
    void UnregisterTimeSkipBlocker(ITimeSkipBlocker* Blocker) override;
    bool IsDay() const override { return GetDayPhaseAt(CurrentTime) == EDayPhase::Day; }
    bool IsNight() const override { return !IsDay(); }
    EDayPhase GetDayPhaseAt(int64 Time) const override;
    EDayPhase GetCurrentDayPhase() const override { return IsDay() ? EDayPhase::Day : EDayPhase::Night; }
    int64 GetCurrentTime() const override { return CurrentTime; }
    int32 GetCurrentDay() const override { return DayNumberOf(CurrentTime); }
    int32 GetTotalHours() const override { return int32(CurrentTime / GameTime::MsPerHour); }
    bool IsCurrentHourAndMinute(uint8 Hour, uint8 Minute) const override;
    int64 GetProgressionDuration(EQuestTimeProgressionType Type) const override;
    int32 GetObjectiveSegmentTimeProgression(const FObjective& Objective) const override;
    int32 GetProgressionSegmentCount(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const override;
    float GetTimeCostHours(EQuestTimeProgressionType Type, bool bPushToHour, uint8 TargetHour) const override;
    void SetMainGoalOffset(int32 Offset) override;
    int32 GetMainGoalOffset() const override;
    int32 GetMainGoalDay() const override;
    FSegmentedDayTime ConvertDayTimeToSegmentedTime(FDayTime InTime) const override;
    void SkipVideoOnNextPhaseTransition() override { bSkipVideoOnNextPhaseTransition = true; }
    FDelegateHandle AddOnDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override { return OnDayTimeChanged.Add(std::move(Delegate)); }
    FDelegateHandle AddOnInterpolatedDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override
    {
        return OnInterpolatedDayTimeChanged.Add(std::move(Delegate));
    }
    FDelegateHandle AddOnDayPhaseChanged(TDelegate<void(EDayPhase)> Delegate) override { return OnDayPhaseChanged.Add(std::move(Delegate)); }
    FDelegateHandle AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)> Delegate) override { return OnTimeInterpolation.Add(std::move(Delegate)); }
    bool RemoveOnDayTimeChanged(FDelegateHandle Handle) override { return OnDayTimeChanged.Remove(Handle); }
    bool RemoveOnInterpolatedDayTimeChanged(FDelegateHandle Handle) override { return OnInterpolatedDayTimeChanged.Remove(Handle); }
    bool RemoveOnDayPhaseChanged(FDelegateHandle Handle) override { return OnDayPhaseChanged.Remove(Handle); }
    bool RemoveOnTimeInterpolation(FDelegateHandle Handle) override { return OnTimeInterpolation.Remove(Handle); }
    bool IsTimeBefore(int64 A, int64 B) const override { return A < B; }
    bool IsDayReached(int64 Time, int32 Day, bool bOnlyAtNight) const override;
    bool IsDayNotReached(int64 Time, int32 Day, bool bOnlyAtNight) const override { return !IsDayReached(Time, Day, bOnlyAtNight); }
    void AddDayPhaseChangeBlocker(UObject* Blocker) override;
    void RemoveDayPhaseChangeBlocker(UObject* Blocker) override;
    bool IsPhaseTransitionQueuedOrInProgress() const override { return !PendingChanges.empty() || State != ETimeSystemState::Normal; }
    // Over ReservedTimeList, which the save record carries.
    bool HasPassedPhaseTransition(uint64 Key) const override;
    void AddPassedPhaseTransition(uint64 Key) override;
    void RemovePassedPhaseTransition(uint64 Key) override;
    int64 GetDayStartTime() const override { return DayStart; }
    FString GetTimeInterpolationDebugString() const override;

    // The one place where the clock moves (see the class comment); Force applies a phase change at once.
    void AddTimeInternal(int64 Change, bool bInterpolating, bool bForce = false);
    void StartPendingPhaseTransition();

    // Further queries of designers' scripts.
    FDayTime GetCurrentDayTime() const { return GameTime::ToDayTime(CurrentTime); }
    // Hours into the day, as a float.
    float GetCurrentDayTimeAsFloat() const { return float(GameTime::TimeOfDay(CurrentTime)) * 2.777778e-7f; }
    FDayTime GetDayStartDayTime() const { return GameTime::ToDayTime(DayStart); }
    // The time of day once the pending changes are applied.
    FDayTime GetPendingDayTime() const { return GameTime::ToDayTime(CurrentTime + SumOfPendingChanges()); }
    static int32 GetLastPrologueDay() { return 0; }
    FSegmentedDayTime GetOffsetTime(float SegmentOffset) const;
    int32 GetQuestTimeProgressionTypeSegmentCount(EQuestTimeProgressionType Type) const;
    float GetQuestTimeProgressionTypeTimeFloat(EQuestTimeProgressionType Type) const;
    FString GetQuestTimeProgressionTypeTimeString(EQuestTimeProgressionType Type) const;
    void GetSegmentsUntilPhaseChange(int32& FirstChange, EDayPhase& FirstPhase, int32& SecondChange, EDayPhase& SecondPhase) const;
    static FText GetTimeOfDayName(FSegmentedDayTime InTime);
    bool WillProgressionChangePhase(EQuestTimeProgressionType Type, EDayPhase& OutBefore, EDayPhase& OutAfter) const;
    bool WillSegmentProgressionChangePhase(int32 SegmentChange, EDayPhase& OutBefore, EDayPhase& OutAfter) const;

    ETimeSystemState GetState() const { return State; }
    const std::vector<int64>& GetPendingChanges() const { return PendingChanges; }
    int64 GetDisplayedTime() const { return DisplayedTime; }
    bool IsInterpolating() const { return ActiveInterpolation.has_value(); }
    int32 NumQueuedInterpolations() const { return int32(QueuedInterpolations.size()); }
    int64 GetSegmentLength() const { return SegmentLength; }

    // ISaveGameInterface
    UObject* _getUObject() const override { return const_cast<UTimeSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    bool IsSaveLocked() const override { return IsPhaseTransitionQueuedOrInProgress(); }
    bool Save(SaveArchiveBase& Archive) override;
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;
    bool Load(SaveArchiveBase& Archive) override;

    // Script-facing events (previous and current time of day; phase; deadline range; main goal).
    TMulticastDelegate<void(FDayTime PrevGameTime, FDayTime CurrentGameTime)> OnDayTimeChangedDynamicDelegate;
    TMulticastDelegate<void(FDayTime PrevGameTime, FDayTime CurrentGameTime)> OnInterpolatedDayTimeChangedDynamicDelegate;
    TMulticastDelegate<void(EDayPhase DayPhase)> OnDayPhaseChangedDynamicDelegate;
    TMulticastDelegate<void(EDayPhase DayPhase)> OnDayPhaseSkippedDynamicDelegate;
    TMulticastDelegate<void(bool ShowDeadlineRange, FDayTime TimeRangeStart, FDayTime TimeRangeEnd)> OnTimeDeadlineRangeUpdatedDelegate;
    TMulticastDelegate<void()> OnMainGoalMoved;

    // Carried by the save record only.
    FDayTime ReservedDayTime;
    FString ReservedName;
    std::vector<int64> ReservedTimeList;

private:
    struct FInterpolation
    {
        float Elapsed = 0.0f;
        float Duration = 0.0f;
        int64 StartTime = 0;
        int64 Delta = 0;
    };
    struct FQueuedInterpolation
    {
        int64 StartTime = 0;
        int64 Delta = 0;
        float Speed = 0.0f;
    };
    struct FBlocker
    {
        TWeakObjectPtr<UObject> Object;
        IDayPhaseChangeBlockerInterface* Interface = nullptr;
        // Removed while the blockers were being asked: still asked by that round, erased after it.
        bool bRemoved = false;
    };

    bool Tick(float DeltaTime);
    void ReadSettings();
    int64 Snap(int64 Time) const;
    int32 DayNumberOf(int64 Time) const;
    // Time from CurrentTime to the next start of its phase (a whole day when it lies on one).
    int64 TimeToNextStartOfCurrentPhase() const;
    FSegmentedDayTime SegmentedTimeOf(int64 Time) const;
    int64 SumOfPendingChanges() const;
    void StartInterpolation(int64 StartTime, int64 Delta, float Speed);
    void BroadcastDayTimeChanged(int64 Previous, int64 Current);
    void BroadcastInterpolatedDayTimeChanged(int64 Previous, int64 Shown);
    void WritePhaseFacts();
    void ApplyPhaseTransition(int64 Delta);
    void SetState(ETimeSystemState NewState);
    void HandleLoadingScreenState(ELoadingScreenState LoadingState);
    UFactsDB* GetFactsDB() const;
    bool IsGamePaused() const;

    int64 CurrentTime = 0;
    int64 DisplayedTime = 0;
    std::optional<FInterpolation> ActiveInterpolation;
    std::vector<FQueuedInterpolation> QueuedInterpolations;
    // Why the queued interpolation cannot be in a save (empty when it can); the save and the load both ask.
    static FString QueuedInterpolationProblem(const FQueuedInterpolation& Entry);
    // Newest first; always consumed together.
    std::vector<int64> PendingChanges;
    bool bDayProgressionEnabled = true;
    int64 TimeWhenDayProgressionWasDisabled = 0;
    bool bTimeSkipEnabled = true;
    bool bReady = false;
    std::vector<ITimeSkipBlocker*> TimeSkipBlockers;
    bool bSkipVideoOnNextPhaseTransition = false;
    std::vector<FBlocker> DayPhaseChangeBlockers;
    // Rounds of asking the blockers that are running (a blocker's answer may start another).
    int32 BlockerRounds = 0;
    bool bTransitionTimerArmed = false;
    double TransitionTimerStart = 0.0;
    ETimeSystemState State = ETimeSystemState::Normal;
    // Which transition a loading-screen callback belongs to, and when the running one started.
    uint64 TransitionSerial = 0;
    int64 TransitionDelta = 0;
    double StateChangeTime = 0.0;

    // Derived from the settings at begin play.
    int64 SegmentLength = GameTime::MsPerDay / 16;
    int64 DayStart = 8 * GameTime::MsPerHour;
    int64 SegmentOffset = 0;
    int64 NightStart = 20 * GameTime::MsPerHour;
    int32 SegmentsPerPhase = 8;
    float InterpolationSpeed = 50.0f;

    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FDelegateHandle LoadingStateHandle;
    TWeakObjectPtr<UCommunitySystemInterface> CommunitySystem;
    FTSTicker::FDelegateHandle TickerHandle;

    TMulticastDelegate<void(int64 PreviousTime, int64 CurrentTime)> OnDayTimeChanged;
    TMulticastDelegate<void(int64 PreviousTime, int64 DisplayedTime)> OnInterpolatedDayTimeChanged;
    TMulticastDelegate<void(EDayPhase)> OnDayPhaseChanged;
    TMulticastDelegate<void(ETimeInterpolationAction)> OnTimeInterpolation;
};
