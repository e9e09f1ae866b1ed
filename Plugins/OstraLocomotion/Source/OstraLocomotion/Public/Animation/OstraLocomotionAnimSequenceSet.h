#pragma once
// Sequence entries may carry variations: the entry's pool is its Animation then its variations, played through
// in random order before any repeats (the anim instance remembers what played).
#include "Animation/OstraLocomotionAnimSet.h"

class UAnimSequence;

struct FOstraLocomotionAnimSequenceAsset : FOstraLocomotionAnimAsset
{
    QS_DERIVED_STRUCT(FOstraLocomotionAnimSequenceAsset, FOstraLocomotionAnimAsset)
    UAnimSequence* Animation = nullptr;
    std::vector<UAnimSequence*> AnimationVariations;
};

class UOstraLocomotionAnimSequenceSet : public UOstraLocomotionAnimSet
{
    QS_CLASS(UOstraLocomotionAnimSequenceSet, UOstraLocomotionAnimSet)
public:
    std::vector<FOstraLocomotionAnimSequenceAsset> Assets;
};
