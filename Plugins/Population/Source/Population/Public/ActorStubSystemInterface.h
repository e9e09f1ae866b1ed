#pragma once
// The world's service of actor stubs: the persistent record of every NPC, whether or not its pawn exists.
// Operations are declared as the game needs them; the implementation lives with the population system.
#include "Framework/Subsystems.h"

class UActorStubSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UActorStubSystemInterface, UWorldSubsystem)
};
