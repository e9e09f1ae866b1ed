#pragma once
// A bypassing participant: the object behind an actor stub of the population layer through which the bypassing
// system pairs characters about to meet (the game's AI stubs, for NPCs and the player alike).
#include "Object/Object.h"
#include "Object/ObjectMacros.h"

class ACharacter;

QS_ENUM(EOstraBypassMode, uint8,
        // Takes no part: never paired, and a pair with such a side is released.
        None = 0,
        Bypass = 1,
        // In combat: two Combat sides are never paired, and such a pair is released.
        Combat = 2,
        // A pair with such a side collides as two plain circles of radius 30.
        FullCapsule = 3)

class UOstraBypassInterface : public UInterface
{
    QS_CLASS(UOstraBypassInterface, UInterface)
};

class IOstraBypassInterface
{
    QS_INTERFACE(UOstraBypassInterface)
public:
    virtual ~IOstraBypassInterface() = default;
    // Game thread, like the rest.
    virtual EOstraBypassMode GetBypassMode() const = 0;
    // The participant's character; null while it has none.
    virtual ACharacter* GetBypassCharacter() const = 0;
    // Asks the participant's AI to play its bypass reaction to the right (true) or left; true when it started.
    virtual bool StartBypassReaction(bool bToRight) = 0;
    // A non-AI character bumped into the participant.
    virtual void NotifyBumped() = 0;
};
