#pragma once
// A pawn that walks: the base of the game's characters. Its capsule, mesh and movement arrive with the
// characters that need them.
#include "Framework/Pawn.h"

class ACharacter : public APawn
{
    QS_CLASS(ACharacter, APawn)
};
