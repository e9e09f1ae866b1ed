#pragma once
// Quest filters on creatures: by creature type, and by the category of the creature's entry. Anything that is not a
// creature (or, for the category, a creature without an entry) is not applicable.
#include "Conditions/QuestConditionFilters.h"
#include "Creatures/CreatureTypes.h"

#include <set>

struct FQuestConditionActorFilter_CreatureType : public FQuestConditionActorFilter
{
    QS_STRUCT(FQuestConditionActorFilter_CreatureType)
    EQuestConditionFilterResult Evaluate(const AActor* Actor) const override;
    FCreatureTypeContainer AcceptedCreatureTypes;
};

struct FQuestConditionActorFilter_CreatureCategory : public FQuestConditionActorFilter
{
    QS_STRUCT(FQuestConditionActorFilter_CreatureCategory)
    // An empty set rejects every creature.
    EQuestConditionFilterResult Evaluate(const AActor* Actor) const override;
    std::set<ECreatureCategoryType> AcceptedCreatureCategories;
};
