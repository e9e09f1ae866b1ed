#pragma once
// The quest middleman, a game-instance service between the waiting quest conditions and the world. Declared
// with the records the game's conditions consult; the implementation lives with the game's quests.
#include "Framework/Subsystems.h"

class UQuestConditionType;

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
};
