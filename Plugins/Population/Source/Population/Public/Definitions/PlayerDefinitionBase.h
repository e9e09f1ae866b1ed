#pragma once
// Base of the definition that configures the player's pawn; it adds nothing to the pawn definition.
#include "Definitions/PawnDefinitionBase.h"

class UPlayerDefinitionBase : public UPawnDefinitionBase
{
    QS_CLASS(UPlayerDefinitionBase, UPawnDefinitionBase)
};
