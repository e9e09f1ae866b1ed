#pragma once
// A set of locomotion conditions that a character's locomotion anim instance matches (any or all of them).
// Declared for the assets that hold one; the conditions come with locomotion.
#include "Content/DataAsset.h"

class UOstraLocomotionConditionSet : public UDataAsset
{
    QS_CLASS(UOstraLocomotionConditionSet, UDataAsset)
};
