/*
 * Pairs aim offsets with locomotion conditions; entries extend the bare condition asset, so they
 * carry neither the sync flag nor the curve map.
 */
#pragma once
#include "Animation/OstraLocomotionAnimSet.h"

class UAimOffsetBlendSpace;

struct FOstraLocomotionAimOffsetAsset : FOstraLocomotionConditionAsset
{
    QS_DERIVED_STRUCT(FOstraLocomotionAimOffsetAsset, FOstraLocomotionConditionAsset)
    UAimOffsetBlendSpace* AimOffset = nullptr;
};

class UOstraLocomotionAimOffsetSet : public UOstraLocomotionAnimSet
{
    QS_CLASS(UOstraLocomotionAimOffsetSet, UOstraLocomotionAnimSet)
public:
    std::vector<FOstraLocomotionAimOffsetAsset> Assets;
};
