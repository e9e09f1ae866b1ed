/*
 * Quest graph node that changes the state of doors and, on request, their unlock item, crack
 * amount and forced opening. Activation fires the output first and then finds its target. A static
 * reference is looked up by persistent id, which leads either to the loaded door or, if it is not
 * loaded, to its saved record. Other references are resolved to actors, and each door among them
 * gets the state and the unlock item.
 */
#include "Doors/QuestNodeDoorManager.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/StringUtils.h"
#include "Doors/Door.h"
#include "Framework/World.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "PersistencySystemInterface.h"

QS_IMPLEMENT_CLASS(UQuestNodeDoorManager, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ActorReference);
    QS_PROPERTY(C, DoorStateToSet);
    QS_PROPERTY(C, bCloseImmediatelyWhenLocking);
    QS_PROPERTY(C, bModifyUnlockItem);
    QS_PROPERTY(C, NewUnlockItem);
    QS_PROPERTY(C, bSetCrackAmount);
    QS_PROPERTY(C, NewCrackAmount);
    QS_PROPERTY(C, bSetForceOpen);
    QS_PROPERTY(C, bNewForceOpenState);
    QS_PROPERTY(C, ForceOpenDirection);
})

namespace
{
const FName DoorNodeIn("In");
const FName DoorNodeOut("Out");

FText DoorNodeFailure(const char* Key, FString Text) { return FText::AsLocalizable("VantrelWorld_Doors", Key, std::move(Text)); }
} // namespace

UQuestNodeDoorManager::UQuestNodeDoorManager()
{
    Inputs = {DoorNodeIn};
    Outputs = {DoorNodeOut};
}

// Uses the item at once if it is already in memory, reports an error if none is set, and otherwise
// requests a load and assigns the item when that completes. In the last case the door can already
// be key locked while its item is still on the way.
void UQuestNodeDoorManager::ReplaceUnlockItem(ADoor& Door)
{
    if (UItemBaseDataAsset* Loaded = NewUnlockItem.Get())
    {
        Door.SetDoorUnlockingItem(Loaded);
        return;
    }
    if (NewUnlockItem.IsNull())
    {
        ReportError(DoorNodeFailure("NoUnlockItem", "No valid unlock item set, but door is set to change state to Key Locked!"));
        return;
    }
    // The callback captures a weak door and its own copy of the item reference instead of this
    // node, so it needs no node and does nothing once the door is gone.
    const TWeakObjectPtr<ADoor> Weak(&Door);
    const TSoftObjectPtr<UItemBaseDataAsset> Item = NewUnlockItem;
    UnlockItemLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(NewUnlockItem.ToSoftObjectPath(), FStreamableDelegate::CreateLambda([Weak, Item] {
        if (ADoor* Target = Weak.Get(); Target && Item.Get())
        {
            Target->SetDoorUnlockingItem(Item.Get());
        }
    }));
}

void UQuestNodeDoorManager::ApplyToPlacedDoor(ADoor& Door)
{
    const bool bLocking = DoorStateToSet == EDoorState::Locked || DoorStateToSet == EDoorState::KeyLocked || DoorStateToSet == EDoorState::Disabled;
    if (bCloseImmediatelyWhenLocking && bLocking)
    {
        // Runs before SetDoorState, so the door is shut while it still has its old state.
        Door.CloseInstantly();
    }
    if (DoorStateToSet == EDoorState::KeyLocked && bModifyUnlockItem)
    {
        ReplaceUnlockItem(Door);
    }
    Door.SetDoorState(DoorStateToSet);
    if (bSetForceOpen)
    {
        Door.SetDoorForcedOpen(bNewForceOpenState, ForceOpenDirection, false);
    }
    if (bSetCrackAmount)
    {
        Door.SetDoorCrackAmount(NewCrackAmount);
    }
}

void UQuestNodeDoorManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != DoorNodeIn)
    {
        return;
    }
    // Triggered ahead of the work, so the quest continues even when one of the checks below
    // reports an error and returns.
    Activation.TriggerOutputByName(DoorNodeOut);
    UWorld* World = GetWorld();
    if (const auto* Static = Cast<UStaticActorReference>(ActorReference.ReferenceType))
    {
        const TSoftObjectPtr<AActor> Path = Static->GetActorPtr();
        if (Path.IsNull())
        {
            ReportError(DoorNodeFailure("NoSoftObject", "SoftObjectPtr not defined in StaticActor reference"));
            return;
        }
        UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
        const int32 Id = Persistency ? Persistency->GetIdForSoftActor(Path) : 0;
        // Zero stands for no id, whether the lookup or the persistency system itself is missing.
        // Past this check Persistency is therefore not null.
        if (Id == 0)
        {
            ReportError(DoorNodeFailure("NoPersistentId", QS::Printf("Cannot find persistance id for object [%s]", Path.ToString().c_str())));
            return;
        }
        UObject* Loaded = Persistency->GetObjectForId(Id);
        if (!Loaded)
        {
            // With the door not loaded there is no actor to call, so the new state is written into
            // its saved record. Without a record nothing changes.
            if (auto* Saved = Persistency->GetPersistentData<FDoorPS>(Id, true))
            {
                Saved->DoorState = DoorStateToSet;
            }
            return;
        }
        auto* Door = Cast<ADoor>(Loaded);
        if (!Door)
        {
            ReportError(DoorNodeFailure("NotADoor", "Object is not a Door"));
            return;
        }
        ApplyToPlacedDoor(*Door);
        return;
    }
    // Actors that are not doors are passed over without an error, unlike in the static branch.
    FActorReferenceResolveContext(World, ActorReference).ResolveActors([this](AActor* Actor) -> uint8 {
        if (auto* Door = Cast<ADoor>(Actor))
        {
            if (DoorStateToSet == EDoorState::KeyLocked && bModifyUnlockItem)
            {
                ReplaceUnlockItem(*Door);
            }
            Door->SetDoorState(DoorStateToSet);
        }
        return 0;
    });
}
