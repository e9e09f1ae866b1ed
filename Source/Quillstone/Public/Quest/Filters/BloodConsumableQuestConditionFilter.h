#pragma once
// The quest filter on used items that refill blood: a consumable whose effects raise the vampire set's replenish
// amount or percentage. Items that are not consumables (or that the inventory does not know) are not applicable.
#include "Conditions/QuestConditionFilters.h"

struct FQuestConditionItemFilter_BloodConsumable : public FQuestConditionItemFilter
{
    QS_DERIVED_STRUCT(FQuestConditionItemFilter_BloodConsumable, FQuestConditionItemFilter)
    // Accepted for a blood consumable used by an owner with an ability system; rejected for other consumables (and
    // owners without one).
    EQuestConditionFilterResult Match(const AActor* Owner, int32 ItemHandle) const override;
};
