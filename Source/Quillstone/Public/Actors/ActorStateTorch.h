#pragma once
// Lights or puts out a character's torch; with bOnlyAtNight the torch stays out during the day.
#include "Actors/PawnState.h"

class UActorStateTorch : public UPawnState
{
    QS_CLASS(UActorStateTorch, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;
    bool ApplyToStub(UActorStub* Stub) override;

    bool bEnabled = false;
    bool bOnlyAtNight = false;
};
