#pragma once
// The sequence actor whose player is a UEventLevelSequencePlayer.
#include "Cinematics/LevelSequence.h"

class AEventLevelSequenceActor : public ALevelSequenceActor
{
    QS_CLASS(AEventLevelSequenceActor, ALevelSequenceActor)
};
