#pragma once
// Every entry of the community takes the phase of the name (an entry without it is left as it is).
#include "Activators/CommunityBaseActivator.h"

class UCommunity_AllEntries_SinglePhase_Activator : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_AllEntries_SinglePhase_Activator, UCommunityBaseActivator)
public:
    FName PhaseName;

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return true; }
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return FindPhaseIndexByName(Entry, PhaseName); }
    FString GetDescription() const override;
};
