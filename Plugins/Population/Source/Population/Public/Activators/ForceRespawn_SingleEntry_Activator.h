#pragma once
// The dead of the entry of the row name come back now.
#include "Activators/CommunityBaseActivator.h"

class UForceRespawn_SingleEntry_Activator : public UCommunityBaseActivator
{
    QS_CLASS(UForceRespawn_SingleEntry_Activator, UCommunityBaseActivator)
public:
    UForceRespawn_SingleEntry_Activator() { Mode = ECommunityEntryOperation::Respawn; }

    FName EntryName;

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return Entry.RowName == EntryName; }
    // The entry's current phase; 0 for an inactive entry.
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return Entry.CurrentPhaseIndex < 0 ? 0 : Entry.CurrentPhaseIndex; }
    FString GetDescription() const override;
};
