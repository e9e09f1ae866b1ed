/*
 * Makes an item in the world collectable, possibly as theft, and lets it come back later. Whether
 * it is taken is not stored here: the lootable subsystem answers that by persistent id.
 * RecordPickup marks the pick-up there, reports a theft and informs listeners. The same two
 * delegates also announce the current state once the game is ready and after a regeneration, so
 * the owning actor needs no separate restore path.
 */
#include "Pickups/LootableComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PersistencyComponent.h"
#include "Pickups/LootableSubsystem.h"
#include "Police/PoliceSystem.h"
#include "SaveSystemInterface.h"
#include "VantrelStringTableLoader.h"
#include "VantrelWorldSettings.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagQuery.h"

QS_IMPLEMENT_CLASS(ULootableComponent, "VantrelWorld", [](auto& C) {
    C.template Interface<IPersistentIDProvider>();
    C.template Interface<IStealableVolumeAffectable>();
    QS_PROPERTY(C, Item);
    QS_PROPERTY(C, MinQuantity);
    QS_PROPERTY(C, MaxQuantity);
    QS_PROPERTY(C, bIsStealable);
    QS_PROPERTY(C, StealableVolumeAffection);
    QS_PROPERTY(C, bAllowExtraPoliceSpawning);
    QS_PROPERTY(C, bAlwaysAtRiskOfPunishment);
    QS_PROPERTY(C, bShouldRegenerate);
    QS_PROPERTY(C, RegenerateAfterDays);
})

namespace
{
// Days above this would read as overdue across the 8-bit wrap of the record's day.
constexpr uint8 MaxRegenerationDays = 127;
} // namespace

ULootableSubsystem* ULootableComponent::GetLootables() const
{
    return GetSubsystem<ULootableSubsystem>(this);
}

int32 ULootableComponent::GetPersistentID() const
{
    UPersistencyComponent* Persistency = PersistencyComponent;
    // The pointer is normally cached in OnRegister; the search covers calls made before that. An
    // owner without the component gives id 0.
    if (!Persistency && GetOwner())
    {
        Persistency = GetOwner()->FindComponentByClass<UPersistencyComponent>();
    }
    return Persistency ? Persistency->GetPersistentId() : 0;
}

uint8 ULootableComponent::GetRegenerationDays() const
{
    // A setting of 200 is logged and treated as 127, while 127 itself passes unchanged.
    if (RegenerateAfterDays > MaxRegenerationDays)
    {
        QS_LOG(LogCore, Warning, "%s: RegenerateAfterDays %d is more than %d; it grows back after %d days", GetPathName().c_str(),
               int32(RegenerateAfterDays), int32(MaxRegenerationDays), int32(MaxRegenerationDays));
        return MaxRegenerationDays;
    }
    return RegenerateAfterDays;
}

bool ULootableComponent::IsPickedUp() const
{
    const ULootableSubsystem* Lootables = GetLootables();
    // Without the subsystem the lootable counts as taken, which makes GetInteractionState return
    // Disabled.
    return !Lootables || Lootables->IsPickedUp(uint32(GetPersistentID()));
}

// The location matters besides the flag, so the answer is worked out on each call and not cached.
bool ULootableComponent::IsStealable() const { return IsStealableAt(bIsStealable, StealableVolumeAffection, GetComponentLocation()); }

EInteractableState ULootableComponent::GetInteractionState() const
{
    if (IsPickedUp())
    {
        return EInteractableState::Disabled;
    }
    return GetItemInteractionState(Item);
}

FText ULootableComponent::GetDefaultPrompt() const { return GetItemPrompt(Item, IsStealable() ? "LootableSteal" : "LootablePickUp"); }

EInteractionRiskType ULootableComponent::GetInteractionRiskType() const
{
    if (!IsStealable())
    {
        return EInteractionRiskType::None;
    }
    // This flag only matters for stealable items, as the others have already returned None.
    if (bAlwaysAtRiskOfPunishment)
    {
        return EInteractionRiskType::Dangerous;
    }
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    // With no AI subsystem or player stub there is nobody to ask, and the risk is None.
    return Player && Player->IsAtRiskOfPunishment() ? EInteractionRiskType::Dangerous : EInteractionRiskType::None;
}

EFocusHighlightType ULootableComponent::ComputeHighlightType() const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    // A quest interactable that its quest has not enabled yet gets the base highlight, even if its
    // item is a quest item.
    const bool bWaitsForItsQuest = InteractableType == EInteractableType::Quest && !IsEnabledFromQuest();
    if (Item && Inventories && !bWaitsForItsQuest && !IsPickedUp() && Inventories->IsQuestItem(Inventories->GetItemHandle(Item, 0)))
    {
        return EFocusHighlightType::Important;
    }
    return Super::ComputeHighlightType();
}

int32 ULootableComponent::GetPickupAmountMultiplier(FItemHandle Handle, UInventoryComponent* Receiver) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Asset = Inventories && Handle >= 0 ? Inventories->GetAssetForItem(Handle) : nullptr;
    // Only ingredients can receive the base class multiplier. Other item types, and handles
    // without an asset, stay at 1.
    if (!Asset || Asset->ItemType != EItemType::Ingredient)
    {
        return 1;
    }
    return Super::GetPickupAmountMultiplier(Handle, Receiver);
}

uint8 ULootableComponent::GetPickupItemLevel(const UItemBaseDataAsset* InItem, UInventoryComponent& Receiver) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    // The stream is seeded from the receiver's loot seed, so the same seed and inputs start the
    // level roll from the same random sequence.
    FRandomStream Stream(int32(Receiver.GetLootSeed(0)));
    return Inventories ? Inventories->RollItemLevel(this, InItem, Receiver.GetOwnerLevel(), Stream) : 0;
}

void ULootableComponent::InteractionTriggered()
{
    Super::InteractionTriggered();
    CollectItems(Item, MinQuantity, MaxQuantity);
}

void ULootableComponent::RecordPickup(FItemHandle Handle)
{
    ULootableSubsystem* Lootables = GetLootables();
    if (!Lootables)
    {
        return;
    }
    // The pick-up is marked before the broadcast, so listeners that call IsPickedUp already get
    // true.
    Lootables->MarkPickedUp(*this);
    if (IsStealable())
    {
        ReportTheft();
    }
    OnPickedUp.Broadcast();
    PlayPickupSound(Handle);
    NotifyInteractableUpdated();
}

void ULootableComponent::ReportTheft()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI)
    {
        return;
    }
    const bool bAllowExtraPolice = AllowsExtraPoliceSpawning(bAllowExtraPoliceSpawning, StealableVolumeAffection);
    FOstraAI_ItemStolen_Payload Payload;
    Payload.bAllowExtraPoliceSpawning = bAllowExtraPolice;
    // The risk is taken at the moment of the theft, by the same rule that is shown to the player
    // beforehand.
    Payload.bAtRiskOfPunishment = GetInteractionRiskType() == EInteractionRiskType::Dangerous;
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_Item_Stolen;
    Event.Payload = FInstancedStruct::Make(Payload);
    AI->QueueEvent(AI->FindPlayerStub(), Event);
}

void ULootableComponent::ApplyPickedState()
{
    const auto* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(this);
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    if (NewGamePlus && NewGamePlus->IsNewGamePlus() && Inventories)
    {
        // The New Game Plus replacement comes before either broadcast, because a listener may read
        // Item: ANecrospeakLootable checks its exclusion when told of a regeneration.
        Item = Inventories->GetReplacementItem(Item);
    }
    if (IsPickedUp())
    {
        // A restored pick-up uses the same delegate as a fresh one, so listeners cannot tell them
        // apart and must not rely on the player having just taken the item.
        OnPickedUp.Broadcast();
    }
    else
    {
        OnRegenerated.Broadcast();
    }
}

void ULootableComponent::OnLootablesRegenerated()
{
    // The subsystem's event names no lootable, so each component checks its own state. One that
    // was never taken broadcasts too, and handlers have to tolerate repeats.
    if (!IsPickedUp())
    {
        OnRegenerated.Broadcast();
    }
}

void ULootableComponent::OnTargeted()
{
    const bool bStealable = IsStealable();
    // The || binds tighter than the ?:, so either a stealable item or a time cost gives the
    // configured hold duration; otherwise it is 0.
    HoldDuration = bStealable || DisplayedTimeSegmentCost != 0 ? GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration : 0.0f;
    UOstraAISubsystem* AI = bStealable ? UOstraAISubsystem::Get() : nullptr;
    // Only stealable items listen, since the risk of the others is None whatever the player's
    // standing. The handle check avoids a second listener if the item is targeted twice in a row.
    if (AI && !RiskListenerHandle.IsValid())
    {
        const FGameplayTagContainer RiskChanged(TAG_OstraAI_Event_RiskOfPunishment_Changed);
        // The weak pointer lets a late event pass harmlessly once the component is gone.
        RiskListenerHandle = AI->RegisterTagListener(this, RiskChanged, [Weak = TWeakObjectPtr<ULootableComponent>(this)](const FOstraAIEvent&) {
            if (ULootableComponent* Lootable = Weak.Get())
            {
                Lootable->NotifyInteractableUpdated();
            }
        });
    }
}

void ULootableComponent::OnUntargeted()
{
    if (UOstraAISubsystem* AI = RiskListenerHandle.IsValid() ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->UnregisterTagListener(RiskListenerHandle);
    }
    // Resetting without regard to the AI subsystem lets the next OnTargeted register again.
    RiskListenerHandle.Reset();
}

void ULootableComponent::OnRegister()
{
    Super::OnRegister();
    PersistencyComponent = GetOwner() ? GetOwner()->FindComponentByClass<UPersistencyComponent>() : nullptr;
}

void ULootableComponent::BeginPlay()
{
    Super::BeginPlay();
    if (ULootableSubsystem* Lootables = GetLootables())
    {
        RegeneratedHandle = Lootables->OnLootablesRegenerated.AddScopedUObject(this, &ULootableComponent::OnLootablesRegenerated);
    }
    // The state is applied once the game reports ready, and EndPlay cancels a wait that is still
    // pending.
    WhenGameReady([this] { ApplyPickedState(); });
}

void ULootableComponent::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    RegeneratedHandle.Reset();
    StopWaitingForGameReady();
    // Play can end while the item is still targeted, so the risk listener is released here too. If
    // there is none, the call has no effect.
    OnUntargeted();
}
