#pragma once
// The states of a character that a cinematic changes and must give back, and the store that keeps them.
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"

#include <vector>

class ACinematicCharacter;
class UScriptStruct;

// One state of a character that a cinematic may change: StoreState reads it from the character, ApplyState puts it
// back, and GetClearedState gives the form the character wears while in a cinematic. Each kind derives from this.
struct FCinematicCharacterStateBase
{
    QS_STRUCT(FCinematicCharacterStateBase)
    virtual ~FCinematicCharacterStateBase() = default;
    virtual void StoreState(ACinematicCharacter* Character) = 0;
    virtual void ApplyState(ACinematicCharacter* Character) const = 0;
    virtual FInstancedStruct GetClearedState() const = 0;
};
// The name content and overrides know the state base by.
using FCharacterStateBase = FCinematicCharacterStateBase;

// What a character's store holds.
struct FCharacterStateContainer
{
    QS_STRUCT(FCharacterStateContainer)
    // The state types the next store saves (filled by RegisterStatesToStore, emptied by every store).
    std::vector<const UScriptStruct*> StatesToStore;
    // The saved states, in the order they were stored.
    std::vector<FInstancedStruct> StoredStates;
};
