#pragma once
// The game's treatment of population-area entries at begin play: crowd entries are unsaved, never hostile, and walk
// the roads (whatever extension they were authored with).
#include "PopulationSettings.h"

class UQuillstonePopulationAreaEntryProcessor : public UPopulationAreaEntryProcessor
{
    QS_CLASS(UQuillstonePopulationAreaEntryProcessor, UPopulationAreaEntryProcessor)
public:
    void ProcessEntry(FPopulationAreaEntry& Entry) const override;
};
