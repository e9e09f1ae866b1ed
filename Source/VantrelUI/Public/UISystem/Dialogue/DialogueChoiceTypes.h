#pragma once
// Types the dialogue's choice screen shares with the choice lines it presents.
#include "Object/ObjectMacros.h"

// Whether an urge line stands beside the other lines or takes the place of one (the line before it, a random one).
QS_ENUM(EReplacementMode, uint8, AlwaysVisible = 0, ReplacePrevious = 1, ReplaceRandom = 2)
