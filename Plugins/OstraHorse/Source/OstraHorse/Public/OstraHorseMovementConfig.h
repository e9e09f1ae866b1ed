#pragma once
// How a horse turns, by its planar speed (cm/s): the tightest circle, the sharpest turn it still pushes forward
// through, and how fast it turns.
#include "Content/Curves.h"
#include "Content/DataAsset.h"

class UOstraHorseMovementConfig : public UDataAsset
{
    QS_CLASS(UOstraHorseMovementConfig, UDataAsset)
public:
    // Smallest turn radius (cm); a value of 0 or less gives no turn-rate limit.
    FRuntimeFloatCurve MinTurnRadiusToSpeed;
    // Largest requested turn angle (degrees) at which the horse still pushes forward; 0 or less: none.
    FRuntimeFloatCurve MaxRequestedTurnAngleToSpeed;
    // Scale of the turning speed's ramp towards the requested angle.
    FRuntimeFloatCurve MaxTurningSpeedToSpeed;
    // When the rest of the turn would take less than this (s), the angular speed is damped by the rate below.
    float TurningSpeedSmoothingTime = 0.2f;
    float TurningSpeedSmoothingRate = 0.25f;
};
