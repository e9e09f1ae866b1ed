#pragma once
// Hides or shows again a game character's focus highlight.
#include "Actors/PawnState.h"

class UActorStateDisableFocusHighlight : public UPawnState
{
    QS_CLASS(UActorStateDisableFocusHighlight, UPawnState)
public:
    FString GetDescription() const override;
    bool ApplyToPawn(APawn* Pawn) override;

    bool bDisabled = false;
};
