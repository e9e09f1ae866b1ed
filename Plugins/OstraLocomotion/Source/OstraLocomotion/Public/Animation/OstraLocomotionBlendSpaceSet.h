/*
 * Pairs blend spaces with locomotion conditions; entries inherit the sync flag and nullable curve
 * map, but hold one asset each, without variations.
 */
#pragma once
#include "Animation/OstraLocomotionAnimSet.h"

class UBlendSpace;

struct FOstraLocomotionBlendSpaceAsset : FOstraLocomotionAnimAsset
{
    QS_DERIVED_STRUCT(FOstraLocomotionBlendSpaceAsset, FOstraLocomotionAnimAsset)
    UBlendSpace* BlendSpace = nullptr;
};

class UOstraLocomotionBlendSpaceSet : public UOstraLocomotionAnimSet
{
    QS_CLASS(UOstraLocomotionBlendSpaceSet, UOstraLocomotionAnimSet)
public:
    std::vector<FOstraLocomotionBlendSpaceAsset> Assets;
};
