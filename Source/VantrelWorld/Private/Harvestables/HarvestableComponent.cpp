/*
 * Hands out a plant's items and keeps its picked state in the world's harvestable subsystem rather
 * than in the component. StartInteraction gives the items, RecordPickup marks the plant and
 * broadcasts OnHarvested, and ApplyHarvestedState replays the stored state once the game is ready.
 * Regeneration announced by the subsystem is passed on as OnRegenerated.
 */
#include "Harvestables/HarvestableComponent.h"
#include "Harvestables/HarvestableSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHarvestableComponent, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, HarvestableConfig); })

UHarvestableSubsystem* UHarvestableComponent::GetHarvestables() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UHarvestableSubsystem>() : nullptr;
}

EInteractableState UHarvestableComponent::GetInteractionState() const
{
    if (const UHarvestableSubsystem* Harvestables = GetHarvestables(); Harvestables && Harvestables->IsHarvested(*this))
    {
        return EInteractableState::None;
    }
    return GetItemInteractionState(HarvestableConfig.Item);
}

FText UHarvestableComponent::GetDefaultPrompt() const { return GetItemPrompt(HarvestableConfig.Item, "LootablePickUp"); }

void UHarvestableComponent::StartInteraction()
{
    Super::StartInteraction();
    // Given as the interaction starts, not when it is triggered.
    CollectItems(HarvestableConfig.Item, HarvestableConfig.MinQuantity, HarvestableConfig.MaxQuantity);
}

void UHarvestableComponent::RecordPickup(FItemHandle Handle)
{
    UHarvestableSubsystem* Harvestables = GetHarvestables();
    if (!Harvestables)
    {
        return;
    }
    // Marked before the notifications, so that a listener asking for the state already finds the
    // plant harvested.
    Harvestables->MarkHarvested(*this);
    NotifyInteractableUpdated();
    PlayPickupSound(Handle);
    OnHarvested.Broadcast();
}

void UHarvestableComponent::ApplyHarvestedState()
{
    const UHarvestableSubsystem* Harvestables = GetHarvestables();
    // Without a subsystem there is no record to ask, and the plant is presented as harvested.
    if (!Harvestables || Harvestables->IsHarvested(*this))
    {
        OnHarvested.Broadcast();
    }
    else
    {
        OnRegenerated.Broadcast();
    }
}

void UHarvestableComponent::BeginPlay()
{
    Super::BeginPlay();
    if (UHarvestableSubsystem* Harvestables = GetHarvestables())
    {
        RegeneratedHandle = Harvestables->OnHarvestablesRegenerated.AddScopedWeakLambda(this, [this] {
            const UHarvestableSubsystem* Service = GetHarvestables();
            // The subsystem empties its set before it broadcasts, so this holds back just a plant
            // that was marked again in between.
            if (Service && !Service->IsHarvested(*this))
            {
                OnRegenerated.Broadcast();
            }
        });
    }
    // The spot may have been harvested before this component existed; without the replay such a
    // plant would stand there unpicked.
    WhenGameReady([this] { ApplyHarvestedState(); });
}

void UHarvestableComponent::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    RegeneratedHandle.Reset();
    StopWaitingForGameReady();
}
