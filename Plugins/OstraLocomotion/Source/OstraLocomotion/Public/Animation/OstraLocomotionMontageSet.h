/*
 * Pairs montages with locomotion conditions, without a sync flag or curve map.
 */
#pragma once
#include "Animation/OstraLocomotionAnimSet.h"

class UAnimMontage;

struct FOstraLocomotionMontageAsset : FOstraLocomotionConditionAsset
{
    QS_DERIVED_STRUCT(FOstraLocomotionMontageAsset, FOstraLocomotionConditionAsset)
    UAnimMontage* Montage = nullptr;
};

class UOstraLocomotionMontageSet : public UOstraLocomotionAnimSet
{
    QS_CLASS(UOstraLocomotionMontageSet, UOstraLocomotionAnimSet)
public:
    /* Order matters: an entry with a broad condition hides narrower ones after it. */
    std::vector<FOstraLocomotionMontageAsset> Assets;
};
