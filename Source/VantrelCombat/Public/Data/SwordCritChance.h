#pragma once
// The sword's critical-hit chance of the player, as the statistics screen shows it.
#include "PlayerStatPresentationSystem.h"

// The critical-hit chance of the first local player's pawn for an attack without weapon tags (the sword's) and
// without a target; 0 when the pawn or its ability-system component is missing.
struct FSwordCritChance : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FSwordCritChance, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};
