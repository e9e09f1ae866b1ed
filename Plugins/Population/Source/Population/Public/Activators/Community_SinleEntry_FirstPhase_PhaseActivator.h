#pragma once
// The entry of the row name takes its first phase.
#include "Activators/CommunityBaseActivator.h"

class UCommunity_SinleEntry_FirstPhase_PhaseActivator : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_SinleEntry_FirstPhase_PhaseActivator, UCommunityBaseActivator)
public:
    FName EntryName;

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return Entry.RowName == EntryName; }
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override;
    FString GetDescription() const override;
};
