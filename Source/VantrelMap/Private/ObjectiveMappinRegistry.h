#pragma once
// The quest pins of the journal's active objectives: one entry per mappin reference of every active objective of
// every running quest, each holding the pins its source made. Rebuilt at each change of the journal (the entries of
// an objective that stays active keep their pins), refreshed each tick for moving sources. Owned by the map's pin
// service from begin to end of play; game thread only.
#include "MappinTypes.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class UJournal;
class UMappinAreaType;
class UMappinSource;
class UMappinSystemInterface;

struct FObjectiveMappinEntry
{
    bool bEnabled = true;
    std::vector<FMappinInstanceId> Ids;
    EMappinType Type = EMappinType::None;
    FGuid ReferenceGuid;
    FText Name;
    TWeakObjectPtr<UMappinSource> Source;
    TWeakObjectPtr<UMappinAreaType> Area;
    FGuid QuestGuid;
    FGuid ObjectiveGuid;
    EMappinDayPhaseType DayPhase = EMappinDayPhaseType::None;
    bool bTimeSensitive = false;
    bool bUseOwnLocation = false;
};

class FObjectiveMappinRegistry
{
public:
    // Binds both change events of the journal; without a journal the registry stays unbound and empty.
    FObjectiveMappinRegistry(UMappinSystemInterface& InOwner, UJournal* InJournal);
    // Unbinds; the pins stay for the service to remove.
    ~FObjectiveMappinRegistry();
    FObjectiveMappinRegistry(const FObjectiveMappinRegistry&) = delete;
    FObjectiveMappinRegistry& operator=(const FObjectiveMappinRegistry&) = delete;

    // Objectives that became active get their entries and pins, those that ended lose them (one removal each).
    void Refresh();
    // Moving sources (community stubs, transports) place their pins again.
    void Tick();
    // Every entry of the objective whose stored switch differs from its flag takes the switch, with its pins.
    void ReapplySwitches(const FGuid& ObjectiveGuid);

    const FObjectiveMappinEntry* FindEntry(const FGuid& ReferenceGuid) const;
    const std::vector<FGuid>& GetActiveObjectives() const { return ActiveObjectives; }

private:
    void CreateEntries(const class UQuest& Quest, const struct FObjective& Objective);
    void RegisterEntry(FObjectiveMappinEntry& Entry);

    UMappinSystemInterface& Owner;
    TWeakObjectPtr<UJournal> Journal;
    FDelegateHandle JournalChangedHandle;
    FDelegateHandle TrackedChangedHandle;
    std::vector<FGuid> ActiveObjectives;
    std::map<FGuid, std::vector<FGuid>> ReferencesByObjective;
    std::map<FGuid, FObjectiveMappinEntry> Entries;
};
