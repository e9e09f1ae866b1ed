#pragma once
// Implemented by the player character: its level and its level cap. Callers ask an actor for the
// interface (Cast<ICharacterStateProvider>) and fall back when it is missing.
#include "Object/Object.h"

class UCharacterStateProvider : public UInterface
{
    QS_CLASS(UCharacterStateProvider, UInterface)
};

class ICharacterStateProvider
{
    QS_INTERFACE(UCharacterStateProvider)
public:
    virtual ~ICharacterStateProvider() = default;
    // The character's level (0 when it cannot be read).
    virtual int32 GetCharacterLevel() const = 0;
    // The highest level the character can reach.
    virtual uint8 GetMaxCharacterLevel() const { return 50; }
};

// The player character's level cap; 50 without a player character or when it lacks the interface.
uint8 GetPlayerMaxLevel(const UObject* WorldContext);
