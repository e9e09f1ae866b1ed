#pragma once
// Exchanges what the player holds with a placed storage (loaded or not), keeping the player's active loadout.
// Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeSwapPlayerInventory : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSwapPlayerInventory, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // Must be a static actor reference.
    FActorReference TargetStorageReference;
    // Gives every unlevelled item the player receives its rolled level.
    bool bGeneratePlayerInventoryLevelsAfterSwap = false;
};
