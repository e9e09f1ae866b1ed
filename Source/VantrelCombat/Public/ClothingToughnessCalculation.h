#pragma once
// The player's protection against physical damage from the toughness of the clothes worn: a power curve of the
// toughness, scaled, plus the flat reduction the player already has, capped by the stats settings' limit when it
// is on. New Game+ runs use their own pair of curve attributes. Stateless; game thread only.
#include "Object/Object.h"

class UClothingToughnessCalculation : public UObject
{
    QS_CLASS(UClothingToughnessCalculation, UObject)
public:
    // T^Q x C + F of the first player's pawn (its attributes' current values), at most the limit (percent x 0.01)
    // when the limit is on; 0 without a player pawn or its ability system. A power that is not finite (a negative
    // toughness under a fractional exponent) counts as 0. F is added unscaled, as the balancing data expects.
    float CalculateClothingDamageReduction(const UObject* ContextObject) const;
};
