#pragma once
// Empties an inventory (a placed actor's storage, loaded or not, or the player's): its equipment slots are cleaned
// and its record reset. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeClearInventory : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeClearInventory, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // A static actor reference or the player; other kinds are refused.
    FActorReference TargetInventoryReference;
};
