#pragma once
// Shared types of items.
#include "Object/ObjectMacros.h"

QS_ENUM(EItemWeaponSubtype, uint8, None = 0, Short = 1, Long = 2, Great = 3, Swordlike = 4)
