#pragma once
// Makes an NPC fight with its fists, or stops that.
#include "Actors/PawnState.h"

class UActorStateForcedFistfight : public UPawnState
{
    QS_CLASS(UActorStateForcedFistfight, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;

    bool bEnabled = false;
};
