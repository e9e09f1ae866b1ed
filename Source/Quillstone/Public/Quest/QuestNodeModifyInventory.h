#pragma once
// Adds items to or removes them from an inventory: the live inventory of a loaded actor, or the stored record of a
// placed actor's storage when that actor is not loaded. Leaves through "Out" first, so a failure never stalls the
// quest; failures are reported.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

#include <vector>

class UItemBaseDataAsset;

QS_ENUM(EInventoryOperationType, uint8, AddItem = 0, RemoveItem = 1)

struct FInventoryOperation
{
    QS_STRUCT(FInventoryOperation)
    EInventoryOperationType Type = EInventoryOperationType::AddItem;
    // Skipped (and reported) when empty; replaced by its New Game+ version when item versions apply.
    UItemBaseDataAsset* Item = nullptr;
    int32 Count = 0;
    // Items added show as new in the inventory screen (live inventories only).
    bool bMarkItemAsNew = false;
};

class UQuestNodeModifyInventory : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeModifyInventory, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // Run in order.
    std::vector<FInventoryOperation> Operations;
    FActorReference TargetActor;
};
