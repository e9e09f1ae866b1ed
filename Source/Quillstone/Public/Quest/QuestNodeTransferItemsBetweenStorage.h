#pragma once
// Moves the items of one type (or all) between the player and a placed storage (loaded or not). Leaves through
// "Out" first.
#include "Actors/ActorReference.h"
#include "Items/ItemTypes.h"
#include "QuestNode.h"

QS_ENUM(ETransferDirection, uint8, PlayerToStorage = 0, StorageToPlayer = 1)

class UQuestNodeTransferItemsBetweenStorage : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeTransferItemsBetweenStorage, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    ETransferDirection Direction = ETransferDirection::PlayerToStorage;
    // Every stack moves, whatever ItemType says.
    bool bTransferAllItems = false;
    EItemType ItemType = EItemType::None;
    // Must be a static actor reference.
    FActorReference TargetStorageReference;
};
