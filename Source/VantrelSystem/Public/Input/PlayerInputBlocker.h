#pragma once
// Named blockers of the player's pawn input: while any is held, the pawn gets no input. The game's player
// controller implements it; any subsystem may hold a blocker under its own name.
#include "Object/Object.h"

// What suspends the player's gameplay input, as bits (Dialogue 1, VideoPlayback 2, UI 4).
QS_ENUM(EGameInputBlocker, uint8, None = 0, Dialogue = 1, VideoPlayback = 2, UI = 4)

class UPlayerInputBlocker : public UInterface
{
    QS_CLASS(UPlayerInputBlocker, UInterface)
};

class IPlayerInputBlocker
{
    QS_INTERFACE(UPlayerInputBlocker)
public:
    virtual ~IPlayerInputBlocker() = default;
    // A name may be held several times; a removal takes every entry of the name.
    virtual void AddPawnInputBlocker(FName Blocker) = 0;
    virtual void RemovePawnInputBlocker(FName Blocker) = 0;
};
