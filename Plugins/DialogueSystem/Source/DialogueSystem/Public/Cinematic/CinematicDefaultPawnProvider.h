#pragma once
// Implemented by the game mode that names the pawn class cinematics use when they need the player's pawn.
#include "Framework/Pawn.h"
#include "Object/SoftObjectPtr.h"

class UCinematicDefaultPawnProvider : public UInterface
{
    QS_CLASS(UCinematicDefaultPawnProvider, UInterface)
};

class ICinematicDefaultPawnProvider
{
    QS_INTERFACE(UCinematicDefaultPawnProvider)
public:
    virtual ~ICinematicDefaultPawnProvider() = default;
    virtual TSoftClassPtr<APawn> GetCinematicDefaultPawnClass() const = 0;
};
