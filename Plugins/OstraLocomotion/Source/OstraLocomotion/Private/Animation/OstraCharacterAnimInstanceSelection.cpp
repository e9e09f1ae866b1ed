// The anim instance's picks from animation sets, and the memory that plays a pool of variations through before
// any repeats. The graph calls these on its own thread; the memory takes no lock, so marking and picking must come
// from that same thread.
#include "Animation/OstraCharacterAnimInstance.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/OstraLocomotionAimOffsetSet.h"
#include "Animation/OstraLocomotionAnimSequenceSet.h"
#include "Animation/OstraLocomotionBlendSpaceSet.h"
#include "Animation/OstraLocomotionCurveMap.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <mutex>

namespace
{
// Both outputs are overwritten in full: an entry without a curve map clears OutAnimCurves, so
// curves from an earlier pick cannot linger.
void FillOutputs(const FOstraLocomotionAnimAsset& Entry, bool& OutSyncStartPosition, std::map<FName, float>& OutAnimCurves)
{
    OutSyncStartPosition = Entry.bSyncStartPosition;
    if (Entry.AnimCurves)
    {
        OutAnimCurves = Entry.AnimCurves->CurveMap;
    }
    else
    {
        OutAnimCurves.clear();
    }
}

// The key names one entry of one set, so entries of a set keep separate histories: a set named
// Idle with index 2 gives Idle_2.
FName PoolKey(const UOstraLocomotionAnimSequenceSet& Set, int32 Index)
{
    return FName(QS::Printf("%s_%i", Set.GetName().c_str(), Index));
}

// The null test must come first, because the bound is read from the set itself.
bool IsValidIndex(const UOstraLocomotionAnimSequenceSet* Set, int32 Index)
{
    return Set && Index >= 0 && Index < int32(Set->Assets.size());
}
} // namespace

UAimOffsetBlendSpace* UOstraCharacterAnimInstance::SelectAimOffsetFromSet(const UOstraLocomotionAimOffsetSet* AimOffsetSet) const
{
    const int32 Index = AimOffsetSet ? FindFirstMatchingEntry(AimOffsetSet->Assets) : INDEX_NONE;
    return Index != INDEX_NONE ? AimOffsetSet->Assets[Index].AimOffset : nullptr;
}

UAnimMontage* UOstraCharacterAnimInstance::SelectMontageFromSet(const UOstraLocomotionMontageSet* MontageSet) const
{
    if (!MontageSet)
    {
        return nullptr;
    }
    FGameplayTagContainer Tags;
    // The ability system's tags take precedence; GameplayTags is read only when there is no such
    // component.
    if (AbilitySystemComponent)
    {
        Tags = AbilitySystemComponent->GetOwnedGameplayTags();
    }
    else
    {
        // The lock covers just the copy and is released at the end of this block, so the matching
        // below runs on a local container without holding StateLock.
        std::scoped_lock Lock(StateLock);
        Tags = GameplayTags;
    }
    const int32 Index = FindFirstMatchingEntry(MontageSet->Assets, &Tags);
    return Index != INDEX_NONE ? MontageSet->Assets[Index].Montage : nullptr;
}

UBlendSpace* UOstraCharacterAnimInstance::SelectBlendSpaceFromSet(const UOstraLocomotionBlendSpaceSet* BlendSpaceSet, bool& OutSyncStartPosition,
                                                                  std::map<FName, float>& OutAnimCurves) const
{
    const int32 Index = BlendSpaceSet ? FindFirstMatchingEntry(BlendSpaceSet->Assets) : INDEX_NONE;
    if (Index == INDEX_NONE)
    {
        // Nothing matched, so both outputs still hold what the caller passed in; test the result
        // for null before using them.
        return nullptr;
    }
    const FOstraLocomotionBlendSpaceAsset& Entry = BlendSpaceSet->Assets[Index];
    FillOutputs(Entry, OutSyncStartPosition, OutAnimCurves);
    return Entry.BlendSpace;
}

// The index returned here is what SelectRandomAnimSequence and SetAnimSequenceUsed take, so a
// caller can match once and then draw from the same entry repeatedly.
int32 UOstraCharacterAnimInstance::SelectAnimSequenceAssetIndex(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet) const
{
    return AnimSequenceSet ? FindFirstMatchingEntry(AnimSequenceSet->Assets) : INDEX_NONE;
}

UAnimSequence* UOstraCharacterAnimInstance::SelectAnimSequenceFromSet(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet,
                                                                      bool& OutSyncStartPosition, std::map<FName, float>& OutAnimCurves) const
{
    const int32 Index = SelectAnimSequenceAssetIndex(AnimSequenceSet);
    if (Index == INDEX_NONE)
    {
        return nullptr;
    }
    return const_cast<UAnimSequence*>(PickFromEntry(AnimSequenceSet->Assets[Index], OutSyncStartPosition, OutAnimCurves));
}

// Draws from an entry chosen earlier, without matching again. Drawing marks nothing: until
// SetAnimSequenceUsed is given the result, the same sequence can come up again.
UAnimSequence* UOstraCharacterAnimInstance::SelectRandomAnimSequence(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet,
                                                                     int32 AnimSequenceAssetIndex, bool& OutSyncStartPosition,
                                                                     std::map<FName, float>& OutAnimCurves) const
{
    if (!IsValidIndex(AnimSequenceSet, AnimSequenceAssetIndex))
    {
        return nullptr;
    }
    return const_cast<UAnimSequence*>(PickFromEntry(AnimSequenceSet->Assets[AnimSequenceAssetIndex], OutSyncStartPosition, OutAnimCurves));
}

const UAnimSequence* UOstraCharacterAnimInstance::PickFromEntry(const FOstraLocomotionAnimSequenceAsset& Entry, bool& OutSyncStartPosition,
                                                                std::map<FName, float>& OutAnimCurves) const
{
    // The sync flag and curves belong to the entry, so they are the same whichever variation is
    // picked.
    FillOutputs(Entry, OutSyncStartPosition, OutAnimCurves);
    if (Entry.AnimationVariations.empty())
    {
        return Entry.Animation;
    }
    std::vector<const UAnimSequence*> Candidates{Entry.Animation};
    Candidates.insert(Candidates.end(), Entry.AnimationVariations.begin(), Entry.AnimationVariations.end());
    // UsedAnimSequences is shared by all pools and is keyed by sequence alone, so a mark made
    // through one entry also hides that sequence in any other entry listing it.
    std::erase_if(Candidates, [this](const UAnimSequence* Candidate) { return UsedAnimSequences.count(Candidate) != 0; });
    // Only sequences shared between pools, or marked from elsewhere, can use up every member.
    if (Candidates.empty())
    {
        return Entry.Animation;
    }
    const int32 Count = int32(Candidates.size());
    // The fraction reaches 1 when Rand returns RandMax, hence the upper limit. With three
    // candidates, 0.5 gives 1.5 and so index 1, while 1.0 gives 3 and is held to 2.
    const int32 Pick = std::min(int32(float(FMath::Rand()) / float(FMath::RandMax) * float(Count)), Count - 1);
    return Candidates[Pick];
}

// Call this with the sequence that was picked. In a pool of A, B and C, marking A and then B
// leaves only C to pick. Marking C finds Used at 2, clears the pool, remembers C and marks it, so
// A or B comes next. Marking A then finds Used at 1 and frees C, leaving B and C.
void UOstraCharacterAnimInstance::SetAnimSequenceUsed(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet, int32 AnimSequenceAssetIndex,
                                                      const UAnimSequence* AnimSequence)
{
    if (!IsValidIndex(AnimSequenceSet, AnimSequenceAssetIndex))
    {
        return;
    }
    const FOstraLocomotionAnimSequenceAsset& Entry = AnimSequenceSet->Assets[AnimSequenceAssetIndex];
    if (Entry.AnimationVariations.empty())
    {
        return;
    }
    const FName Key = PoolKey(*AnimSequenceSet, AnimSequenceAssetIndex);
    size_t Used = UsedAnimSequences.count(Entry.Animation);
    for (const UAnimSequence* Variation : Entry.AnimationVariations)
    {
        Used += UsedAnimSequences.count(Variation);
    }
    // The pool has one member more than AnimationVariations, since Animation belongs to it too.
    // Used was counted before this mark, so equality means all the others are used if this one was
    // not.
    if (Used == Entry.AnimationVariations.size())
    {
        // The pool is used up but for this one: a new round starts, and the sequence that ends this one waits a pick.
        UsedAnimSequences.erase(Entry.Animation);
        for (const UAnimSequence* Variation : Entry.AnimationVariations)
        {
            UsedAnimSequences.erase(Variation);
        }
        PoolLastAnimSequenceMap[Key] = AnimSequence;
    }
    // This must follow the clearing above, which would otherwise remove the new mark as well.
    UsedAnimSequences.insert(AnimSequence);
    if (Used == 1)
    {
        if (const auto Last = PoolLastAnimSequenceMap.find(Key); Last != PoolLastAnimSequenceMap.end())
        {
            // The sequence is read through Last, so it has to be unmarked before the map entry is
            // erased.
            UsedAnimSequences.erase(Last->second);
            PoolLastAnimSequenceMap.erase(Last);
        }
    }
}
