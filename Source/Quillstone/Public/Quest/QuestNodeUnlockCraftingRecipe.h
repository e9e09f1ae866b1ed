#pragma once
// Unlocks the crafting recipe of an item; an item without a recipe is reported. Leaves through "Out" first.
#include "QuestNode.h"

class UItemBaseDataAsset;

class UQuestNodeUnlockCraftingRecipe : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeUnlockCraftingRecipe, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    UItemBaseDataAsset* ForItem = nullptr;
};
