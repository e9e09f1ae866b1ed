#pragma once
// A state of a pawn: applied to the live pawn and to the NPC's persistent stub, so that it holds while the
// NPC is not spawned.
#include "Actors/ActorState.h"

class APawn;
class UActorStub;

class UPawnState : public UActorState
{
    QS_CLASS(UPawnState, UActorState)
public:
    virtual bool ApplyToPawn(APawn* Pawn) { return false; }
    virtual bool ApplyToStub(UActorStub* Stub) { return false; }
};
