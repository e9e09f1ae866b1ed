#pragma once
// A population area's activator. In mode PopulationArea an entry whose first life phase starts in the evening
// (after 19:00) activates only while its area's night test holds, one starting by day (8:00 to 19:00) only while the
// day test holds, one starting at 7:00 or earlier always; in any other mode (the area's despawn activator) only
// active entries are taken.
#include "Activators/CommunityBaseActivator.h"

class UCommunitySystemInterface;
struct FCommunityActivationParams;

class UCommunity_PopulationArea : public UCommunityBaseActivator
{
    QS_CLASS(UCommunity_PopulationArea, UCommunityBaseActivator)
public:
    UCommunity_PopulationArea() { Mode = ECommunityEntryOperation::PopulationArea; }

    bool AcceptsEntry(const FCommunityEntry& Entry) const override;
    int32 GetPhaseIndex(const FCommunityEntry& Entry) const override { return Mode == ECommunityEntryOperation::PopulationArea ? 0 : Entry.CurrentPhaseIndex; }
    FString GetDescription() const override { return "Population area entries"; }

    // Applies the owner's activator of the mode (made on first use, owned by Owner) with the params to their
    // community: how areas and spawners spawn (PopulationArea) and despawn (Deactivate) their entries.
    static void ApplyTo(UCommunity_PopulationArea*& Activator, UObject& Owner, ECommunityEntryOperation InMode, UCommunitySystemInterface& Communities,
                        FCommunityActivationParams Params);
};
