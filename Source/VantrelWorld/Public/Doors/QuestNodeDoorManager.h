#pragma once
// On "In": fires "Out" at once, then changes the referenced door or doors: the state, and for a placed door also the
// key, the forcing and the crack. A placed door whose level is not loaded gets only its state, written into its saved
// record, so that it comes up in that state when its level loads. Failures are reported and leave the door as it was
// (an empty key still lets the state change).
#include "Actors/ActorReference.h"
#include "Doors/DoorTypes.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <memory>

class ADoor;
class UItemBaseDataAsset;
struct FStreamableHandle;

class UQuestNodeDoorManager : public UQuestNode
{
    QS_CLASS(UQuestNodeDoorManager, UQuestNode)
public:
    UQuestNodeDoorManager();

    FActorReference ActorReference;
    EDoorState DoorStateToSet = EDoorState::Open;
    // Shut the wing at once when the new state is Locked, KeyLocked or Disabled.
    bool bCloseImmediatelyWhenLocking = false;
    // With KeyLocked: replace the door's key by NewUnlockItem.
    bool bModifyUnlockItem = false;
    TSoftObjectPtr<UItemBaseDataAsset> NewUnlockItem;
    bool bSetCrackAmount = false;
    float NewCrackAmount = 0.0f;
    bool bSetForceOpen = false;
    bool bNewForceOpenState = false;
    EDoorOpenDirection ForceOpenDirection = EDoorOpenDirection::Forward;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

private:
    void ApplyToPlacedDoor(ADoor& Door);
    void ReplaceUnlockItem(ADoor& Door);
    std::shared_ptr<FStreamableHandle> UnlockItemLoad;
};
