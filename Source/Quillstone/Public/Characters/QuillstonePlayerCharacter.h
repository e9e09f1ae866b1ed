#pragma once
// The player's character. Declared with what the game's framework binds; the character itself is built
// with the characters.
#include "Core/Delegate.h"
#include "Framework/Pawn.h"

class AQuillstonePlayerCharacter : public APawn
{
    QS_CLASS(AQuillstonePlayerCharacter, APawn)
public:
    TMulticastDelegate<void()> OnPlayerDied;
    TMulticastDelegate<void()> OnPlayerResurrected;
};
