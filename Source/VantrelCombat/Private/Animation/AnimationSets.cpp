/*
 * Picks montages from animation sets by gameplay tags. Attack selection adds direction and
 * strength tags, then repeats the tag lookup in GetAnimation, which may also swap in a random
 * sequence before returning a match.
 */
#include "Animation/AnimationSets.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

// Order is priority, since GetAnimation stops at the first match.
QS_IMPLEMENT_ABSTRACT_CLASS(UAnimationSet, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, Animations); })
QS_IMPLEMENT_CLASS(UAttackAnimationSet, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, TagsByDistance);
    QS_PROPERTY(C, AttackAbilities);
})
QS_IMPLEMENT_CLASS(UBlockAnimationSet, "VantrelCombat")
QS_IMPLEMENT_CLASS(UDodgeAnimationSet, "VantrelCombat")
QS_IMPLEMENT_CLASS(UTauntAnimationSet, "VantrelCombat")

namespace
{
// A uniform index below Count from the shared generator: the truncated product of a fraction and the count, kept
// below the count (the fraction reaches 1).
int32 UniformIndexForSize(size_t Count) { return std::min(int32(FMath::FRand() * float(Count)), int32(Count) - 1); }

void RandomizeAttackLevelAnimation(UAnimMontage* Montage)
{
    for (UAnimMetaData* MetaData : Montage->MetaData)
    {
        if (const auto* Level = Cast<UCombatAnimAttackLevelData>(MetaData))
        {
            // With fewer than two sequences there is nothing to choose, and the montage keeps its
            // current one.
            if (Level->RandomAnimationSequences.size() >= 2)
            {
                Montage->SetFirstSegmentAnimation(Level->RandomAnimationSequences[UniformIndexForSize(Level->RandomAnimationSequences.size())]);
            }
            // Only the first attack level entry counts, even if its list was too short.
            return;
        }
    }
}
} // namespace

// Montages without combat metadata cannot match.
UAnimMontage* UAnimationSet::GetAnimation(const FGameplayTagContainer& Tags) const
{
    for (UAnimMontage* Montage : Animations)
    {
        if (!Montage)
        {
            continue;
        }
        for (const UAnimMetaData* MetaData : Montage->MetaData)
        {
            const auto* Combat = Cast<UCombatAnimMetaData>(MetaData);
            if (Combat && Combat->TagQuery.Matches(Tags))
            {
                RandomizeAttackLevelAnimation(Montage);
                return Montage;
            }
        }
    }
    return nullptr;
}

UAnimMontage* UAnimationSet::GetRandomAnimation() const { return Animations.empty() ? nullptr : Animations[UniformIndexForSize(Animations.size())]; }

// Tags pile up in the caller's container: from strength value 2, the first lookup has tag 2, the
// next tags 2 and 1.
UAnimMontage* UAnimationSet::SelectAnimationForAttack(FGameplayTagContainer& Tags, EWeaponSwingDirection Direction, EAttackStrength Strength) const
{
    Tags.AddTag(GetActionDirectionTag(Direction));
    for (uint8 Step = uint8(Strength); Step != uint8(EAttackStrength::None); --Step)
    {
        Tags.AddTag(GetAttackStrengthTag(EAttackStrength(Step)));
        if (UAnimMontage* Montage = GetAnimation(Tags))
        {
            return Montage;
        }
    }
    // For strength None this is the only lookup, using direction alone.
    return GetAnimation(Tags);
}

// Overwrites every segment in every slot of the montage itself, whereas the random pick above sets
// only the first segment.
void SetMontageSegmentsAnimation(UAnimMontage* Montage, UAnimSequenceBase* Sequence)
{
    if (!Montage)
    {
        return;
    }
    for (FSlotAnimationTrack& Track : Montage->SlotAnimTracks)
    {
        for (FAnimSegment& Segment : Track.AnimSegments)
        {
            Segment.AnimReference = Sequence;
        }
    }
}
