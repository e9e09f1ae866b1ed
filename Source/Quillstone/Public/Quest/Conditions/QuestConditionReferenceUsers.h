#pragma once
// Quest conditions that work on actor references: the distance between two referenced actors, the trigger
// zone whose time progression counts only for the player, the population area that reports the referenced
// actors, and the transport event on a referenced transport actor.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <functional>
#include <optional>

QS_ENUM(EBasicConditionCheckType, uint8, EVCT_Less = 0, EVCT_LessOrEqual = 1, EVCT_Equal = 2, EVCT_GreaterOrEqual = 3, EVCT_Greater = 4)

class UQuestConditionDistanceType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDistanceType, UQuestConditionType)
public:
    FActorReference ActorRef1;
    FActorReference ActorRef2;
    EBasicConditionCheckType Condition = EBasicConditionCheckType::EVCT_Less;
    // World units.
    float TestValue = 0.0f;
};

class UQuestConditionDistanceType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionDistanceType_Controller, UQuestNodeController)
public:
    // Where the reference is. A community NPC: its stub's stored location. Any other kind: the root location of
    // CachedActor; a first call only finds and caches the actor and answers false (the location follows from
    // the next call on). False when nothing is found.
    static bool GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor, FVector& OutLocation);

    TWeakObjectPtr<AActor> ObservedActorRef1;
    TWeakObjectPtr<AActor> ObservedActorRef2;
};

class UQuestConditionTriggerType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTriggerType, UQuestConditionType)
public:
    // The time that passes on entering: only the player's trigger moves time on.
    EQuestTimeProgressionType GetEffectiveTimeProgressionType() const;

    FActorReference ActorRef;
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
};

class UQuestConditionPopulationAreaType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPopulationAreaType, UQuestConditionType)
public:
    // Whether an actor the area reports is one the reference stands for. A static actor reference compares
    // its loaded actor only, so an actor of an unloaded level never matches.
    bool IsReportedActorReferenced(UWorld* World, const AActor* Actor) const;

    FActorReference PopulationAreaRef;
};

class UQuestConditionPopulationAreaType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionPopulationAreaType_Controller, UQuestNodeController)
public:
    // The area reported Actor: a referenced actor finishes the condition (result -1), once.
    void HandleActorReported(AActor* Actor);

    bool IsFinished() const { return bFinished; }
    int32 GetResult() const { return Result; }

    TWeakObjectPtr<UQuestConditionPopulationAreaType> Condition;

private:
    bool bFinished = false;
    int32 Result = 0;
};

class UQuestConditionTransportEvent : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTransportEvent, UQuestConditionType)
public:
    FActorReference TransportReference;
};

class UQuestConditionTransportEvent_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionTransportEvent_Controller, UQuestNodeController)
public:
    // Met only once the event was recorded for this condition; until then it reports a transport reference
    // that finds no actor, and any reference that is not to a placed actor.
    bool Evaluate(UWorld* World);

    TWeakObjectPtr<UQuestConditionTransportEvent> Condition;
};

// Whether any actor of Reference passes Check; resolution stops at the first that does.
bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check);

// Where the map pin of a placed-actor reference stands: the loaded actor's root location (the origin when it
// has no root component); no location while the actor is not loaded.
std::optional<FVector> GetStaticReferenceMappinLocation(const UStaticBaseReference& Reference);
