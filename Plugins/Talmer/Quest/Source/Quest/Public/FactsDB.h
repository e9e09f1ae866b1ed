#pragma once
// The facts database: named integer facts that quests set and read, with observers. Declared with the
// operations the game's framework uses; the implementation lives with the quest runtime.
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

class UFactsDB : public UObject
{
    QS_CLASS(UFactsDB, UObject)
public:
    // The fact's value; 0 for a missing fact or the empty tag.
    virtual int32 FactGetInt(const FGameplayTag& Fact) const = 0;
    virtual bool FactDoesExist(const FGameplayTag& Fact) const = 0;
    // Creates or overwrites the fact and notifies its observers; nothing for the empty tag.
    virtual void FactSetInt(const FGameplayTag& Fact, int32 Value) = 0;
};
