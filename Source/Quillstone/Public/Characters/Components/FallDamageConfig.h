#pragma once
// What a landing does: the damage effect (its level is the fall height) and the animations by fall height.
#include "Abilities/GameplayEffect.h"
#include "Content/DataAsset.h"
#include "Object/Range.h"
#include "Object/SubclassOf.h"

#include <vector>

class UAnimMontage;
class UOstraLocomotionConditionSet;

// The landing animations of one band of fall heights.
struct FFallAnimationSet
{
    QS_STRUCT(FFallAnimationSet)
    // Fall heights in centimetres (negative when the character ended higher than it started).
    FFloatRange Range;
    // Chosen only while the character matches it; none always matches.
    UOstraLocomotionConditionSet* LocomotionCondition = nullptr;
    // One of them plays, picked at random; an empty list plays nothing.
    std::vector<UAnimMontage*> Animations;
};

class UFallDamageConfig : public UDataAsset
{
    QS_CLASS(UFallDamageConfig, UDataAsset)
public:
    // Applied on every landing, at the fall height as its level.
    TSubclassOf<UGameplayEffect> DamageEffect;
    // The first set whose range holds the height (and whose condition matches) is the only one looked at.
    std::vector<FFallAnimationSet> LandingAnimations;
    // Played instead when the landing killed the character.
    UAnimMontage* DeathAnimation = nullptr;
};
