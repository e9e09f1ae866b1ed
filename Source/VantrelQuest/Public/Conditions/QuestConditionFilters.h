#pragma once
// The filters with which quest conditions narrow the actors and items they watch: one evaluation each, answering
// whether the actor (or the item its owner used) is accepted, rejected, or not something the filter speaks about. Declared with what the filters of other
// subsystems derive from; the conditions that hold them come with the quests.
#include "Object/ObjectMacros.h"

class AActor;

QS_ENUM(EQuestConditionFilterResult, uint8, Accepted = 0, Rejected = 1, NotApplicable = 2)

struct FQuestConditionActorFilter
{
    virtual ~FQuestConditionActorFilter() = default;
    virtual EQuestConditionFilterResult Evaluate(const AActor* Actor) const = 0;
};

// Items by the inventory's handle, in the context of the actor that uses them.
struct FQuestConditionItemFilter
{
    virtual ~FQuestConditionItemFilter() = default;
    virtual EQuestConditionFilterResult Evaluate(const AActor* Owner, int32 ItemHandle) const = 0;
};
