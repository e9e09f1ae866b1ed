#pragma once
// Doubles of the services the game mode, game state and player controller call on. They exist only while
// a test installs them (FServiceDoubles), which also leaves out the real implementations they stand for.
#include "CommunityRespawnServiceInterface.h"
#include "MappinSystemInterface.h"
#include "PopulationDoubles.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/Notifications/NotificationSubsystem.h"

class UTestTimeSystem : public UTimeSystemInterface
{
    QS_CLASS(UTestTimeSystem, UTimeSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void ProgressTime(EQuestTimeProgressionType Type) override;
    bool CanProgressTime(EQuestTimeProgressionType Type) const override { return Type != EQuestTimeProgressionType::None; }
    bool AddTimeSegments(float Segments) override;
    int32 GetObjectiveSegmentTimeProgression(const FObjective& Objective) const override { return SegmentsToTargetHour; }
    int64 GetCurrentTime() const override { return CurrentTime; }
    // Today's time of day, as the debug tools set it.
    void SetTime(uint8 Hour, uint8 Minute, uint8 Second, bool) override
    {
        CurrentTime = CurrentTime - GameTime::TimeOfDay(CurrentTime) + GameTime::ToMilliseconds(Hour, Minute, Second);
    }
    FDelegateHandle AddOnInterpolatedDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override { return TimeChanged.Add(std::move(Delegate)); }
    FDelegateHandle AddOnDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override { return DayTimeChanged.Add(std::move(Delegate)); }
    bool RemoveOnDayTimeChanged(FDelegateHandle Handle) override { return DayTimeChanged.Remove(Handle); }
    bool IsDay() const override { return bDay; }
    bool IsNight() const override { return !bDay; }
    EDayPhase GetCurrentDayPhase() const override { return bDay ? EDayPhase::Day : EDayPhase::Night; }
    bool RemoveOnInterpolatedDayTimeChanged(FDelegateHandle Handle) override { return TimeChanged.Remove(Handle); }
    FDelegateHandle AddOnDayPhaseChanged(TDelegate<void(EDayPhase)> Delegate) override { return PhaseChanged.Add(std::move(Delegate)); }
    bool RemoveOnDayPhaseChanged(FDelegateHandle Handle) override { return PhaseChanged.Remove(Handle); }

    TMulticastDelegate<void(int64, int64)> TimeChanged;
    TMulticastDelegate<void(int64, int64)> DayTimeChanged;
    bool bDay = true;
    TMulticastDelegate<void(EDayPhase)> PhaseChanged;
    int64 CurrentTime = 0;
    int32 SegmentsToTargetHour = 0;
};

class UTestMappins : public UMappinSystemInterface
{
    QS_CLASS(UTestMappins, UMappinSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void RefreshQuestMappins(UQuest* Quest) override;
};

class UTestNotifications : public UNotificationSubsystem
{
    QS_CLASS(UTestNotifications, UNotificationSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void PushNotificationBlocker(FName Blocker) override;
    void PopNotificationBlocker(FName Blocker) override;
    void PushTimePassedNotification() override;
    void PushNotification(UObject* Info) override { Pushed.push_back(Info); }
    void PushRegionEnteredNotification(const FRegionData& Region, bool bIsNewlyDiscovered) override;

    // Every pushed record, in order.
    std::vector<UObject*> Pushed;
};

class UTestCombat : public UCombatSubsystem
{
    QS_CLASS(UTestCombat, UCombatSubsystem)
    QS_SERVICE_DOUBLE()
public:
    bool GetIsInCombat() const override { return bInCombat; }
    const FCombatDifficultyEntry* GetCurrentDifficultyEntry() const override { return bHasDifficulty ? &Difficulty : nullptr; }
    bool bInCombat = false;
    bool bHasDifficulty = false;
    FCombatDifficultyEntry Difficulty;
};

class UTestRespawns : public UCommunityRespawnServiceInterface
{
    QS_CLASS(UTestRespawns, UCommunityRespawnServiceInterface)
    QS_SERVICE_DOUBLE()
public:
    void AddElapsedHours(int64 Hours, bool bDayChanged, bool bVisible) override;
};

// Every double above in place of the services they stand for; character development is left out too.
// Bases in KeepReal keep their real implementation (and get no double).
void InstallGameFrameworkDoubles(std::vector<const UClass*> KeepReal = {});
