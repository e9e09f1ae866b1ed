#pragma once
// Ties a quest asset to a court entry: the quest's icon is the entry's, and a final quest of the entry shows the
// entry's final-quest icon.
#include "Quest.h"
#include "Tags/GameplayTagContainer.h"

struct FCourtTagQuestAssetExtension : public FQuestAssetExtension
{
    QS_DERIVED_STRUCT(FCourtTagQuestAssetExtension, FQuestAssetExtension)
    // The court entry the quest belongs to.
    FGameplayTag CourtTag;
    // The quest closes the entry's storyline.
    bool IsFinalQuest = false;

    // The quest's court-tag extension, or null when it has none (or there is no quest).
    static const FCourtTagQuestAssetExtension* Find(const UQuest* Quest);
};
