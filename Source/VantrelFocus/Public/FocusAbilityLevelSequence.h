#pragma once
// The level sequence a focus ability plays.
#include "Cinematics/LevelSequence.h"

class UFocusAbilityLevelSequence : public ULevelSequence
{
    QS_CLASS(UFocusAbilityLevelSequence, ULevelSequence)
};
