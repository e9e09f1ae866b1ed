#pragma once
// Changes a character's appearance, optionally taking off its garments first.
#include "Actors/PawnState.h"

class UAppearanceBase;

class UActorStateAppearance : public UPawnState
{
    QS_CLASS(UActorStateAppearance, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;
    bool ApplyToStub(UActorStub* Stub) override;

    UAppearanceBase* Appearance = nullptr;
    bool bCleanGarmentSlotsBeforeApplying = false;
};
