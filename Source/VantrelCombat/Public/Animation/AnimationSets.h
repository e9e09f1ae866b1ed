#pragma once
// Combat montages grouped in sets: a set answers the first montage whose combat meta data's tag query matches a tag
// container. Choosing a montage may swap the sequence inside it for one of its random variants.
#include "Content/DataAsset.h"
#include "Object/SubclassOf.h"
#include "VantrelCombatTypes.h"

class UAnimMontage;
class UAnimSequenceBase;
class UGameplayAbility;

// Abstract: only its kinds are made.
class UAnimationSet : public UDataAsset
{
    QS_CLASS(UAnimationSet, UDataAsset)
public:
    // The first montage, in order, with combat meta data whose query matches the tags; null when none does. A montage
    // with two or more random sequences gets one of them (uniformly) as its first slot segment's animation.
    virtual UAnimMontage* GetAnimation(const FGameplayTagContainer& Tags) const;
    // A montage picked uniformly; null for an empty set.
    virtual UAnimMontage* GetRandomAnimation() const;

    // Adds the direction's tag and then strength tags from the requested one down, searching after each; once no
    // strength is left, searches once more with all the tags added. The tags stay added to the caller's container.
    UAnimMontage* SelectAnimationForAttack(FGameplayTagContainer& Tags, EWeaponSwingDirection Direction, EAttackStrength Strength) const;

    const std::vector<UAnimMontage*>& GetAnimations() const { return Animations; }
    void SetAnimations(std::vector<UAnimMontage*> InAnimations) { Animations = std::move(InAnimations); }

private:
    std::vector<UAnimMontage*> Animations;
};

class UAttackAnimationSet : public UAnimationSet
{
    QS_CLASS(UAttackAnimationSet, UAnimationSet)
public:
    std::map<float, FGameplayTag> TagsByDistance;
    std::vector<TSubclassOf<UGameplayAbility>> AttackAbilities;
};
class UBlockAnimationSet : public UAnimationSet
{
    QS_CLASS(UBlockAnimationSet, UAnimationSet)
};
class UDodgeAnimationSet : public UAnimationSet
{
    QS_CLASS(UDodgeAnimationSet, UAnimationSet)
};
class UTauntAnimationSet : public UAnimationSet
{
    QS_CLASS(UTauntAnimationSet, UAnimationSet)
};

// Every slot segment of the montage gets the sequence; their ranges, rates and loops stay. Nothing without a montage.
void SetMontageSegmentsAnimation(UAnimMontage* Montage, UAnimSequenceBase* Sequence);
