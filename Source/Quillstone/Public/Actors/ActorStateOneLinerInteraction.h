#pragma once
// Enables or disables an NPC's one-liner interactions (kept by the world state for its stub).
#include "Actors/PawnState.h"

class UActorStateOneLinerInteraction : public UPawnState
{
    QS_CLASS(UActorStateOneLinerInteraction, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;
    bool ApplyToStub(UActorStub* Stub) override;

    bool bEnable = false;
};
