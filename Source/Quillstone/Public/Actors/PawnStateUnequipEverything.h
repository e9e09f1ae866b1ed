#pragma once
// Takes off everything a character has equipped.
#include "Actors/PawnState.h"

class UPawnStateUnequipEverything : public UPawnState
{
    QS_CLASS(UPawnStateUnequipEverything, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;
    bool ApplyToStub(UActorStub* Stub) override;
};
