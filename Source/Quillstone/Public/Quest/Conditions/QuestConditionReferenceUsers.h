#pragma once
// Quest conditions that work on actor references: the distance between two referenced actors, and the trigger
// zone whose time progression counts only for the player.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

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
