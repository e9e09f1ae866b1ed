#pragma once
// An activator tells the community system what to do with the entries of one community: activate them in a phase
// (with or without teleporting their stubs), deactivate them, respawn their dead, or activate them by a population
// area's day and night. Quests, spawners, areas and the debug views make one and hand it to ApplyActivation; the
// activator only answers, per entry, whether it applies, which phase the entry takes, and how it reads in logs.
#include "CommunityEntry.h"
#include "CommunityTypes.h"
#include "Object/Object.h"

#include <vector>

class UCommunityBaseActivator : public UObject
{
    QS_CLASS(UCommunityBaseActivator, UObject)
public:
    ECommunityEntryOperation Mode = ECommunityEntryOperation::Activate;

    virtual bool AcceptsEntry(const FCommunityEntry& Entry) const = 0;
    // The phase the entry takes; -1 for none (the entry is left as it is).
    virtual int32 GetPhaseIndex(const FCommunityEntry& Entry) const = 0;
    virtual FString GetDescription() const = 0;

    // "Activate", "Deactivate", "ActivateWithTeleport" or "Respawn"; empty for PopulationArea, which has no name.
    static const char* GetOperationName(ECommunityEntryOperation Operation);
    const char* GetOperationName() const { return GetOperationName(Mode); }

    // The editor's choices: the row names of the community table of the volume that holds the activator, in table
    // order (none outside a volume or without a table), and the phase names of the row named EntryName, or of every
    // row when EntryName is None (each name once, in order of first appearance).
    std::vector<FString> GetEntryNameOptions() const;
    std::vector<FString> GetPhaseNameOptions(FName EntryName = NAME_None) const;
};

// The index of the row's first phase named PhaseName; -1 when none is (or the entry has no row).
int32 FindPhaseIndexByName(const FCommunityEntry& Entry, FName PhaseName);
