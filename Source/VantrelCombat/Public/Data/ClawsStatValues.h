#pragma once
// Two of the values the statistics screen shows for the player's claws.
#include "PlayerStatPresentationSystem.h"

// The critical-hit chance of the first local player's pawn for a claw attack without a target; 0 when the pawn
// or its ability-system component is missing.
struct FClawsCritChance : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FClawsCritChance, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};

// The claws' damage multiplier of a New Game+ playthrough; 1 in a first playthrough or without its configuration.
struct FClawsDamageMultiplierNGP : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FClawsDamageMultiplierNGP, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};
