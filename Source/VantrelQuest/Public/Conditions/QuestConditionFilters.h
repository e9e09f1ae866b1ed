#pragma once
// The filters with which quest conditions decide whether an actor (or the item its owner used) is the one the
// designer meant: accepted, rejected, or not something the filter can judge (callers pass only Accepted). Two
// families: objects held as instanced properties, and structures held in instanced structures. Both bases are
// abstract. The creature and blood-consumable kinds live with the game's creatures and items.
#include "Actors/ActorReference.h"
#include "Object/Object.h"

class AActor;

QS_ENUM(EQuestConditionFilterResult, uint8, Accepted = 0, Rejected = 1, NotApplicable = 2)

// Accepted when the reference, resolved in the actor's own world, gives the actor; Rejected otherwise (also for no
// actor, or a reference that resolves to nothing).
EQuestConditionFilterResult MatchActorReference(const FActorReference& Reference, const AActor* Actor);

// Held in instanced structures (a condition's TargetFilter), so the base is reflected too, never made itself.
struct FQuestConditionActorFilter
{
    QS_STRUCT(FQuestConditionActorFilter)
    virtual ~FQuestConditionActorFilter() = default;
    virtual EQuestConditionFilterResult Match(const AActor* Actor) const = 0;
};

struct FQuestConditionActorFilter_ActorReference : public FQuestConditionActorFilter
{
    QS_DERIVED_STRUCT(FQuestConditionActorFilter_ActorReference, FQuestConditionActorFilter)
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchActorReference(ActorReference, Actor); }
    FActorReference ActorReference;
};

// Items by the inventory's handle, in the context of the actor that uses them.
struct FQuestConditionItemFilter
{
    QS_STRUCT(FQuestConditionItemFilter)
    virtual ~FQuestConditionItemFilter() = default;
    virtual EQuestConditionFilterResult Match(const AActor* Owner, int32 ItemHandle) const = 0;
};

class UQuestConditionActorFilterType : public UObject
{
    QS_CLASS(UQuestConditionActorFilterType, UObject)
public:
    virtual EQuestConditionFilterResult Match(const AActor* Actor) const = 0;
};

class UQuestConditionActorFilterType_ActorReference : public UQuestConditionActorFilterType
{
    QS_CLASS(UQuestConditionActorFilterType_ActorReference, UQuestConditionActorFilterType)
public:
    EQuestConditionFilterResult Match(const AActor* Actor) const override { return MatchActorReference(ActorReference, Actor); }
    FActorReference ActorReference;
};
