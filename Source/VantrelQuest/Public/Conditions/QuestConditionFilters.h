#pragma once
// The filters with which quest conditions narrow the actors they watch: one evaluation each, answering whether the
// actor is accepted, rejected, or not something the filter speaks about. Declared with what the filters of other
// subsystems derive from; the conditions that hold them come with the quests.
#include "Object/ObjectMacros.h"

class AActor;

QS_ENUM(EQuestConditionFilterResult, uint8, Accepted = 0, Rejected = 1, NotApplicable = 2)

struct FQuestConditionActorFilter
{
    virtual ~FQuestConditionActorFilter() = default;
    virtual EQuestConditionFilterResult Evaluate(const AActor* Actor) const = 0;
};
