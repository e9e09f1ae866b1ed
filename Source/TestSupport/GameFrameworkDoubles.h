#pragma once
// Doubles of the services the game mode, game state and player controller call on. They exist only while
// a test installs them (FServiceDoubles), which also leaves out the real implementations they stand for.
#include "CommunityRespawnServiceInterface.h"
#include "DifficultyConfig.h"
#include "FastTravelSystem.h"
#include "Interfaces/ServiceInterfaces.h"
#include "MappinSystemInterface.h"
#include "PopulationDoubles.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/RealTimeSystemInterface.h"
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
    // Notes the amounts in PassedGameTime.
    void PassGameTime(float Amount) override { PassedGameTime.push_back(Amount); }
    int32 GetObjectiveSegmentTimeProgression(const FObjective& Objective) const override { return SegmentsToTargetHour; }
    int32 GetProgressionSegmentCount(EQuestTimeProgressionType, bool, uint8) const override { return SegmentsToTargetHour; }
    float GetTimeCostHours(EQuestTimeProgressionType, bool, uint8) const override { return TimeCostHours; }
    // Moves the clock at once, without telling anyone.
    void AddTime(int64 Change) override { CurrentTime += Change; }
    void AddTime(uint8 Hours, uint8 Minutes, uint8 Seconds) override { CurrentTime += GameTime::ToMilliseconds(Hours, Minutes, Seconds); }
    bool IsCurrentHourAndMinute(uint8 Hour, uint8 Minute) const override
    {
        return GameTime::TimeOfDay(CurrentTime) / GameTime::MsPerMinute == int64(Hour) * 60 + Minute;
    }
    int64 GetProgressionDuration(EQuestTimeProgressionType) const override { return ProgressionDuration; }
    int64 GetCurrentTime() const override { return CurrentTime; }
    // Today's time of day, as the debug tools set it.
    void SetTime(uint8 Hour, uint8 Minute, uint8 Second, bool) override
    {
        CurrentTime = CurrentTime - GameTime::TimeOfDay(CurrentTime) + GameTime::ToMilliseconds(Hour, Minute, Second);
    }
    int32 GetCurrentDay() const override { return CurrentDay; }
    int32 GetMainGoalDay() const override { return MainGoalDay; }
    bool IsTimeBefore(int64 A, int64 B) const override { return A < B; }
    // Segments of the half day from the settings' daytime start: daytime is [start, start + 12 h).
    FSegmentedDayTime ConvertDayTimeToSegmentedTime(FDayTime InTime) const override;
    // Moves the clock and tells the day-time listeners (previous, new).
    void MoveClockTo(int64 NewTime)
    {
        const int64 Previous = CurrentTime;
        CurrentTime = NewTime;
        DayTimeChanged.Broadcast(Previous, NewTime);
    }
    FDelegateHandle AddOnDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override { return DayTimeChanged.Add(std::move(Delegate)); }
    bool RemoveOnDayTimeChanged(FDelegateHandle Handle) override { return DayTimeChanged.Remove(Handle); }
    FDelegateHandle AddOnInterpolatedDayTimeChanged(TDelegate<void(int64, int64)> Delegate) override { return TimeChanged.Add(std::move(Delegate)); }
    bool IsDay() const override { return bDay; }
    bool IsNight() const override { return !bDay; }
    EDayPhase GetCurrentDayPhase() const override { return bDay ? EDayPhase::Day : EDayPhase::Night; }
    bool RemoveOnInterpolatedDayTimeChanged(FDelegateHandle Handle) override { return TimeChanged.Remove(Handle); }
    FDelegateHandle AddOnDayPhaseChanged(TDelegate<void(EDayPhase)> Delegate) override { return PhaseChanged.Add(std::move(Delegate)); }
    bool RemoveOnDayPhaseChanged(FDelegateHandle Handle) override { return PhaseChanged.Remove(Handle); }
    FDelegateHandle AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)> Delegate) override { return Interpolation.Add(std::move(Delegate)); }
    bool RemoveOnTimeInterpolation(FDelegateHandle Handle) override { return Interpolation.Remove(Handle); }
    // As the test sets them (skipping off and no phase change, as the base answers).
    bool IsTimeSkipEnabled() const override { return bTimeSkipEnabled; }
    bool IsReady() const override { return bReady; }
    bool bReady = true;
    bool IsPhaseTransitionQueuedOrInProgress() const override { return bPhaseTransitionInProgress; }

    bool bTimeSkipEnabled = false;
    bool bPhaseTransitionInProgress = false;
    TMulticastDelegate<void(int64, int64)> TimeChanged;
    TMulticastDelegate<void(int64, int64)> DayTimeChanged;
    bool bDay = true;
    TMulticastDelegate<void(EDayPhase)> PhaseChanged;
    TMulticastDelegate<void(ETimeInterpolationAction)> Interpolation;
    int64 CurrentTime = 0;
    int32 CurrentDay = 0;
    int32 MainGoalDay = 30;
    int32 SegmentsToTargetHour = 0;
    float TimeCostHours = 0.0f;
    // What every progression type lasts, in milliseconds.
    int64 ProgressionDuration = 0;
    std::vector<float> PassedGameTime;
};

// Real playing time as the test sets it.
class UTestRealTimeSystem : public URealTimeSystemInterface
{
    QS_CLASS(UTestRealTimeSystem, URealTimeSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    float GetElapsedTime() const override { return Elapsed; }
    float GetRemainingTime(uint64) const override { return 0.0f; }
    bool HasRegisterElapsedTimeCallback(uint64) const override { return false; }
    void RegisterElapsedTimeCallback(uint64, float, FElapsedTimeCallback) override {}
    void RegisterElapsedTimeCallbackOnLoad(uint64, FElapsedTimeCallback, FElapsedTimeCallback) override {}
    void UnregisterElapsedTimeCallback(uint64) override {}
    float Elapsed = 0.0f;
};

class UTestMappins : public UMappinSystemInterface
{
    QS_CLASS(UTestMappins, UMappinSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    // Logged as "Mappins.ObjectiveUpdated <quest>" and "Mappins.QuestEnded <quest>".
    void OnQuestObjectiveUpdated(UQuest* Quest) override;
    void OnQuestEnded(UQuest* Quest) override;
    // Logged as "Mappins.AddPlayer <x> <y> <z> <yaw>" (identifiers count up from 1) and "Mappins.Remove <pin>", a
    // pin named by the index it was added under (by its identifier when the double did not add it).
    FMappinInstanceId AddPlayerMappin(const FVector& Location, const FRotator& Rotation) override;
    bool RemoveMappin(FMappinInstanceId Id) override;
    // Quest pins (identifiers as the service makes them) live in QuestPins, none while bRefuseQuestPins; adding
    // logs "Mappins.AddQuest <kind> <index> <name> <x> <y> <z>", a start pin "Mappins.AddStart <kind> <index> <x> <y>
    // <z> <day phase> <own location>", moving one that moved "Mappins.Move <index> <x> <y> <z>".
    FMappinInstanceId AddMappin(EMappinType Type, const FGuid& Guid, int32 Index, const FVector& Location, EMappinDayPhaseType DayPhase, bool bTimeSensitive,
                                bool bUseOwnLocation) override;
    FMappinInstanceId AddQuestMappin(EMappinType Type, bool bEnabled, const FGuid& Guid, int32 Index, const FVector& Location, const FText& Name,
                                     const UMappinAreaType* Area, const FGuid& QuestGuid, const FGuid& ObjectiveGuid, EMappinDayPhaseType DayPhase,
                                     bool bTimeSensitive, bool bUseOwnLocation) override;
    void SetMappinInstanceLocation(FMappinInstanceId Id, const FVector& Location) override;
    std::map<uint64, FVector> QuestPins;
    std::map<uint64, int32> PinIndexes;
    bool bRefuseQuestPins = false;
    uint64 LastId = 0;
    // Logged as "Mappins.CityBounds <x> <y> <z> <extent x> <extent y> <extent z> <radius>".
    void AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius) override;
    // Start-spot rows and reference kinds come from the maps tests fill.
    const FQuestStartMappinCacheRow* FindQuestStartMappinCacheRow(const FGuid& QuestId) const override;
    EMappinType GetMapContentRegistryEntry(FName Reference) const override;
    std::map<FGuid, FQuestStartMappinCacheRow> StartRows;
    std::map<FName, EMappinType> ReferenceKinds;
    // The quest-start states tests store.
    std::optional<uint8> FindQuestStartMappinState(const FGuid& QuestGuid) const override
    {
        const auto Found = StartStates.find(QuestGuid);
        return Found != StartStates.end() ? std::optional<uint8>(Found->second) : std::nullopt;
    }
    std::map<FGuid, uint8> StartStates;
    float GetStubMappinRevealRadius() const override { return StubMappinRevealRadius; }
    float StubMappinRevealRadius = 0.0f;

    // The compass shows the pins of CompassPins (the world map none); kinds come from PinTypes.
    const FMappinIdSet& GetMappinInstancesForTarget(EMappinTarget Target) const override
    {
        return Target == EMappinTarget::Compass ? CompassPins : UMappinSystemInterface::GetMappinInstancesForTarget(Target);
    }
    EMappinType GetMappinInstanceType(FMappinInstanceId Id) const override
    {
        const auto Found = PinTypes.find(Id.Value);
        return Found != PinTypes.end() ? Found->second : EMappinType::None;
    }
    FMappinIdSet CompassPins;
    std::map<uint64, EMappinType> PinTypes;
    // What the compass asks of a pin: where it shows (PinLocations), whether it is the tracked one (TrackedPin), its
    // instance (Instances), its kind's row (ConfigRows) and range (CompassRanges, the float maximum when absent),
    // and the tracked quest's pins (TrackedQuestPins).
    FVector GetMappinInstanceLocation(FMappinInstanceId Id) const override { return GetMappinInstanceDisplayLocation(Id); }
    FVector GetMappinInstanceDisplayLocation(FMappinInstanceId Id) const override
    {
        const auto Found = PinLocations.find(Id.Value);
        return Found != PinLocations.end() ? Found->second : FVector::ZeroVector();
    }
    bool IsTrackedMappin(FMappinInstanceId Id) const override { return Id.IsValid() && Id == TrackedPin; }
    const FMappinInstance* FindMappinInstance(FMappinInstanceId Id) const override
    {
        const auto Found = Instances.find(Id.Value);
        return Found != Instances.end() ? Found->second.get() : nullptr;
    }
    const FMappinConfigRow* FindMappinConfig(EMappinType Type) const override
    {
        const auto Found = ConfigRows.find(Type);
        return Found != ConfigRows.end() ? &Found->second : nullptr;
    }
    float GetMappinCompassVisibilityMaxDistance(FMappinInstanceId Id) const override
    {
        const auto Found = CompassRanges.find(Id.Value);
        return Found != CompassRanges.end() ? Found->second : FLT_MAX;
    }
    void GetTrackedQuestMapPins(std::vector<FMappinInstanceId>& OutIds) const override { OutIds.assign(TrackedQuestPins.begin(), TrackedQuestPins.end()); }
    std::map<uint64, FVector> PinLocations;
    FMappinInstanceId TrackedPin;
    std::map<uint64, std::shared_ptr<FMappinInstance>> Instances;
    std::map<EMappinType, FMappinConfigRow> ConfigRows;
    std::map<uint64, float> CompassRanges;
    std::vector<FMappinInstanceId> TrackedQuestPins;
    // Every pin of the map, in the order the for-each gives them.
    struct FPlacedPin
    {
        FMappinInstanceId Id;
        FVector Location;
        FRotator Rotation;
    };
    void ForEachMappin(const std::function<void(FMappinInstanceId, const FVector&, const FRotator&)>& Callback) const override
    {
        for (const FPlacedPin& Pin : PlacedPins)
        {
            Callback(Pin.Id, Pin.Location, Pin.Rotation);
        }
    }
    std::vector<FPlacedPin> PlacedPins;

private:
    FString PinName(FMappinInstanceId Id) const;
};

// The quest journal service: the quests a test lists, by Id.
class UTestQuestJournal : public UQuestJournalInterface
{
    QS_CLASS(UTestQuestJournal, UQuestJournalInterface)
    QS_SERVICE_DOUBLE()
public:
    UQuest* GetQuestByGuid(const FGuid& QuestGuid) const override
    {
        const auto Found = Quests.find(QuestGuid);
        return Found != Quests.end() ? Found->second : nullptr;
    }
    std::map<FGuid, UQuest*> Quests;
};

// The fast travel's events, raised by the test; travels to the pins the test lists answer its result.
class UTestFastTravelSystem : public UFastTravelSystem
{
    QS_CLASS(UTestFastTravelSystem, UFastTravelSystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        return FServiceDoubles::IsInstalled(GetClass()) && UWorldSubsystem::ShouldCreateSubsystem(Outer);
    }
    bool CanFastTravelToPin(const FMappinInstanceId& Mappin) const override { return TravelResults.count(Mappin.Value) != 0; }
    EFastTravelResult FastTravelToPin(const FMappinInstanceId& Mappin) override
    {
        Travels.push_back(Mappin.Value);
        const auto Found = TravelResults.find(Mappin.Value);
        return Found != TravelResults.end() ? Found->second : EFastTravelResult::MissingMapPin;
    }
    std::map<uint64, EFastTravelResult> TravelResults;
    std::vector<uint64> Travels;
    // Travels to a place answer LocationResult; each is kept.
    EFastTravelResult FastTravelToLocation(const FVector& Location, const FRotator& Rotation) override
    {
        LocationTravels.emplace_back(Location, Rotation);
        return LocationResult;
    }
    EFastTravelResult LocationResult = EFastTravelResult::FastTravel;
    std::vector<std::pair<FVector, FRotator>> LocationTravels;
    // Stands in for the travel sequence: its request for the screen, and a travel waiting for its areas to stream, or
    // none.
    using UFastTravelSystem::RequestTravelLoadingScreen;
    void SetTravelling(bool bTravelling)
    {
        bIsFastTravelling = bTravelling;
        Phase = bTravelling ? EFastTravelPhase::WaitingForOldAreaUnload : EFastTravelPhase::None;
    }
};

class UTestNotifications : public UNotificationSubsystem
{
    QS_CLASS(UTestNotifications, UNotificationSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Each records its call ("Notifications.Push Fade", "Notifications.Notification Time") instead of queueing.
    void PushNotificationBlocker(FName Blocker) override;
    void PopNotificationBlocker(FName Blocker) override;
    void PushNotification(UNotificationInfo* Info) override;

    // Every pushed record, in order.
    std::vector<UNotificationInfo*> Pushed;
};

class UTestCombat : public UCombatSubsystem
{
    QS_CLASS(UTestCombat, UCombatSubsystem)
    QS_SERVICE_DOUBLE()
public:
    bool GetIsInCombat() const override { return bInCombat; }
    const FCombatDifficultyEntry* GetCurrentDifficultyEntry() const override { return bHasDifficulty ? &Difficulty : nullptr; }
    const FVantrelActionDifficulty* GetCurrentActionDifficulty() const override { return bHasDifficulty ? &ActionDifficulty : nullptr; }
    bool bInCombat = false;
    bool bHasDifficulty = false;
    FCombatDifficultyEntry Difficulty;
    FVantrelActionDifficulty ActionDifficulty;
};

class UTestRespawns : public UCommunityRespawnServiceInterface
{
    QS_CLASS(UTestRespawns, UCommunityRespawnServiceInterface)
    QS_SERVICE_DOUBLE()
public:
    void AdvanceTime(int64 Hours, bool bDayAdvanced) override;
    void OnStubDied(UActorStub&) override {}
    bool RespawnNow(uint32, FCommunityActivationReport*) override { return false; }
    uint32 RegisterEntry(FCommunityEntry&) override { return 0; }
    bool ReRegisterEntry(uint32, FCommunityEntry&) override { return false; }
    bool UnregisterEntry(uint32) override { return false; }
};

// Every double above in place of the services they stand for; character development is left out too.
// Bases in KeepReal keep their real implementation (and get no double).
// ExtraDoubles join the doubles, leaving out the implementations of ExtraReplaced.
void InstallGameFrameworkDoubles(std::vector<const UClass*> KeepReal = {}, std::vector<const UClass*> ExtraDoubles = {},
                                 std::vector<const UClass*> ExtraReplaced = {});
