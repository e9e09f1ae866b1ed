#pragma once
// Whether a character can be spoken with after its death.
#include "Object/ObjectMacros.h"

QS_ENUM(ENecrospeakState, uint8, Disabled = 0, Active = 1)
