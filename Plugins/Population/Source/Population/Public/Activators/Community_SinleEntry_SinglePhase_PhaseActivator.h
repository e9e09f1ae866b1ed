#pragma once
// The entry of the row name takes the phase of the name (the debug views' activator).
#include "Activators/CommunityBaseActivator.h"

class UCommunity_SinleEntry_SinglePhase_PhaseActivator : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_SinleEntry_SinglePhase_PhaseActivator, UCommunityBaseActivator)
public:
    FName EntryName;
    FName PhaseName;

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return Entry.RowName == EntryName; }
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return FindPhaseIndexByName(Entry, PhaseName); }
    FString GetDescription() const override;
};
