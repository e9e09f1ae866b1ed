#pragma once
// The debug spawn window's activator: the entry of the name it was given takes its first phase.
#include "Activators/CommunityBaseActivator.h"

class UDebugSpawnActivator : public UCommunityBaseActivator
{
    QS_CLASS(UDebugSpawnActivator, UCommunityBaseActivator)
public:
    // Set by the debug window; not configured.
    FName EntryName;

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return Entry.RowName == EntryName; }
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return 0; }
    FString GetDescription() const override;
};
