#pragma once
// Every entry of the community takes its first phase.
#include "Activators/CommunityBaseActivator.h"

class UCommunity_AllEntries_FirstPhase_Activator : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_AllEntries_FirstPhase_Activator, UCommunityBaseActivator)
public:
    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return true; }
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override;
    FString GetDescription() const override;
};
