#pragma once
// The level-sequence class of interactive scenes, so that content can tell their sequences apart; it plays as any
// level sequence does.
#include "Cinematics/LevelSequence.h"

class UInteractiveSceneLevelSequence : public ULevelSequence
{
    QS_CLASS(UInteractiveSceneLevelSequence, ULevelSequence)
};
