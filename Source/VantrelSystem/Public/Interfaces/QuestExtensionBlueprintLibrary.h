#pragma once
// The level a quest asks of the player, from the extensions of the quest asset.
#include "Quest.h"
#include "Tags/GameplayTagContainer.h"

// The quest's region: its level answers the quest's level when nothing else does.
struct FQuestRegionExtension : public FQuestAssetExtension
{
    QS_DERIVED_STRUCT(FQuestRegionExtension, FQuestAssetExtension)
    // "Region.None" until edited.
    FQuestRegionExtension();
    FGameplayTag RegionTag;
};

struct FQuestLevelRequirementExtension : public FQuestAssetExtension
{
    QS_DERIVED_STRUCT(FQuestLevelRequirementExtension, FQuestAssetExtension)
    uint8 SuggestedLevel = 0;
};

namespace UQuestExtensionBlueprintLibrary
{
// The last level-requirement extension's suggested level; else the level of the last region extension's region in
// the context's world; else 0 (also without a quest).
uint8 GetQuestLevelRequirement(const UObject* InWorldContext, const UQuest* TargetQuest);
} // namespace UQuestExtensionBlueprintLibrary
