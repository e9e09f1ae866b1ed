#pragma once
// Where the test characters stand on a floor at Z 0: their capsule's half height plus the middle of the floor band.
#include "Framework/CharacterMovementComponent.h"

inline constexpr double StandZ = 88.0 + UCharacterMovementComponent::AVG_FLOOR_DIST;
