#pragma once
// The pawn of a player who only watches (no character of their own); code that lends things to the possessed
// pawn tests for exactly this class.
#include "Framework/DefaultPawn.h"

class ASpectatorPawn : public ADefaultPawn
{
    QS_CLASS(ASpectatorPawn, ADefaultPawn)
};
