#pragma once
// Base of the quest conditions' data. Declared with the operations the game's conditions built so far override.
#include "Object/Object.h"

class UQuestConditionType : public UObject
{
    QS_CLASS(UQuestConditionType, UObject)
public:
    // A final condition stays met once it was met (an event that happened); others follow a state.
    virtual bool IsFinal() const { return false; }
};
