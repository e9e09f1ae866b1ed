#pragma once
// Animation sets: data assets whose entries each carry a locomotion condition; the anim instance picks the first
// entry whose condition matches its state. This header holds the abstract base and the entry structures the four
// kinds share.
#include "Conditions/OstraLocomotionConditionSet.h"

class UOstraLocomotionCurveMap;

class UOstraLocomotionAnimSet : public UDataAsset
{
    QS_CLASS(UOstraLocomotionAnimSet, UDataAsset)
};

// An entry that plays an animation: whether it starts in sync with the cycle, and the curves it hands the graph.
struct FOstraLocomotionAnimAsset : FOstraLocomotionConditionAsset
{
    QS_DERIVED_STRUCT(FOstraLocomotionAnimAsset, FOstraLocomotionConditionAsset)
    bool bSyncStartPosition = false;
    // May be null: no curves.
    UOstraLocomotionCurveMap* AnimCurves = nullptr;
};
