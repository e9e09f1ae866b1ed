#pragma once
// The level sequence a focus ability plays, with the space it needs to play in: the positioner moves it to where
// that space is free.
#include "Cinematics/LevelSequence.h"
#include "Core/Box.h"

#include <vector>

class UFocusAbilityLevelSequence : public ULevelSequence
{
    QS_CLASS(UFocusAbilityLevelSequence, ULevelSequence)
public:
    // The engine's movie scene, playing its first 150 display frames.
    void Initialize() override;
    // The space the sequence plays in, in its own space (centimetres); an invalid box needs none.
    FBox SequenceBounds;
    // Further spaces that must be free, in the same space.
    std::vector<FBox> AdditionalBounds;
};
