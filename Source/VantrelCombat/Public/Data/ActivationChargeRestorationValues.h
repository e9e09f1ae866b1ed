#pragma once
// What a landed hit, a block and a parry restore of the player's activation charges, as the statistics screen shows
// them: the player's regeneration attributes times the focus configuration's gain, before the charged-slot
// multiplier. Each answers for the first player pawn of the context's world; 0 without the pawn, its player combat
// component or that component's focus configuration, and an attribute the pawn lacks counts as 0.
#include "PlayerStatPresentationSystem.h"

struct FAttackActivationChargeRestorationValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FAttackActivationChargeRestorationValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};

struct FBlockActivationChargeRestorationValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FBlockActivationChargeRestorationValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};

struct FParryActivationChargeRestorationValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FParryActivationChargeRestorationValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
};
