#pragma once
// The base of every character that can speak in a dialogue or take part in a cinematic. Operations are declared
// as the game needs them; their bodies come with the dialogue system.
#include "Framework/Character.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UCinematicDialogue;
class UScriptStruct;

// Which of a character's states a store records, beyond the ones the character registers itself. The types
// are state structures.
struct FCinematicModeStateOverrides
{
    // Neither stored nor cleared.
    std::vector<const UScriptStruct*> ExcludedStates;
    // Stored after the registered ones.
    std::vector<const UScriptStruct*> AdditionalStatesToStore;
    // Neither stored nor cleared.
    std::vector<const UScriptStruct*> IgnoredStates;
};

class ACinematicCharacter : public ACharacter
{
    QS_CLASS(ACinematicCharacter, ACharacter)
public:
    // Records the character's current states as the overrides select, without changing its mode.
    virtual void StoreCharacterStates(const FCinematicModeStateOverrides& Overrides) = 0;
    // Puts the recorded states back, in the order they were recorded, and drops them.
    virtual void RestoreCharacterStates() = 0;

    // The dialogue the character takes part in now; while it is set its meshes are the most significant.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
};
