#pragma once
// The quest middleman, a game-instance service between the waiting quest conditions and the world. Declared
// with the records the game's conditions consult; the implementation lives with the game's quests.
#include "Framework/Subsystems.h"

class AActor;
class UQuestConditionType;

// What an interactable reports to the quests that wait on its actor.
QS_ENUM(EInteractionConditionType, uint8, Started = 0, Ended = 1, Triggered = 2)

// What the quests keep about one waiting condition; each kind of condition expects its own kind of record.
class UQuestConditionRecord : public UObject
{
    QS_CLASS(UQuestConditionRecord, UObject)
};

// The record of a condition that waits for something to happen once (an area reached, a transport event).
class UQuestConditionReachedRecord : public UQuestConditionRecord
{
    QS_CLASS(UQuestConditionReachedRecord, UQuestConditionRecord)
public:
    // Set once the awaited thing happened; the condition is met from then on.
    bool bReached = false;
};

class UQuestMiddlemanSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestMiddlemanSystemInterface, UGameInstanceSubsystem)
public:
    // The record kept for the condition while it waits; null when there is none or Condition is null.
    virtual UQuestConditionRecord* FindConditionRecord(const UQuestConditionType* Condition) const = 0;
    // An actor that carries an interactable, so that interaction conditions may wait on it; each registration is
    // removed by its owner's end of play. Null is ignored.
    virtual void RegisterInteractionActor(AActor* Actor) = 0;
    virtual void UnregisterInteractionActor(AActor* Actor) = 0;
    // Tells the interaction conditions that wait on the actor that an interaction started, ended or triggered.
    virtual void ExecuteInteractionAction(AActor* Actor, EInteractionConditionType Action) = 0;
};
