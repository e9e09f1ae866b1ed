#pragma once
// The skill books that character development drops, with their selection weights.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

struct FSkillBookLootEntry
{
    QS_STRUCT(FSkillBookLootEntry)
    FName ItemID;
    // The trait the book unlocks.
    FName LvlUnblockTraitID;
    std::vector<int32> BaseSelectionWeights;
    std::vector<FGameplayTag> BookDropRequiredFacts;
    int32 SelectionWeightParentNotLearned = 0;
    int32 SelectionWeightParentLocked = 0;
    int32 SelectionWeightPerkNotLearned = 0;
    int32 SelectionWeightTierLocked = 0;
};

class USkillBookPoolDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(USkillBookPoolDataAsset, UPrimaryDataAsset)
public:
    std::vector<FSkillBookLootEntry> Pool;
};
