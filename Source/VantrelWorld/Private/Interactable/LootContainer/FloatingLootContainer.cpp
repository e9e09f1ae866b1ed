/*
 * Runs a loot container that has no mesh of its own and highlights other actors in the level
 * instead. Those actors are soft references that may be unloaded, so BeginPlay highlights the ones
 * that resolve and puts the rest on a waiting list polled by a timer. When a highlighted actor is
 * streamed out it goes back on that list. Effects hang on the first listed actor, and a request
 * that comes too early is remembered in a flag until the waiting list is complete.
 */
#include "Interactable/LootContainer/FloatingLootContainer.h"
#include "Focusable/InteractableComponent.h"
#include "InventoryComponent.h"
#include "PersistencyComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AFloatingLootContainer, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, TargetHighlightActors); })

AFloatingLootContainer::AFloatingLootContainer()
{
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    SetRootComponent(InteractableComponent);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(InteractableComponent);
    InventoryComponent = CreateDefaultSubobject<UInventoryComponent>("Inventory");
}

void AFloatingLootContainer::BeginPlay()
{
    for (const TSoftObjectPtr<AActor>& Target : TargetHighlightActors)
    {
        AddHighlightTarget(Target, false);
    }
    Super::BeginPlay();
}

void AFloatingLootContainer::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(WaitingTimer);
    }
}

void AFloatingLootContainer::HighlightTarget(AActor& Target)
{
    // The count check keeps an actor that is listed twice, or that returns after streaming, from
    // being added again.
    if (InteractableComponent && std::ranges::count(InteractableComponent->ExtraActorsToHighlight, &Target) == 0)
    {
        InteractableComponent->ExtraActorsToHighlight.push_back(&Target);
    }
    // Removing first keeps one end-play binding per actor, however often it is highlighted.
    Target.OnEndPlay.RemoveAll(this);
    Target.OnEndPlay.AddUObject(this, &AFloatingLootContainer::OnTargetHighlightEndPlay);
}

void AFloatingLootContainer::AddHighlightTarget(const TSoftObjectPtr<AActor>& Target, bool bRetry)
{
    if (Target.IsNull())
    {
        return;
    }
    // A retry must wait even if the pointer still resolves: it comes from the end-play handler,
    // where the actor is still in memory but on its way out.
    if (AActor* Loaded = Target.Get(); Loaded && !bRetry)
    {
        HighlightTarget(*Loaded);
        return;
    }
    WaitingTargets.push_back(Target);
    UWorld* World = GetWorld();
    if (World && !World->GetTimerManager().IsTimerActive(WaitingTimer))
    {
        World->GetTimerManager().SetTimer(WaitingTimer, FTimerDelegate::CreateUObject(this, &AFloatingLootContainer::CheckWaitingTargets), 0.25f, true);
    }
}

void AFloatingLootContainer::CheckWaitingTargets()
{
    // All or nothing: with three targets waiting and two in play, none is highlighted until the
    // third has begun play too.
    const bool bAllThere = std::ranges::all_of(WaitingTargets, [](const TSoftObjectPtr<AActor>& Target) {
        const AActor* Loaded = Target.Get();
        return Loaded && Loaded->HasActorBegunPlay();
    });
    if (bAllThere)
    {
        for (const TSoftObjectPtr<AActor>& Target : WaitingTargets)
        {
            HighlightTarget(*Target.Get());
        }
        WaitingTargets.clear();
        if (InteractableComponent)
        {
            InteractableComponent->GatherHighlightTargets();
        }
        // The exchange clears the flag before the call, so an attempt that still finds no anchor
        // can set it again.
        if (std::exchange(bNecrospeakVFXWaiting, false))
        {
            TrySpawnNecrospeakVFX();
        }
        if (std::exchange(bQuestVFXWaiting, false))
        {
            TrySpawnQuestVFX();
        }
    }
    if (WaitingTargets.empty())
    {
        if (UWorld* World = GetWorld())
        {
            World->GetTimerManager().ClearTimer(WaitingTimer);
        }
    }
}

void AFloatingLootContainer::OnTargetHighlightEndPlay(AActor* Actor, EEndPlayReason Reason)
{
    if (!Actor)
    {
        return;
    }
    Actor->OnEndPlay.RemoveAll(this);
    if (InteractableComponent)
    {
        std::erase(InteractableComponent->ExtraActorsToHighlight, Actor);
    }
    // Only streaming out puts the target back in the queue; for other reasons it is dropped for
    // good. The soft path is taken here, while the actor still exists to give it.
    if (Reason == EEndPlayReason::RemovedFromWorld)
    {
        AddHighlightTarget(TSoftObjectPtr<AActor>(FSoftObjectPath(Actor)), true);
    }
}

USceneComponent* AFloatingLootContainer::GetEffectAnchor() const
{
    // Only the first entry matters, so an effect can wait although later targets are loaded.
    AActor* First = TargetHighlightActors.empty() ? nullptr : TargetHighlightActors.front().Get();
    return First ? First->GetRootComponent() : nullptr;
}

void AFloatingLootContainer::TrySpawnNecrospeakVFX()
{
    if (TargetHighlightActors.empty() || SpawnedNecrospeakVFX)
    {
        return;
    }
    if (USceneComponent* Anchor = GetEffectAnchor())
    {
        SpawnedNecrospeakVFX = SpawnEffectAt(LoadedNecrospeakVFX, Anchor);
    }
    else
    {
        bNecrospeakVFXWaiting = true;
    }
}

void AFloatingLootContainer::TrySpawnQuestVFX()
{
    if (TargetHighlightActors.empty() || SpawnedQuestItemVFX)
    {
        return;
    }
    if (USceneComponent* Anchor = GetEffectAnchor())
    {
        SpawnedQuestItemVFX = SpawnEffectAt(LoadedQuestItemVFX, Anchor);
    }
    else
    {
        bQuestVFXWaiting = true;
    }
}
