/*
 * Pairs the Deactivate mode with a filter that turns down entries already inactive.
 */
#pragma once
// Every active entry of the community is deactivated.
#include "Activators/CommunityBaseActivator.h"

class UCommunity_Deactivate_AllEntries : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_Deactivate_AllEntries, UCommunityBaseActivator)
public:
    // Needed because the base class defaults Mode to Activate.
    UCommunity_Deactivate_AllEntries() { Mode = ECommunityEntryOperation::Deactivate; }

    bool AcceptsEntry(const FCommunityEntry& Entry) const override { return Entry.IsActive(); }
    // No new phase is chosen; the entry's own index comes back.
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return Entry.CurrentPhaseIndex; }
    FString GetDescription() const override { return "Deactivate all entries."; }
};
