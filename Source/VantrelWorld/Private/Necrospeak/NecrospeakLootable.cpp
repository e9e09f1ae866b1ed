/*
 * Loot that necrospeak can switch on and off. Regeneration enables it and subscribes it to the
 * subsystem's ended event, which disables it again once its item is excluded. Being picked up or
 * leaving play drops the subscription.
 */
#include "Necrospeak/NecrospeakLootable.h"
#include "Focusable/InteractableComponent.h"
#include "InventorySubsystem.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Pickups/LootableComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ANecrospeakLootable, "VantrelWorld")

bool ANecrospeakLootable::IsItemExcluded() const
{
    // A missing component, item or inventory subsystem counts as not excluded.
    const UInventorySubsystem* Items = LootableComponent && LootableComponent->Item ? UInventorySubsystem::Get(this) : nullptr;
    return Items && Items->IsItemExcluded(Items->GetItemHandle(LootableComponent->Item, 0));
}

void ANecrospeakLootable::EnableFromNecrospeak()
{
    if (!LootableComponent || LootableComponent->IsPickedUp())
    {
        return;
    }
    LootableComponent->SetState(EInteractableState::Interactable, false);
    // The resulting state also depends on the item, so it may differ from the one just set. The
    // hook runs only when the lootable really became interactable.
    if (LootableComponent->GetInteractionState() == EInteractableState::Interactable)
    {
        OnEnabledFromNecrospeak();
    }
}

void ANecrospeakLootable::DisableFromNecrospeak()
{
    if (!LootableComponent || LootableComponent->IsPickedUp())
    {
        return;
    }
    LootableComponent->SetState(EInteractableState::Disabled, false);
    OnDisabledFromNecrospeak();
}

void ANecrospeakLootable::OnLootableRegenerated()
{
    Super::OnLootableRegenerated();
    if (IsItemExcluded())
    {
        return;
    }
    UNecrospeakSubsystem* Necrospeak = GetWorld() ? GetWorld()->GetSubsystem<UNecrospeakSubsystem>() : nullptr;
    // Regeneration can be announced many times for one actor, so a valid handle prevents a second
    // binding.
    if (Necrospeak && !NecrospeakEndedHandle.IsValid())
    {
        NecrospeakEndedHandle = Necrospeak->OnNecrospeakEnded.AddUObject(this, &ANecrospeakLootable::OnNecrospeakEnded);
    }
    EnableFromNecrospeak();
}

// The id is not looked at: after any necrospeak ends, the lootable simply checks its own item
// again.
void ANecrospeakLootable::OnNecrospeakEnded(FName NecrospeakID)
{
    if (IsItemExcluded())
    {
        DisableFromNecrospeak();
    }
}

void ANecrospeakLootable::OnLootablePickedUp()
{
    Super::OnLootablePickedUp();
    StopListening();
    // The hook is called directly because DisableFromNecrospeak returns early for a lootable that
    // is already picked up.
    OnDisabledFromNecrospeak();
    OnCatalystPickedUp.Broadcast();
}

void ANecrospeakLootable::StopListening()
{
    UNecrospeakSubsystem* Necrospeak = GetWorld() ? GetWorld()->GetSubsystem<UNecrospeakSubsystem>() : nullptr;
    if (Necrospeak && NecrospeakEndedHandle.IsValid())
    {
        Necrospeak->OnNecrospeakEnded.Remove(NecrospeakEndedHandle);
    }
    // The handle is cleared even when the subsystem is gone, since a stale one would block the
    // next binding in OnLootableRegenerated.
    NecrospeakEndedHandle.Reset();
}

void ANecrospeakLootable::EndPlay(EEndPlayReason Reason)
{
    StopListening();
    Super::EndPlay(Reason);
}
