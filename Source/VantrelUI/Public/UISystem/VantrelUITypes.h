#pragma once
// Enumerations the HUD's widgets share.
#include "Object/ObjectMacros.h"

// How the compass styles itself: the first that applies of combat, a restricted area (with guards watching, and
// aggressive ones among them), a pin's area, or none of these.
QS_ENUM(ECompassMode, uint8, Default = 0, PinArea = 1, RestrictedArea = 2, Combat = 3, RestrictedAreaPreCombat = 4, RestrictedAreaPreCombatAggressive = 5)

// From which side a tipped bar fills.
QS_ENUM(EFillType, uint8, LeftToRight = 0, RightToLeft = 1)
