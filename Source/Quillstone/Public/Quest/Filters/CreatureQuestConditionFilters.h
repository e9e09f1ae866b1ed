#pragma once
// Quest filters on creatures: by creature type, and by the category of the creature's entry. Anything that is not a
// creature (or, for the category, a creature without an entry) is not applicable.
#include "Conditions/QuestConditionFilters.h"
#include "Creatures/CreatureTypes.h"

#include <set>

// The creature test by type, and by the category of the creature's entry (an empty set rejects every creature).
EQuestConditionFilterResult MatchCreatureType(const FCreatureTypeContainer& Accepted, const AActor* Actor);
EQuestConditionFilterResult MatchCreatureCategory(const std::set<ECreatureCategoryType>& Accepted, const AActor* Actor);

struct FQuestConditionActorFilter_CreatureType : public FQuestConditionActorFilter
{
    QS_DERIVED_STRUCT(FQuestConditionActorFilter_CreatureType, FQuestConditionActorFilter)
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchCreatureType(AcceptedCreatureTypes, Actor); }
    FCreatureTypeContainer AcceptedCreatureTypes;
};

struct FQuestConditionActorFilter_CreatureCategory : public FQuestConditionActorFilter
{
    QS_DERIVED_STRUCT(FQuestConditionActorFilter_CreatureCategory, FQuestConditionActorFilter)
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchCreatureCategory(AcceptedCreatureCategories, Actor); }
    std::set<ECreatureCategoryType> AcceptedCreatureCategories;
};

class UQuestConditionActorFilterType_CreatureType : public UQuestConditionActorFilterType
{
    QS_CLASS(UQuestConditionActorFilterType_CreatureType, UQuestConditionActorFilterType)
public:
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchCreatureType(AcceptedCreatureTypes, Actor); }
    FCreatureTypeContainer AcceptedCreatureTypes;
};

class UQuestConditionActorFilterType_CreatureCategory : public UQuestConditionActorFilterType
{
    QS_CLASS(UQuestConditionActorFilterType_CreatureCategory, UQuestConditionActorFilterType)
public:
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchCreatureCategory(AcceptedCreatureCategories, Actor); }
    std::set<ECreatureCategoryType> AcceptedCreatureCategories;
};
