#pragma once
// The day phase a branch or pause node's condition counts in.
#include "Object/ObjectMacros.h"

class UGameInstance;

QS_ENUM(EDayPhaseCondition, uint8, BothDayAndNight = 0, OnlyDay = 1, OnlyNight = 2)

// Whether the game clock reports the phase the setting needs (always for BothDayAndNight; never without a clock).
bool IsDayPhaseConditionMet(EDayPhaseCondition Condition, const UGameInstance* GameInstance);
