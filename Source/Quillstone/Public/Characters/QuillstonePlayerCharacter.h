#pragma once
// The player's character. Declared with what the game's framework binds; the character itself is built
// with the characters.
#include "Core/Delegate.h"
#include "Characters/QuillstoneCharacterBase.h"

class AQuillstonePlayerCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(AQuillstonePlayerCharacter, AQuillstoneCharacterBase)
public:
    TMulticastDelegate<void()> OnPlayerDied;
    TMulticastDelegate<void()> OnPlayerResurrected;
};
