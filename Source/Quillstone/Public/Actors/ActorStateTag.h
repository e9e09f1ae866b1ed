#pragma once
// Changes the count of a gameplay tag on a pawn's ability system: adds to it, takes from it, or sets it.
#include "Actors/PawnState.h"
#include "Tags/GameplayTagContainer.h"

QS_ENUM(ETagStateAction, uint8, Add = 0, Remove = 1, Set = 2)

class UActorStateTag : public UPawnState
{
    QS_CLASS(UActorStateTag, UPawnState)
public:
    FString GetDescription() const override;
    // True also when nothing changed; false without an ability system.
    bool ApplyToPawn(APawn* Pawn) override;

    ETagStateAction Action = ETagStateAction::Add;
    FGameplayTag Tag;
    int32 Count = 0;
};
